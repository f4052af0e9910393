#include "results/kobu_results.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <variant>

#include "results/coordinates.hpp"
#include "results/design_values.hpp"
#include "results/gis.hpp"
#include "results/inputs.hpp"
#include "results/maps.hpp"
#include "results/options.hpp"
#include "results/plot_files.hpp"
#include "results/report.hpp"
#include "results/side_by_side.hpp"
#include "results/site_geometry.hpp"
#include "results/tables.hpp"
#include "tools/diagnostics.hpp"
#include "tools/outputs.hpp"
#include "tools/text.hpp"

namespace results {

namespace {

namespace fs = std::filesystem;

// A file of the output folder, opened for writing under its temporary name;
// failures are run-time errors.
class OutputFile {
public:
    OutputFile(tools::Outputs& outputs, const fs::path& path)
        : path_(path), out_(outputs.temporaryFor(path), std::ios::binary) {
        if (!out_) throw std::runtime_error("cannot write " + path.string());
    }
    std::ostream& stream() { return out_; }
    void close() {
        out_.close();
        if (!out_) throw std::runtime_error("cannot complete " + path_.string());
    }

private:
    fs::path path_;
    std::ofstream out_;
};

std::string baseName(const std::string& path) { return fs::path(path).filename().string(); }

// The output folder as given, without a trailing separator, so that its lock
// file stands beside it ("results/" locks "results.lock").
fs::path outputFolder(const std::string& given) {
    fs::path folder = fs::path(given).lexically_normal();
    if (folder.filename().empty() && folder.has_parent_path()) folder = folder.parent_path();
    return folder;
}

fs::path geoTiffPath(const fs::path& folder, const ValueMap& map) { return folder / "grids" / (map.id + ".tif"); }

struct Written {
    fs::path folder;
    std::vector<std::string> names;  // relative to the folder
    void add(const fs::path& path) { names.push_back(fs::relative(path, folder).generic_string()); }
};

// Names of the deck that pages and GIS files cannot hold as they are (bytes
// that are not UTF-8, control characters) go there by tools::displayText;
// one warning says how many, and shows the first.
void warnOfNamesShownOtherwise(const model::Site& site, const std::string& deck, std::ostream& err) {
    std::vector<std::pair<std::string, std::string>> names;  // what, name
    for (std::int32_t r = 0; r < site.receptors.receptorCount; ++r)
        names.emplace_back("receptor " + std::to_string(r + 1), receptorName(site, r));
    for (std::size_t s = 0; s < static_cast<std::size_t>(site.stacks.stackCount); ++s)
        names.emplace_back("the code of stack " + std::to_string(s + 1), stackCode(site, s));
    names.emplace_back("the pollutant", pollutantName(site));
    std::size_t changed = 0;
    std::string first;
    for (const auto& [what, name] : names) {
        bool differs = false;
        const std::string shown = tools::displayText(name, &differs);
        if (!differs) continue;
        if (changed++ == 0) first = what + ", \"" + shown + "\"";
    }
    if (changed == 0) return;
    err << tools::diagnosticLine(programName, tools::Kind::warning,
                                 fmt::format("{} not UTF-8 text or {} control characters: the GIS files and the "
                                             "report show {} bytes as Latin-1 and control characters as U+FFFD (the "
                                             "first: {})",
                                             changed == 1 ? "a name is" : std::to_string(changed) + " names are",
                                             changed == 1 ? "holds" : "hold", changed == 1 ? "its" : "their", first),
                                 {deck})
        << "\n";
}

// Maps with a value beyond the largest 32-bit real get no grid: a note names
// how many, and the largest value.
void noteMapsBeyondGrids(const std::vector<ValueMap>& maps, std::ostream& err) {
    std::size_t beyond = 0;
    double largest = 0.0;
    for (const ValueMap& map : maps) {
        if (map.fitsGrid) continue;
        ++beyond;
        for (const double value : map.values) largest = std::max(largest, std::abs(value));
    }
    if (beyond == 0) return;
    err << tools::diagnosticLine(programName, tools::Kind::note,
                                 fmt::format("{} of the {} maps hold values beyond the largest 32-bit real (up to {:.3g} "
                                             "ug/m3): no grids or isopleths for them",
                                             beyond, maps.size(), largest))
        << "\n";
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
    const Coordinates coordinates = resolveCoordinates(options, options.deck, err);
    const tools::Crs* crs = &coordinates.crs;
    const Inputs inputs = loadInputs(options.deck, options.concentrations, options.meteorology, options.window, err);
    const model::Site& site = inputs.site;
    if (options.wants(Format::gpkg) || options.wants(Format::geojson) || options.wants(Format::html))
        warnOfNamesShownOtherwise(site, inputs.deckPath, err);

    const DesignValues values = computeDesignValues(inputs.values, inputs.timeline, options.averages, options.ranks,
                                                    options.threshold);
    const Placement placement = placementOf(site, coordinates.originX, coordinates.originY);
    const std::vector<XY> points = receptorPoints(site, placement);
    const std::vector<TerrainContour> terrain = terrainContours(site, placement);
    std::vector<ValueMap> maps = valueMaps(values, site.receptors.receptorCount, options.levels);

    // The folder's files are replaced as one set when everything is made,
    // one run at a time (tools/outputs.hpp).
    const fs::path folder = outputFolder(options.out);
    tools::Outputs outputs(folder.string() + ".lock");
    outputs.ownFolder(folder);
    Written written{folder, {}};
    RunDescription description{baseName(inputs.deckPath), baseName(inputs.concentrationPath),
                               inputs.meteorologyPath.empty() ? std::string() : baseName(inputs.meteorologyPath),
                               crsDescription(*crs)};

    const Table receptors = receptorTable(site, points, values, inputs.timeline);
    if (options.wants(Format::csv)) {
        OutputFile file(outputs, folder / "receptors.csv");
        writeCsv(file.stream(), receptors);
        file.close();
        written.add(folder / "receptors.csv");
        OutputFile top(outputs, folder / "top.csv");
        writeCsv(top.stream(), topTable(site, points, values, inputs.timeline));
        top.close();
        written.add(folder / "top.csv");
    }
    if (options.wants(Format::plot)) {
        for (const ValueMap& map : maps) {
            const fs::path path = folder / "plots" / (map.id + ".plt");
            OutputFile file(outputs, path);
            writePlotFile(file.stream(), description, site, points, values, map.series, map.rank, inputs.timeline);
            file.close();
            written.add(path);
        }
    }

    const bool layers = options.wants(Format::gpkg) || options.wants(Format::geojson);
    const bool grids = options.wants(Format::gpkg) || options.wants(Format::tiff) || options.wants(Format::html);
    LayerSet set(*crs);
    if (layers) {
        set.addReceptors(receptors, points);
        set.addStacks(site, placement);
        set.addTerrain(terrain);
    }
    if (grids) {
        const GridSpec extent = gridOver(points);
        if (extent.columns == 0 || !enclosesArea(points)) {
            err << tools::diagnosticLine(programName, tools::Kind::note,
                                         "the receptors enclose no area (fewer than three, or all on one line): no "
                                         "grids or isopleths")
                << "\n";
        } else {
            noteMapsBeyondGrids(maps, err);
            try {
                // The GeoTIFFs' temporary names, before the maps are made side by side.
                std::vector<fs::path> tiffs(maps.size());
                if (options.wants(Format::tiff))
                    for (std::size_t i = 0; i < maps.size(); ++i)
                        if (maps[i].fitsGrid) tiffs[i] = outputs.temporaryFor(geoTiffPath(folder, maps[i]));
                // Isopleths from a grid filled to its edges and then clipped
                // to the receptors' outline, where GDAL can clip.
                const bool clipped = set.clipTo(points);
                // Each map on its own (its grids, its GeoTIFF, its isopleths
                // drawn), side by side; then the layers and the list of files
                // in the maps' order, the same whatever the threads.
                std::vector<std::optional<DrawnIsopleths>> drawn(maps.size());
                // A coordinate system of each map's own: GDAL's are not to be
                // read by two threads at once.
                const std::vector<tools::Crs> systems(maps.size(), *crs);
                forEachSideBySide(maps.size(), [&](std::size_t i) {
                    const ValueMap& map = maps[i];
                    if (!map.fitsGrid) return;
                    std::optional<Grid> strict;
                    if (options.wants(Format::tiff)) {
                        strict = interpolate(points, map.values, extent);
                        writeGeoTiff(tiffs[i].string(), *strict, systems[i],
                                     "kobu-results: " + map.title + ", ug/m3");
                    }
                    if (options.wants(Format::gpkg) || (options.wants(Format::html) && map.inReport)) {
                        const Grid grid = clipped ? interpolate(points, map.values, extent, Outside::nearestReceptor)
                                          : strict ? *strict
                                                   : interpolate(points, map.values, extent);
                        drawn[i] = set.drawIsopleths(map.id, grid, map.levels, map.inReport);
                    }
                });
                for (std::size_t i = 0; i < maps.size(); ++i) {
                    ValueMap& map = maps[i];
                    if (options.wants(Format::tiff) && map.fitsGrid) written.add(geoTiffPath(folder, map));
                    if (drawn[i]) {
                        map.isopleths = set.addIsopleths(map.id, *std::move(drawn[i]));
                        map.hasIsopleths = !map.levels.empty();
                    }
                }
            } catch (const TriangulationFailure& failure) {
                // Points that GDAL cannot triangulate give no grid: the
                // rest of the outputs are still made.
                err << tools::diagnosticLine(programName, tools::Kind::note,
                                             std::string(failure.what()) + ": no grids or isopleths")
                    << "\n";
                for (ValueMap& map : maps) map.hasIsopleths = false;
            }
        }
    }
    if (options.wants(Format::gpkg)) {
        set.writeGeoPackage(outputs.temporaryFor(folder / "results.gpkg").string());
        written.add(folder / "results.gpkg");
    }
    if (options.wants(Format::geojson)) {
        set.writeReceptorsGeoJson(outputs.temporaryFor(folder / "receptors.geojson").string());
        written.add(folder / "receptors.geojson");
    }
    if (options.wants(Format::html)) {
        ReportInputs report{inputs, values, maps, terrain, points, placement, description, crs->isLocal(),
                            !options.levels.empty(), {}};
        for (const std::string& name : written.names)
            if (name.find('/') == std::string::npos) report.files.push_back(name);
        if (options.wants(Format::plot)) report.files.push_back("plots/: one plot file per averaging time and rank");
        if (options.wants(Format::tiff)) report.files.push_back("grids/: the interpolated grids as GeoTIFF");
        OutputFile file(outputs, folder / "report.html");
        file.stream() << reportHtml(report);
        file.close();
        written.add(folder / "report.html");
    }
    outputs.commit();
    out << "kobu-results: " << written.names.size() << (written.names.size() == 1 ? " file in " : " files in ")
        << folder.string() << "\n";
    for (const std::string& name : written.names)
        if (name.find('/') == std::string::npos) out << "  " << (folder / name).string() << "\n";
    if (options.wants(Format::plot)) out << "  " << (folder / "plots").string() << "/ (plot files)\n";
    if (options.wants(Format::tiff) && fs::exists(folder / "grids"))
        out << "  " << (folder / "grids").string() << "/ (GeoTIFF grids)\n";
    return 0;
}

}  // namespace

namespace {

int runChecked(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const std::variant<Options, int> parsed = parseOptions(arguments, out, err);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    try {
        return run(std::get<Options>(parsed), out, err);
    } catch (const InputFailure& failure) {
        err << failure.what();
        return 2;
    } catch (const tools::OutputError& failure) {
        // In use by another run, or no folder can be made there: the user's
        // to mend; a write that failed: the system's.
        err << tools::diagnosticLine(programName, tools::Kind::error, failure.what()) << "\n";
        return failure.kind() == tools::OutputError::Kind::failed ? 1 : 2;
    } catch (const std::exception& failure) {
        // GDAL's failures (tools::GdalError), the record layer's run-time
        // errors, an output that cannot be written.
        err << tools::diagnosticLine(programName, tools::Kind::error, failure.what()) << "\n";
        return 1;
    }
}

}  // namespace

int runResults(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const int status = runChecked(arguments, out, err);
    // What standard output was to show (the files made, the help) is lost
    // when it cannot be written: a full disk, a closed pipe.
    out.flush();
    if (!out) {
        err << tools::diagnosticLine(programName, tools::Kind::error, "cannot write to standard output") << "\n";
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace results
