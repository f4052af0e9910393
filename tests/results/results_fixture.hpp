// Helpers for the tests of kobu-results: a small model run (the two-stack
// site over 32 hours across a year end, with a gap), the program run
// in-process, and its CSV files read back.
#pragma once

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/concentration_record.hpp"
#include "common/unformatted.hpp"
#include "model/kobu.hpp"
#include "results/kobu_results.hpp"
#include "support/run_program.hpp"
#include "tools/csv.hpp"

#ifdef KOBU_HAVE_TBB
#include <oneapi/tbb/global_control.h>
#endif

namespace results_testing {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

inline const std::string fixtures = std::string(KOBU_SOURCE_DIR) + "/tests/golden/model/";
inline const std::string smallDeck = fixtures + "two_stacks.deck";
inline const std::string smallMet = fixtures + "two_stacks_met.txt";

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

inline Outcome runResults(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    Outcome run;
    run.status = results::runResults(arguments, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// The model over the small site: its concentration file in `dir`.
inline std::string smallConcentrations(const TempDir& dir) {
    const std::string conc = dir.file("conc.bin");
    const auto result = testing_support::runWithDeck(model::runModel, readFile(smallDeck), {smallMet, conc});
    EXPECT_EQ(result.status, 0) << result.output;
    return conc;
}

// A concentration file of `records` written by the codec.
inline void writeConcentrations(const std::string& path, const std::vector<std::vector<float>>& records,
                                common::ConcentrationHeader header = {800, 270, 4, 5}) {
    std::ostringstream bytes;
    common::UnformattedOutput file(bytes, 9);
    for (const std::vector<float>& values : records) common::writeConcentrationRecord(file, header, values);
    file.close();
    writeFile(path, bytes.str());
}

inline std::vector<std::vector<float>> readConcentrations(const std::string& path, std::int32_t receptors) {
    std::istringstream bytes(readFile(path));
    common::UnformattedInput file(bytes, 8);
    std::vector<std::vector<float>> all;
    common::ConcentrationHeader header;
    std::vector<float> values(static_cast<std::size_t>(receptors));
    while (common::readConcentrationRecord(file, header, values)) all.push_back(values);
    return all;
}

// The year of the century, day and hour of an hourly meteorological
// file's records: its columns 1-2, 3-5 and 6-7.
struct Stamp {
    int year = 0, day = 0, hour = 0;
};

inline std::vector<Stamp> stampsOf(const std::string& path) {
    std::vector<Stamp> stamps;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 7) continue;
        stamps.push_back({std::stoi(line.substr(0, 2)), std::stoi(line.substr(2, 3)), std::stoi(line.substr(5, 2))});
    }
    return stamps;
}

// "85-12-31 24" by the standard calendar (years of the century 1900 + yy).
inline std::string dateOf(int year, int day, int hour) {
    using namespace std::chrono;
    const year_month_day date{sys_days{std::chrono::year{1900 + year} / January / 1} + days{day - 1}};
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02u-%02u %02d", year, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), hour);
    return text;
}

// A CSV file as rows of named cells.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
};

// The cells of a file as kobu-results writes it, read by the tools' own
// reader.
inline Csv readCsv(const std::string& path) {
    Csv csv;
    std::istringstream in(readFile(path));
    tools::CsvReader reader(in);
    const auto cells = [](const tools::CsvRecord& record) {
        std::vector<std::string> texts;
        for (const tools::CsvField& field : record.fields) texts.push_back(field.text);
        return texts;
    };
    const std::optional<tools::CsvRecord> heading = reader.next();
    if (!heading) return csv;
    csv.header = cells(*heading);
    while (const std::optional<tools::CsvRecord> record = reader.next()) {
        const std::vector<std::string> row = cells(*record);
        EXPECT_EQ(row.size(), csv.header.size()) << record->text;
        std::map<std::string, std::string> named;
        for (std::size_t c = 0; c < row.size() && c < csv.header.size(); ++c) named[csv.header[c]] = row[c];
        csv.rows.push_back(std::move(named));
    }
    return csv;
}

// Fields right-justified in `width` columns each.
inline std::string fields(const std::vector<std::string>& values, std::size_t width) {
    std::string text;
    for (const auto& value : values) text += std::string(width > value.size() ? width - value.size() : 0, ' ') + value;
    return text;
}

// A deck of one stack at (0, 0) and receptors at the given user-unit
// points (x, y in km with the default scales, height 0), without terrain.
inline std::string deckWithReceptors(const std::vector<std::pair<double, double>>& points) {
    std::string deck = "PARAMETERS\n9999\nSTACKS\n" + fields({"0.0", "0.0", "0.0"}, 10) + "SO2 \n" +
                       "STK       " + fields({"50.0", "2.0", "10.0", "400.0", "100.0"}, 10) + "\n9999\nPOINTS\n";
    int n = 0;
    for (const auto& [x, y] : points) {
        ++n;
        char card[128];
        std::snprintf(card, sizeof card, "R%-3d      %10.3f%10.3f%10.1fPOINT %d", n, x, y, 0.0, n);
        deck += std::string(card) + "\n";
    }
    return deck + "9999\nEXECUTE\n        270.0  5.0   800     4  50.0\n";
}

}  // namespace results_testing

namespace results_testing {

// Two days of weather for the bundled example, hour 7 of the second day
// missing: the wind turning from south-west to west, unstable afternoons and
// stable nights.
inline std::string twoDaysOfWeather() {
    std::string met;
    for (int day = 200; day <= 201; ++day) {
        for (int hour = 1; hour <= 24; ++hour) {
            if (day == 201 && hour == 7) continue;
            const int k = (day - 200) * 24 + hour;
            const double direction = 200.0 + 1.5 * k;
            const double speed = 2.0 + (k * 7 % 5);
            const bool daytime = hour >= 9 && hour <= 17;
            const int stability = daytime ? 2 + k % 2 : (hour >= 20 || hour <= 5 ? 5 + k % 2 : 4);
            const double mixing = daytime ? 1200.0 : 400.0;
            char line[96];
            std::snprintf(line, sizeof line, "%2d%3d%2d %6.1f%6.1f%6.0f%5d.%6.1f", 88, day, hour, direction, speed,
                          mixing, stability, daytime ? 75.0 : 55.0);
            met += line;
            met += "\n";
        }
    }
    return met;
}

// The bundled example over two days: its report and the folder it is in.
struct ExampleReport {
    std::string folder;
    std::string html;
    std::int32_t receptors = 117;
};

inline ExampleReport exampleReport(const TempDir& dir, const std::vector<std::string>& options = {}) {
    const std::string deck = std::string(KOBU_SOURCE_DIR) + "/examples/kobu.deck";
    writeFile(dir.file("example.met"), twoDaysOfWeather());
    const auto model = testing_support::runWithDeck(model::runModel, readFile(deck),
                                                    {dir.file("example.met"), dir.file("example.conc")});
    EXPECT_EQ(model.status, 0);
    std::vector<std::string> arguments{deck, dir.file("example.conc"), dir.file("example.met"), "--out",
                                       dir.file("report"), "--threshold", "200", "--formats", "html"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const Outcome run = runResults(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    ExampleReport report;
    report.folder = dir.file("report");
    report.html = readFile(dir.file("report/report.html"));
    return report;
}

// The points of a GeoPackage's receptors layer, in its order; none when the
// file or the layer cannot be read.
inline std::vector<std::pair<double, double>> gpkgReceptorPoints(const std::string& gpkg) {
    GDALAllRegister();
    GDALDatasetUniquePtr dataset(GDALDataset::FromHandle(
        GDALOpenEx(gpkg.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    std::vector<std::pair<double, double>> points;
    if (!dataset) return points;
    OGRLayer* layer = dataset->GetLayerByName("receptors");
    if (!layer) return points;
    for (auto& feature : *layer) {
        const OGRPoint* point = feature->GetGeometryRef()->toPoint();
        points.emplace_back(point->getX(), point->getY());
    }
    return points;
}

// While it lives, oneTBB runs on at most `threads` threads (without oneTBB
// there is one anyway).
class ThreadLimit {
public:
    explicit ThreadLimit(std::size_t threads)
#ifdef KOBU_HAVE_TBB
        : limit_(tbb::global_control::max_allowed_parallelism, threads) {
    }

private:
    tbb::global_control limit_;
#else
    {
        (void)threads;
    }
#endif
};

}  // namespace results_testing
