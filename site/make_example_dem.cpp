// make-example-dem: writes the example site's synthetic elevation model, a
// GeoTIFF of 24 by 24 km at 50 m in UTM zone 33N.  The terrain is made up
// (a valley floor, a ridge, a hill, a valley behind a spur); it is no real
// place.
#include <exception>
#include <iostream>
#include <string>

#include "common/command_line.hpp"
#include "site/synthetic_dem.hpp"

namespace {

constexpr const char* usage =
    "Usage: make-example-dem FILE.tif\n"
    "\n"
    "Writes the synthetic elevation model of the example site (made-up terrain,\n"
    "24 by 24 km at 50 m, UTM zone 33N, heights in metres) as a GeoTIFF.  The\n"
    "stack of the example stands at 512000, 5112000.\n"
    "\n"
    "  make-example-dem --help      this text\n"
    "  make-example-dem --version   the version\n";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (auto status = common::answerStandardOption(arguments, "make-example-dem", usage, std::cout)) return *status;
    if (arguments.size() != 1 || arguments[0].starts_with("-")) {
        std::cerr << "make-example-dem: error: give the name of the GeoTIFF to write (try --help)\n";
        return 2;
    }
    try {
        site::writeExampleDem(arguments[0]);
    } catch (const std::exception& error) {
        std::cerr << "make-example-dem: error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
