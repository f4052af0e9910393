// kobu-results on an arbitrary input deck, concentration file and hourly
// meteorological file, and options: the parts of the input are separated
// by lines "%%FILE" (deck, concentration file, meteorological file, then
// options, one a line; without the options part the tables, plot files,
// GeoJSON file and report are made, which grid and contour every map).
// The run must end as kobu-results does: status 0 with the files' list on
// standard output, 1 or 2 with an error on standard error, never an
// escaping exception.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/program_input.hpp"
#include "results/kobu_results.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::ProgramInput input = fuzzing::splitInput(data, size, 3);
    const std::filesystem::path deck = fuzzing::workDirectory() / "deck";
    {
        std::ofstream out(deck, std::ios::binary | std::ios::trunc);
        out << input.deck;
    }
    std::vector<std::string> arguments{deck.string(), input.arguments[0], input.arguments[1], "--out",
                                       (fuzzing::workDirectory() / "out").string()};
    std::ifstream options(input.arguments[2], std::ios::binary);
    bool formats = false;
    for (std::string line; std::getline(options, line) && arguments.size() < 40;) {
        arguments.push_back(line);
        formats = formats || line == "--formats";
    }
    if (!formats) arguments.insert(arguments.end(), {"--formats", "csv,plot,geojson,html"});
    std::ostringstream out, err;
    const int status = results::runResults(arguments, out, err);
    if (status != 0 && status != 1 && status != 2) std::abort();
    if (status != 0 && err.str().find(": error: ") == std::string::npos) std::abort();
    if (status == 0 && out.str().find("kobu-results: ") != 0 && out.str().find("Usage: ") == std::string::npos &&
        out.str().find("kobu-results 3.") != 0)
        std::abort();
    return 0;
}
