// kobu-site on an arbitrary receptor CSV and stacks CSV (the parts of the
// input, as fuzzing/program_input.hpp splits it), over a small DEM of its
// own: the whole program from its command line to the sections checked by
// the model's readers.  It must end with status 0 or 2 (it writes no file,
// so nothing can fail at run time) and one error for status 2; a model
// that refuses the sections it made, or any other exception, is a fault.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/program_input.hpp"
#include "site/kobu_site.hpp"
#include "site/synthetic_dem.hpp"

namespace {

// A hill 1 km east of the source on ground of 300 m, 50 m cells, 8 km wide.
const std::string& demPath() {
    static const std::string path = [] {
        const std::string file = (fuzzing::workDirectory() / "dem.tif").string();
        site::SyntheticGrid grid;
        grid.crs = "EPSG:32633";
        grid.west = 496000.0;
        grid.north = 5004000.0;
        grid.cellWidth = 50.0;
        grid.cellHeight = 50.0;
        grid.columns = 160;
        grid.rows = 160;
        site::writeSyntheticDem(file, grid, [](double x, double y) {
            const double r = std::hypot(x - 501000.0, y - 5000000.0);
            return 300.0 + 200.0 * std::exp(-r * r / (800.0 * 800.0));
        });
        return file;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ProgramInput input = fuzzing::splitInput(data, size, 2);
    std::vector<std::string> arguments{demPath(), "--source=500000,5000000", "--radius", "1.5", "--receptors",
                                       input.arguments[0], "--off-dem", "base", "--receptors", "rings:1:8"};
    // The first part chooses the options around the files: a stacks file,
    // summits.
    if (input.deck.find('S') != std::string::npos) arguments.insert(arguments.end(), {"--stacks", input.arguments[1]});
    if (input.deck.find('H') != std::string::npos) arguments.push_back("--hills");
    std::ostringstream out, err;
    const int status = site::runSite(arguments, out, err);
    const std::string messages = err.str();
    if (status != 0 && status != 2) std::abort();
    if (status == 2 && messages.find(": error: ") == std::string::npos) std::abort();
    if (status == 0 && out.str().find("POINTS\r\n") == std::string::npos) std::abort();
    return 0;
}
