// The hourly values as NetCDF, read back by xarray under Debian's own
// interpreter (/usr/bin/python3, with python3-xarray and python3-netcdf4):
// every value and every time against the concentration file and the
// meteorological file, the receptors' places and names, ppb, and the years
// of the century placed by --century.  Skipped where that interpreter lacks
// xarray or netCDF4, or kobu-results was built without netCDF-C.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "results/options.hpp"
#include "results/tables.hpp"
#include "results_fixture.hpp"

namespace {

using namespace results_testing;

const char* const python = "/usr/bin/python3";

// The script's output and its exit status.
std::pair<int, std::string> runPython(const std::string& script, const std::string& arguments) {
    const std::string command = std::string(python) + " " + script + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "cannot start " + command};
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    return {status, output};
}

// Reads the file with xarray and compares it with the expected values and
// times of a text file: the receptors' names, then each record's ISO time
// and values.
const char* const check = R"py(
import sys
import numpy as np
import xarray as xr

path, expected, weight = sys.argv[1], sys.argv[2], float(sys.argv[3])
lines = open(expected).read().split("\n")
names = lines[0].split("|")
records = [line.split(" ") for line in lines[1:] if line]
ds = xr.open_dataset(path)
assert ds.attrs["Conventions"] == "CF-1.8", ds.attrs
assert ds.attrs["featureType"] == "timeSeries"
assert ds.concentration.dims == ("time", "receptor")
assert ds.concentration.attrs["units"] == "ug m-3"
times = [str(t) for t in ds.time.values.astype("datetime64[s]")]
assert times == [r[0] for r in records], (times[:3], [r[0] for r in records][:3])
bounds = ds.time_bnds.values
assert (bounds[:, 1] - bounds[:, 0] == np.timedelta64(1, "h")).all()
assert (bounds[:, 1] == ds.time.values).all()
values = np.array([[np.float32(v) for v in r[1:]] for r in records], dtype=np.float32)
assert ds.concentration.dtype == np.float32
assert (ds.concentration.values == values).all(), (ds.concentration.values[:2], values[:2])
ppb = (values.astype(np.float64) * 24.45 / weight).astype(np.float32)
assert (ds.concentration_ppb.values == ppb).all()
assert [n.decode() if isinstance(n, bytes) else n for n in ds.receptor_name.values] == names
assert list(ds.receptor.values) == list(range(1, len(names) + 1))
assert abs(float(ds.lat.values[0]) - 40.42) < 0.05 and abs(float(ds.lon.values[0]) - 15.14) < 0.05, (ds.lat.values, ds.lon.values)
assert float(ds.x.values[0]) == 512300.0 and float(ds.y.values[0]) == 4474800.0
print("ok", len(times), "times from", times[0])
)py";

class NetCdf : public ::testing::Test {
protected:
    void SetUp() override {
        if (!results::netcdfBuilt()) GTEST_SKIP() << "kobu-results is built without netCDF-C";
        if (std::system((std::string(python) + " -c 'import xarray, netCDF4' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << python << " has no xarray or netCDF4 (Debian packages python3-xarray, python3-netcdf4)";
        conc = smallConcentrations(dir);
        writeFile(dir.file("check.py"), check);
    }
    // The expected file: the names, then a line per record of its ISO time
    // (hour ending, the year of the century in `firstYear` .. + 99) and the
    // values in ug/m3.
    std::string expected(int firstYear) {
        std::string text = "DOWNWIND, LEVEL WITH THE BASE|UPWIND|FAR OFF THE PLUME AXIS|ON HIGH GROUND|BELOW THE STACK "
                           "BASE\n";
        std::istringstream met(readFile(smallMet));
        const std::vector<std::vector<float>> chi = readConcentrations(conc, 5);
        std::string line;
        for (std::size_t k = 0; k < chi.size() && std::getline(met, line); ++k) {
            using namespace std::chrono;
            const int yy = std::stoi(line.substr(0, 2)), day = std::stoi(line.substr(2, 3)),
                      hour = std::stoi(line.substr(5, 2));
            const int year = firstYear + (yy - firstYear % 100 + 100) % 100;
            // Hour 24 is midnight of the next day.
            const sys_days date = sys_days{std::chrono::year{year} / January / 1} + days{day - 1 + hour / 24};
            const year_month_day ymd{date};
            char iso[32];
            std::snprintf(iso, sizeof iso, "%04d-%02u-%02uT%02d:00:00", static_cast<int>(ymd.year()),
                          static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), hour % 24);
            text += iso;
            for (float value : chi[k]) text += " " + results::shortestDecimal(value * 1.0e6f);
            text += "\n";
        }
        writeFile(dir.file("expected.txt"), text);
        return dir.file("expected.txt");
    }
    TempDir dir;
    std::string conc;
};

TEST_F(NetCdf, ValuesAndTimesAsTheConcentrationAndMeteorologicalFilesHaveThem) {
    // The receptor 2 km south of the source at easting 512 300, northing 4 476 800.
    const Outcome run = runResults({smallDeck, conc, smallMet, "--out", dir.file("out"), "--formats", "netcdf",
                                    "--crs", "EPSG:32633", "--origin", "512300,4476800", "--ppb", "64.066"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto [status, output] = runPython(dir.file("check.py"), dir.file("out/hourly.nc") + " " + expected(1950) +
                                                                      " 64.066");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("ok 32 times"), std::string::npos) << output;
}

TEST_F(NetCdf, TheCenturyOfTheYears) {
    // From 1986: 86 is 1986, 85 is 2085.
    const Outcome run = runResults({smallDeck, conc, smallMet, "--out", dir.file("out"), "--formats", "netcdf",
                                    "--crs", "EPSG:32633", "--origin", "512300,4476800", "--ppb", "64.066",
                                    "--century", "1986"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto [status, output] = runPython(dir.file("check.py"), dir.file("out/hourly.nc") + " " + expected(1986) +
                                                                      " 64.066");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("2085-12-31"), std::string::npos) << output;
}

TEST_F(NetCdf, NeedsTheMeteorologicalFile) {
    const Outcome run = runResults({smallDeck, conc, "--out", dir.file("out"), "--formats", "netcdf"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--formats netcdf needs the hourly meteorological file"), std::string::npos) << run.err;
}

}  // namespace
