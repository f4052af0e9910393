// The deck's names in what kobu-results writes: without the blanks around
// them everywhere; the CSV files keep the deck's bytes, and the GeoPackage,
// the GeoJSON file and the report hold UTF-8 text (bytes that are not UTF-8
// read as Latin-1, control characters as U+FFFD), with one warning.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "results_fixture.hpp"

namespace {

using namespace results_testing;

// The names of the GeoJSON file's features, as a strict reader reads them:
// Python's json module over the bytes decoded as UTF-8, refusing NaN and
// infinities; and the report decoded as UTF-8 too.  Nothing when the
// reader refuses either file.
std::optional<std::vector<std::string>> strictlyRead(const std::string& geojson, const std::string& report,
                                                     const TempDir& dir) {
    const std::string script =
        "import json, sys\n"
        "def refuse(constant): raise ValueError(constant)\n"
        "doc = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'), parse_constant=refuse)\n"
        "open(sys.argv[2], 'rb').read().decode('utf-8')\n"
        "sys.stdout.buffer.write(''.join(f['properties']['name'] + '\\n' for f in doc['features']).encode('utf-8'))\n";
    writeFile(dir.file("strict.py"), script);
    const std::string command = "/usr/bin/python3 " + dir.file("strict.py") + " " + geojson + " " + report + " > " +
                                dir.file("names.txt") + " 2> " + dir.file("python.err");
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << readFile(dir.file("python.err"));
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::istringstream lines(readFile(dir.file("names.txt")));
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    return names;
}

TEST(Names, AreTrimmedAndShownAsUtf8Text) {
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3 to read the files strictly";
    TempDir dir;
    std::string deck = deckWithReceptors({{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}});
    // Column 41 on: a blank before a Latin-1 name, UTF-8, a control
    // character, and a plain name.
    const auto rename = [&deck](const std::string& from, const std::string& to) {
        deck.replace(deck.find(from), from.size(), to + std::string(from.size() - to.size(), ' '));
    };
    rename("POINT 1", " CAF\xC9");
    rename("POINT 2", "\xE2\x82\xAC 5");
    rename("POINT 3", "BELL\x07");
    rename("STK       ", " STK");
    writeFile(dir.file("names.deck"), deck);
    writeConcentrations(dir.file("names.conc"), {{1e-5f, 2e-5f, 3e-5f, 4e-5f}});
    const Outcome run = runResults({dir.file("names.deck"), dir.file("names.conc"), "--out", dir.file("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "kobu-results: " + dir.file("names.deck") +
                           ": warning: 2 names are not UTF-8 text or hold control characters: the GIS files and the "
                           "report show their bytes as Latin-1 and control characters as U+FFFD (the first: receptor "
                           "1, \"CAF\u00c9\")\n");

    // The CSV files: the deck's bytes, trimmed.
    const Csv receptors = readCsv(dir.file("out/receptors.csv"));
    ASSERT_EQ(receptors.rows.size(), 4u);
    EXPECT_EQ(receptors.rows[0].at("name"), "CAF\xC9");
    EXPECT_EQ(receptors.rows[1].at("name"), "\xE2\x82\xAC 5");
    EXPECT_EQ(receptors.rows[2].at("name"), "BELL\x07");
    EXPECT_EQ(readCsv(dir.file("out/top.csv")).rows[0].at("name"), "POINT 4");

    // The GIS files and the report: UTF-8 text.
    const std::vector<std::string> shown{"CAF\u00c9", "\u20ac 5", "BELL\ufffd", "POINT 4"};
    EXPECT_EQ(strictlyRead(dir.file("out/receptors.geojson"), dir.file("out/report.html"), dir), shown);
    GDALAllRegister();
    GDALDatasetUniquePtr package(GDALDataset::Open(dir.file("out/results.gpkg").c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(package);
    std::vector<std::string> inPackage;
    for (auto& feature : *package->GetLayerByName("receptors")) inPackage.push_back(feature->GetFieldAsString("name"));
    EXPECT_EQ(inPackage, shown);
    for (auto& feature : *package->GetLayerByName("stacks")) EXPECT_STREQ(feature->GetFieldAsString("code"), "STK");
    const std::string html = readFile(dir.file("out/report.html"));
    EXPECT_NE(html.find("R1 CAF\u00c9"), std::string::npos);
    EXPECT_NE(html.find("<td>STK</td>"), std::string::npos);
}

}  // namespace
