#include "results/kobu_results.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "results/analysis.hpp"
#include "results/contributions.hpp"
#include "results/design_values.hpp"
#include "results/exceedances.hpp"
#include "results/forms.hpp"
#include "results/gis.hpp"
#include "results/maps.hpp"
#ifdef KOBU_HAVE_NETCDF
#include "results/netcdf.hpp"
#endif
#include "results/options.hpp"
#include "results/plot_files.hpp"
#include "results/report.hpp"
#include "results/side_by_side.hpp"
#include "results/site_geometry.hpp"
#include "results/tables.hpp"
#include "tools/diagnostics.hpp"
#include "tools/number_text.hpp"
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
    // Stored with forward slashes on every platform, because `run` tells files in subfolders from
    // those at the top by looking for '/': "top.csv" is at the top, "plots/period.plt" is not. The
    // path must start from the same `folder`.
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

RunDescription describe(const Analysis& analysis, const RunAnalysis& run) {
    const Inputs& inputs = run.inputs;
    return {baseName(inputs.deckPath), baseName(inputs.concentrationPath),
            inputs.meteorologyPath.empty() ? std::string() : baseName(inputs.meteorologyPath),
            crsDescription(analysis.crs())};
}

// The GeoPackage and the GeoJSON file of a folder's maps, written once the
// maps are made: from their layers alone, so on a thread of their own while
// the report, which reads only the maps' plain values, is made.
class LayerFiles {
public:
    explicit LayerFiles(const tools::Crs& crs) : set(crs) {}
    LayerSet set;
    fs::path geoPackage;  // temporary names; empty: not asked for
    fs::path geoJson;
    void write() const {
        if (!geoPackage.empty()) set.writeGeoPackage(geoPackage.string());
        if (!geoJson.empty()) set.writeReceptorsGeoJson(geoJson.string());
    }
};

// The maps' grids, GeoTIFFs and isopleths, side by side, and the layers of
// `table` (the receptors' attributes) and the maps, whose files are named
// among the outputs and `written` here and written by LayerFiles::write.
std::unique_ptr<LayerFiles> writeMapFiles(const Analysis& analysis, tools::Outputs& outputs, const fs::path& folder,
                                          const Table& table, std::vector<ValueMap>& maps, Written& written) {
    const Options& options = analysis.options;
    const std::vector<XY>& points = analysis.points;
    const bool layers = options.wants(Format::gpkg) || options.wants(Format::geojson);
    const bool grids = options.wants(Format::gpkg) || options.wants(Format::tiff) || options.wants(Format::html);
    auto files = std::make_unique<LayerFiles>(analysis.crs());
    LayerSet& set = files->set;
    if (layers) {
        set.addReceptors(table, points);
        set.addStacks(analysis.site(), analysis.placement);
        set.addTerrain(analysis.terrain);
    }
    if (grids) {
        const GridSpec extent = gridOver(points);
        if (extent.columns == 0 || !enclosesArea(points)) {
            analysis.err << tools::diagnosticLine(programName, tools::Kind::note,
                                                  "the receptors enclose no area (fewer than three, or all on one "
                                                  "line): no grids or isopleths")
                         << "\n";
        } else {
            noteMapsBeyondGrids(maps, analysis.err);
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
                const std::vector<tools::Crs> systems(maps.size(), analysis.crs());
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
                analysis.err << tools::diagnosticLine(programName, tools::Kind::note,
                                                      std::string(failure.what()) + ": no grids or isopleths")
                             << "\n";
                for (ValueMap& map : maps) map.hasIsopleths = false;
            }
        }
    }
    if (options.wants(Format::gpkg)) {
        files->geoPackage = outputs.temporaryFor(folder / "results.gpkg");
        written.add(folder / "results.gpkg");
    }
    if (options.wants(Format::geojson)) {
        files->geoJson = outputs.temporaryFor(folder / "receptors.geojson");
        written.add(folder / "receptors.geojson");
    }
    return files;
}

void writeTable(tools::Outputs& outputs, const fs::path& path, const Table& table, Written& written) {
    OutputFile file(outputs, path);
    writeCsv(file.stream(), table);
    file.close();
    written.add(path);
}

// The files of the report's list: those at the top of its folder, and the
// folders of plot files and grids.  `folder`: the report's, below the
// output folder (a run's folder among several), or empty for the output
// folder itself; `forms`: the report is of the forms over several runs
// (none without --form).
std::vector<std::string> reportFiles(const Options& options, const Written& written, const std::string& folder,
                                     std::optional<std::size_t> forms) {
    std::vector<std::string> files;
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    bool groups = false;
    for (const std::string& name : written.names) {
        if (!name.starts_with(prefix)) continue;
        const std::string inside = name.substr(prefix.size());
        if (inside.find('/') == std::string::npos) files.push_back(inside);
        groups = groups || std::count(inside.begin(), inside.end(), '/') > 1;
    }
    const bool maps = !forms || *forms > 0;
    if (options.wants(Format::plot) && maps)
        files.push_back(forms ? "plots/: a plot file of each form" : "plots/: one plot file per averaging time and rank");
    if (groups) files.push_back("plots/GROUP/: each group's part of the design values, a plot file each");
    if (options.wants(Format::tiff) && maps) files.push_back("grids/: the interpolated grids as GeoTIFF");
    return files;
}

ReportInputs reportInputs(const Analysis& analysis, const RunAnalysis& run, const std::vector<ValueMap>& maps) {
    const Options& options = analysis.options;
    ReportInputs report{.inputs = run.inputs,
                        .values = run.values,
                        .maps = maps,
                        .terrain = analysis.dem ? analysis.dem->contours : analysis.terrain,
                        .points = analysis.points,
                        .placement = analysis.placement,
                        .run = describe(analysis, run),
                        .localCrs = analysis.crs().isLocal(),
                        .levelsGiven = !options.levels.empty(),
                        .files = {},
                        .molecularWeight = options.molecularWeight,
                        .background = backgroundWords(analysis.background),
                        .convergence = analysis.coordinates.convergence,
                        .exceedances = nullptr,
                        .forms = nullptr,
                        .runLabels = {},
                        .terrainDem = analysis.dem ? analysis.dem->path : std::string(),
                        .groupNames = nullptr,
                        .contributions = {}};
    if (options.threshold) report.exceedances = &run.exceedances;
    for (const RunAnalysis& each : analysis.runs) report.runLabels.push_back(each.label);
    return report;
}

// The plot files of each group's contributions to the design values of
// `rows` (each receptor's of one value: `source` "receptors" or
// "multiyear"), beside the plot files of the values: plots/GROUP/ID.plt,
// ID the value's, the group in the GRP column.
void writeGroupPlots(const Analysis& analysis, tools::Outputs& outputs, const fs::path& folder,
                     const RunDescription& description, const std::vector<ContributionRow>& rows,
                     const std::function<std::optional<std::pair<std::string, PlotContent>>(const ContributionRow&)>& base,
                     Written& written) {
    const model::Site& site = analysis.site();
    const std::size_t receptors = static_cast<std::size_t>(site.receptors.receptorCount);
    const Groups& groups = *analysis.groups;
    // The rows of each value, in the order they come.
    std::vector<std::pair<std::string, std::vector<const ContributionRow*>>> values;
    for (const ContributionRow& row : rows) {
        const std::string key = row.series + "/" + std::to_string(row.rank);
        if (values.empty() || values.back().first != key) values.push_back({key, {}});
        values.back().second.push_back(&row);
    }
    for (const auto& [key, members] : values) {
        const std::optional<std::pair<std::string, PlotContent>> plot = base(*members.front());
        if (!plot) continue;
        const auto& [id, content] = *plot;
        for (std::size_t g = 0; g < groups.count(); ++g) {
            PlotContent group = content;
            group.what = "plot file of the contributions of the group " + groups.names[g] + " to the " +
                         content.what.substr(content.what.find("of the ") + 7);
            group.group = plotGroup(groups.names[g]);
            group.values.assign(receptors, 0.0f);
            for (const ContributionRow* row : members)
                group.values[static_cast<std::size_t>(row->receptorIndex)] = microgramsPerCubicMetre(row->parts[g]);
            group.notes.insert(group.notes.begin(),
                               "AVERAGE CONC is the group's part of the value at each receptor (" + groups.names[g] +
                                   (groups.background && g + 1 == groups.count() ? ": the background" : "") +
                                   "); DATE the value's.");
            const fs::path path = folder / "plots" / groups.names[g] / (id + ".plt");
            OutputFile file(outputs, path);
            writePlotFile(file.stream(), description, site, analysis.points, group);
            file.close();
            written.add(path);
        }
    }
}

void writeFormGroupPlots(const Analysis& analysis, tools::Outputs& outputs, const fs::path& folder,
                         const RunDescription& description, const std::vector<FormValues>& forms, Written& written) {
    std::vector<std::string> labels;
    for (const RunAnalysis& run : analysis.runs) labels.push_back(run.label);
    writeGroupPlots(analysis, outputs, folder, description, analysis.formRows,
                    [&](const ContributionRow& row) -> std::optional<std::pair<std::string, PlotContent>> {
                        for (const FormValues& form : forms)
                            if (form.form.id == row.series) return std::pair{form.form.id, formPlot(form, labels)};
                        return std::nullopt;
                    },
                    written);
}

// The design values of the report with their groups' parts: for each
// averaging time the receptor where it is highest, and each form's.
std::vector<ReportContribution> reportContributions(const RunAnalysis* run, const std::vector<ContributionRow>& forms,
                                                    const std::vector<FormValues>& formValues, std::int32_t ranks) {
    std::vector<ReportContribution> shown;
    const auto highest = [&](const std::vector<ContributionRow>& rows, const std::string& source,
                             const std::string& series) -> const ContributionRow* {
        const ContributionRow* best = nullptr;
        for (const ContributionRow& row : rows)
            if (row.source == source && row.series == series && (!best || row.value > best->value)) best = &row;
        return best;
    };
    for (const Series& series : run ? run->values.series : std::vector<Series>{}) {
        const ContributionRow* row = highest(run->rows, "receptors", series.id);
        if (!row) continue;
        const std::string what = series.kind == SeriesKind::period ? series.title
                                 : series.kind == SeriesKind::dailyMaximum
                                     ? rankWords(ranks) + " " + series.title
                                     : "highest " + series.title;
        shown.push_back({tools::capitalised(what), row->value, row->receptorIndex, row->date, row->parts});
    }
    for (const FormValues& form : formValues)
        if (const ContributionRow* row = highest(forms, "multiyear", form.form.id))
            shown.push_back({form.form.id + ": the " + form.form.title, row->value, row->receptorIndex, row->date,
                             row->parts});
    return shown;
}

// The outputs of one run in `folder`: the tables, plot files, maps and GIS
// files, the hourly NetCDF file and the report; with `forms` (a single run
// with --form) the forms' table and their section of the report.
void writeRun(const Analysis& analysis, const RunAnalysis& run, tools::Outputs& outputs, const fs::path& folder,
              Written& written, const std::vector<FormValues>* forms) {
    const Options& options = analysis.options;
    const model::Site& site = run.inputs.site;
    const Timeline& timeline = run.inputs.timeline;
    const std::optional<double> ppb = options.molecularWeight;
    std::vector<ValueMap> maps = valueMaps(run.values, site.receptors.receptorCount, options.levels, timeline);
    const RunDescription description = describe(analysis, run);

    const Table receptors = receptorTable(site, analysis.points, run.values, timeline, ppb);
    if (options.wants(Format::csv)) {
        writeTable(outputs, folder / "receptors.csv", receptors, written);
        writeTable(outputs, folder / "top.csv", topTable(site, analysis.points, run.values, timeline, ppb), written);
        if (options.threshold) {
            ExceedanceContributions parts;
            if (analysis.groups) {
                parts.groups = analysis.groups->names;
                for (const std::size_t asked : run.exceedanceAsks) {
                    const std::span<const float> of = run.contributions.of(asked);
                    parts.values.insert(parts.values.end(), of.begin(), of.end());
                }
            }
            OutputFile file(outputs, folder / "exceedances.csv");
            writeExceedances(file.stream(), site, run.values, timeline, run.exceedances, ppb,
                             analysis.groups ? &parts : nullptr);
            file.close();
            written.add(folder / "exceedances.csv");
        }
        if (forms)
            writeTable(outputs, folder / "multiyear.csv",
                       multiyearTable(site, *forms, {run.label}, ppb), written);
        if (analysis.groups) {
            OutputFile file(outputs, folder / "contributions.csv");
            std::vector<const std::vector<ContributionRow>*> rows{&run.rows};
            if (forms) rows.push_back(&analysis.formRows);
            writeContributions(file.stream(), rows, *analysis.groups, ppb);
            file.close();
            written.add(folder / "contributions.csv");
        }
    }
    if (options.wants(Format::plot)) {
        for (const ValueMap& map : maps) {
            const fs::path path = folder / "plots" / (map.id + ".plt");
            OutputFile file(outputs, path);
            writePlotFile(file.stream(), description, site, analysis.points,
                          seriesPlot(site, run.values, map.series, map.rank, timeline));
            file.close();
            written.add(path);
        }
        if (analysis.groups) {
            std::vector<ContributionRow> highest;
            for (const ContributionRow& row : run.rows)
                if (row.source == "receptors") highest.push_back(row);
            writeGroupPlots(analysis, outputs, folder, description, highest,
                            [&](const ContributionRow& row) -> std::optional<std::pair<std::string, PlotContent>> {
                                for (std::size_t s = 0; s < run.values.series.size(); ++s)
                                    if (run.values.series[s].id == row.series)
                                        return std::pair{valueId(run.values.series[s], row.rank),
                                                         seriesPlot(site, run.values, s, row.rank, timeline)};
                                return std::nullopt;
                            },
                            written);
            if (forms) writeFormGroupPlots(analysis, outputs, folder, description, *forms, written);
        }
    }
    const std::unique_ptr<LayerFiles> layers = writeMapFiles(analysis, outputs, folder, receptors, maps, written);
#ifdef KOBU_HAVE_NETCDF
    if (options.wants(Format::netcdf)) {
        const fs::path path = folder / "hourly.nc";
        writeNetcdf(outputs.temporaryFor(path).string(),
                    {run.inputs, analysis.points, analysis.crs(), description, options.firstYear, ppb,
                     run.background.empty() ? std::string() : backgroundWords(analysis.background)});
        written.add(path);
    }
#endif
    if (options.wants(Format::html)) {
        ReportInputs report = reportInputs(analysis, run, maps);
        report.forms = forms;
        if (analysis.groups) {
            report.groupNames = &analysis.groups->names;
            report.contributions = reportContributions(&run, analysis.formRows,
                                                       forms ? *forms : std::vector<FormValues>{}, options.ranks);
        }
        report.files = reportFiles(options, written,
                                   folder == written.folder ? std::string()
                                                            : fs::relative(folder, written.folder).generic_string(),
                                   std::nullopt);
        OutputFile file(outputs, folder / "report.html");
        // The GIS files are written meanwhile (the future waits for them
        // also when the report fails).
        std::future<void> layersWritten = std::async(std::launch::async, [&layers] { layers->write(); });
        file.stream() << reportHtml(report);
        file.close();
        written.add(folder / "report.html");
        layersWritten.get();
    } else {
        layers->write();
    }
}

// The outputs over several runs at the top of the folder: the forms' table,
// a plot file and a map of each form, the GIS files of the forms, and a
// report of the runs side by side.
void writeSeveralRuns(const Analysis& analysis, tools::Outputs& outputs, const fs::path& folder, Written& written) {
    const Options& options = analysis.options;
    const model::Site& site = analysis.site();
    const std::optional<double> ppb = options.molecularWeight;
    std::vector<std::string> labels;
    for (const RunAnalysis& run : analysis.runs) labels.push_back(run.label);
    std::vector<ValueMap> maps = formMaps(analysis.forms, options.levels);
    if (options.wants(Format::csv) && !analysis.forms.empty()) {
        writeTable(outputs, folder / "multiyear.csv", multiyearTable(site, analysis.forms, labels, ppb), written);
        if (analysis.groups) {
            OutputFile file(outputs, folder / "contributions.csv");
            writeContributions(file.stream(), {&analysis.formRows}, *analysis.groups, ppb);
            file.close();
            written.add(folder / "contributions.csv");
        }
    }
    if (options.wants(Format::plot)) {
        // The runs' files, each list in the order of the runs.
        RunDescription description = describe(analysis, analysis.runs.front());
        for (std::size_t n = 1; n < analysis.runs.size(); ++n) {
            const RunDescription more = describe(analysis, analysis.runs[n]);
            description.concentrations += ", " + more.concentrations;
            description.meteorology += ", " + more.meteorology;
        }
        for (const FormValues& form : analysis.forms) {
            const fs::path path = folder / "plots" / (form.form.id + ".plt");
            OutputFile file(outputs, path);
            writePlotFile(file.stream(), description, site, analysis.points, formPlot(form, labels));
            file.close();
            written.add(path);
        }
        if (analysis.groups) writeFormGroupPlots(analysis, outputs, folder, description, analysis.forms, written);
    }
    writeMapFiles(analysis, outputs, folder, formReceptorTable(site, analysis.points, analysis.forms, ppb), maps,
                  written)
        ->write();
    if (options.wants(Format::html)) {
        ReportInputs report = reportInputs(analysis, analysis.runs.front(), maps);
        report.forms = &analysis.forms;
        if (analysis.groups) {
            report.groupNames = &analysis.groups->names;
            report.contributions = reportContributions(nullptr, analysis.formRows, analysis.forms, options.ranks);
        }
        report.files = reportFiles(options, written, "", analysis.forms.size());
        std::vector<YearInReport> years;
        for (const RunAnalysis& run : analysis.runs) years.push_back({run.label, &run.inputs, &run.values});
        OutputFile file(outputs, folder / "report.html");
        file.stream() << severalRunsReportHtml(report, years);
        file.close();
        written.add(folder / "report.html");
    }
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
    const Analysis analysis = analyse(options, err);
    if (options.wants(Format::gpkg) || options.wants(Format::geojson) || options.wants(Format::html))
        warnOfNamesShownOtherwise(analysis.site(), options.deck, err);

    // The folder's files are replaced as one set when everything is made,
    // one run at a time (tools/outputs.hpp).
    const fs::path folder = outputFolder(options.out);
    tools::Outputs outputs(folder.string() + ".lock");
    outputs.ownFolder(folder);
    Written written{folder, {}};
    if (options.severalRuns()) {
        for (const RunAnalysis& run : analysis.runs) writeRun(analysis, run, outputs, folder / run.label, written, nullptr);
        writeSeveralRuns(analysis, outputs, folder, written);
    } else {
        writeRun(analysis, analysis.runs.front(), outputs, folder, written,
                 analysis.forms.empty() ? nullptr : &analysis.forms);
    }
    outputs.commit();
    out << "kobu-results: " << written.names.size() << (written.names.size() == 1 ? " file in " : " files in ")
        << folder.string() << "\n";
    for (const std::string& name : written.names)
        if (name.find('/') == std::string::npos) out << "  " << (folder / name).string() << "\n";
    if (options.wants(Format::plot) && fs::exists(folder / "plots"))
        out << "  " << (folder / "plots").string() << "/ (plot files)\n";
    if (options.wants(Format::tiff) && fs::exists(folder / "grids"))
        out << "  " << (folder / "grids").string() << "/ (GeoTIFF grids)\n";
    if (options.severalRuns())
        for (const RunAnalysis& run : analysis.runs)
            out << "  " << (folder / run.label).string() << "/ (the files of " << run.label << ")\n";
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
