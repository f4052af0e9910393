/*
 * Turns the concentration files of one or more runs into design values, exceedances, multi-run
 * forms, group contributions and map geometry, gathered in one Analysis. The runs are loaded and
 * given their background first, then each run's values are computed, then the forms across the
 * runs. Contributions take two passes: askContributions registers the hours wanted and keeps the
 * index of each request, and after evaluate has worked them out the parts are read back by that
 * index. The forms' own rows come after that, because they draw on the evaluated parts of several
 * runs. Unusable input ends the work with InputFailure, while doubts about the runs are only
 * warnings on `err`.
 */
#include "results/analysis.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <set>
#include <span>

#include "results/kobu_results.hpp"
#include "results/maps.hpp"
#include "tools/diagnostics.hpp"
#include "tools/number_text.hpp"

namespace results {

namespace {

// "run_N_YY", or "run_N" for a run without dates.
std::string runLabel(std::size_t n, const Timeline& timeline) {
    // Runs are counted from 1 in the label: index 0 with a first record in year 5 gives
    // "run_1_05". The test for records guards clock(0), which needs a first record.
    std::string label = "run_" + std::to_string(n + 1);
    if (timeline.isDated() && timeline.records() > 0) label += fmt::format("_{:02d}", timeline.clock(0).year);
    return label;
}

// A constant wins when both a constant and a file are set. With neither, the default Background is
// returned, and analyse asks empty() before it adds anything.
Background backgroundOf(const Options& options) {
    if (options.background) return Background::constant(*options.background);
    if (options.backgroundFile) return Background::fromFile(*options.backgroundFile);
    return {};
}

// The values of a run whose contributions are shown: top.csv's, each
// receptor's highest of each averaging time (the daily maxima at the rank
// the report shows), the exceedances, and the values the runs give the
// forms.
void askContributions(RunAnalysis& run, std::int32_t ranks, const std::vector<FormValues>& forms, std::size_t n) {
    const DesignValues& values = run.values;
    const Timeline& timeline = run.inputs.timeline;
    const std::int32_t receptors = run.inputs.values.receptors;
    Contributions& asked = run.contributions;
    // Finds the records behind a value. A daily maximum comes from a single record that differs by
    // receptor, so atRecord is laid out period by period: with 10 receptors, period 2 and receptor
    // 3 it is entry 23. For the other kinds the whole span of the period counts, the same for each
    // receptor.
    const auto behind = [&](const Series& series, std::size_t p, std::int32_t r) {
        if (series.kind == SeriesKind::dailyMaximum)
            return Behind{r, series.atRecord[p * static_cast<std::size_t>(receptors) + static_cast<std::size_t>(r)], 1};
        return Behind{r, series.periods[p].first, series.periods[p].count};
    };
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        std::int32_t rank = 0;
        for (const TopValue& top : values.top[s]) {
            const auto p = static_cast<std::size_t>(top.period);
            // The rank starts again at 1 for each series. The parts are left empty here, since
            // they are known only after evaluate; analyse then fills them through the index that
            // ask returned.
            run.rows.push_back({"top", series.id, ++rank, top.receptorIndex,
                                series.kind == SeriesKind::period
                                    ? std::string()
                                    : dateText(series.momentOf(p, top.receptorIndex, receptors, timeline)),
                                top.value, asked.ask(behind(series, p, top.receptorIndex)), {}});
        }
    }
    for (std::size_t s = 0; s < values.series.size(); ++s) {
        const Series& series = values.series[s];
        const std::int32_t rank = series.kind == SeriesKind::dailyMaximum ? ranks : 1;
        for (std::int32_t r = 0; r < receptors; ++r) {
            // A period series has one value for each receptor, at period 0, so it is read directly
            // and not from the ranks.
            const Ranked ranked = series.kind == SeriesKind::period ? Ranked{series.value(0, r, receptors), 0}
                                                                     : values.ranks[s].at(r, rank);
            // A negative period means there is no value at this rank for the receptor. It must be
            // skipped before the cast below, which would turn it into a huge index.
            if (ranked.period < 0) continue;
            const auto p = static_cast<std::size_t>(ranked.period);
            run.rows.push_back({"receptors", series.id, rank, r,
                                series.kind == SeriesKind::period ? std::string()
                                                                  : dateText(series.momentOf(p, r, receptors, timeline)),
                                ranked.value, asked.ask(behind(series, p, r)), {}});
        }
    }
    // Kept in step with run.exceedances: entry k here is the request for exceedance k.
    for (const Exceedance& exceedance : run.exceedances)
        run.exceedanceAsks.push_back(asked.ask(
            behind(values.series[exceedance.series], static_cast<std::size_t>(exceedance.period), exceedance.receptorIndex)));
    // `n` is the index of this run, and form.years holds one entry for each run in the same order.
    for (const FormValues& form : forms) {
        const FormYear& year = form.years[n];
        std::vector<std::optional<std::size_t>> byReceptor(static_cast<std::size_t>(receptors));
        for (std::int32_t r = 0; r < receptors; ++r) {
            const auto i = static_cast<std::size_t>(r);
            if (year.present[i] != 0) byReceptor[i] = asked.ask({r, year.from[i].first, year.from[i].count});
        }
        // One entry is pushed for each form, and receptors without a value stay empty inside it,
        // so that formAsks[f][r] can be looked up by form and receptor.
        run.formAsks.push_back(std::move(byReceptor));
    }
}

// Each form's value at each receptor with its groups' parts: the mean over
// the runs of each run's parts (summed in 64 bits), or for the highest of
// the runs' values that run's.
std::vector<ContributionRow> formContributionRows(const Analysis& analysis) {
    std::vector<ContributionRow> rows;
    const std::size_t groups = analysis.groups->count();
    for (std::size_t f = 0; f < analysis.forms.size(); ++f) {
        const FormValues& form = analysis.forms[f];
        for (std::size_t r = 0; r < form.values.size(); ++r) {
            // Receptors without a value of the form get no row, so the position of a row is not
            // its receptor index.
            if (form.present[r] == 0) continue;
            ContributionRow row{"multiyear", form.form.id, form.form.rank, static_cast<std::int32_t>(r), "",
                                form.values[r], 0, std::vector<float>(groups, 0.0f)};
            // Despite its name, fromYear holds the index of a run, not a calendar year; a negative
            // one means the value is a mean over the runs. The single run's parts and date are
            // taken as they stand.
            if (form.fromYear[r] >= 0) {
                const auto n = static_cast<std::size_t>(form.fromYear[r]);
                const RunAnalysis& run = analysis.runs[n];
                const std::span<const float> parts = run.contributions.of(*run.formAsks[f][r]);
                row.parts.assign(parts.begin(), parts.end());
                row.date = dateText(form.years[n].when[r]);
            } else {
                // The same mean is taken for each group: parts of 1, 2 and 6 in three runs give 3.
                // It needs a request at this receptor in each run, because the optional index is
                // dereferenced without a test.
                for (std::size_t g = 0; g < groups; ++g) {
                    double sum = 0.0;
                    for (const RunAnalysis& run : analysis.runs)
                        sum += static_cast<double>(run.contributions.of(*run.formAsks[f][r])[g]);
                    row.parts[g] = static_cast<float>(sum / static_cast<double>(analysis.runs.size()));
                }
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

}  // namespace

// Gives only the name of the file, without its directories, and an empty string when there is no
// background to describe.
std::string backgroundWords(const Background& background) {
    if (const std::optional<float> value = background.constantValue())
        return tools::compact(static_cast<double>(*value), 6) + " \u00b5g/m\u00b3 in every hour";
    if (background.fromFile())
        return "hour by hour from " + std::filesystem::path(background.path()).filename().string();
    return "";
}


Analysis analyse(const Options& options, std::ostream& err) {
    Coordinates coordinates = resolveCoordinates(options, options.deck, err);
    Analysis analysis(options, std::move(coordinates), backgroundOf(options), err);
    // The names are parsed before a run is loaded, so a mistyped form fails without the wait for
    // the concentration files.
    std::vector<Form> forms;
    for (const std::string& name : options.forms) {
        std::string why;
        const std::optional<Form> form = parseForm(name, options.window, why);
        if (!form) throw InputFailure(tools::diagnosticLine(programName, tools::Kind::error, why) + "\n");
        forms.push_back(*form);
    }
    for (std::size_t n = 0; n < options.runs.size(); ++n) {
        const RunFiles& files = options.runs[n];
        // An empty name stands for no meteorological file, which loadInputs takes as nullopt.
        const std::optional<std::string> met =
            files.meteorology.empty() ? std::nullopt : std::optional<std::string>(files.meteorology);
        RunAnalysis run;
        run.inputs = loadInputs(options.deck, files.concentrations, met, options.window, err);
        run.label = runLabel(n, run.inputs.timeline);
        run.files = files;
        // The copy has to be taken before addBackground changes the values in place. It is made
        // only when contributions will need the concentrations without background and there is a
        // background to add.
        if (options.contributions && !analysis.background.empty()) run.raw = run.inputs.values;
        if (!analysis.background.empty()) {
            run.background = analysis.background.perRecord(run.inputs.timeline, files.concentrations);
            addBackground(run.inputs.values, run.background);
        }
        analysis.runs.push_back(std::move(run));
    }
    // Checked once the runs are loaded, since only then is it known which timelines have dates,
    // but before the design values are computed.
    if (options.wants(Format::netcdf))
        for (const RunAnalysis& run : analysis.runs)
            if (!run.inputs.timeline.isDated())
                throw InputFailure(tools::diagnosticLine(programName, tools::Kind::error,
                                                         "--formats netcdf needs the hourly meteorological file, whose "
                                                         "hours give the times",
                                                         {run.inputs.concentrationPath}) +
                                   "\n");
    // Compares only the year of each run's first record. With runs beginning in 21, 22 and 21 the
    // third is named in the warning, and the work goes on.
    if (options.severalRuns()) {
        std::set<std::int32_t> years;
        for (const RunAnalysis& run : analysis.runs) {
            const std::int32_t year = run.inputs.timeline.clock(0).year;
            if (!years.insert(year).second)
                err << tools::diagnosticLine(programName, tools::Kind::warning,
                                             fmt::format("{} begins in year {:02d}, as an earlier run does: are the "
                                                         "runs different years?",
                                                         run.label, year),
                                             {run.inputs.concentrationPath})
                    << "\n";
        }
    }
    // The background is already in the concentrations at this point, so the design values and the
    // comparison with the threshold include it.
    for (RunAnalysis& run : analysis.runs) {
        run.values = computeDesignValues(run.inputs.values, run.inputs.timeline, options.averages, options.ranks,
                                         options.threshold);
        if (options.threshold)
            run.exceedances = findExceedances(run.values, run.inputs.site.receptors.receptorCount, *options.threshold);
    }
    // These point into the elements of analysis.runs, so no run may be added or removed until the
    // forms are computed. Their order is that of the runs, which makes years[n] of a form belong
    // to run n.
    std::vector<const Concentrations*> values;
    std::vector<const Timeline*> timelines;
    for (const RunAnalysis& run : analysis.runs) {
        values.push_back(&run.inputs.values);
        timelines.push_back(&run.inputs.timeline);
    }
    for (const Form& form : forms) analysis.forms.push_back(computeForm(form, values, timelines));
    if (options.contributions) {
        analysis.groups = groupsOf(options.groups, analysis.site(), !analysis.background.empty());
        for (std::size_t n = 0; n < analysis.runs.size(); ++n) {
            RunAnalysis& run = analysis.runs[n];
            // The order is fixed: ask for everything, evaluate once for the run, then read the
            // parts.
            askContributions(run, options.ranks, analysis.forms, n);
            // The evaluation gets the concentrations without background, and the background apart.
            // When none was added, the run's own values are already that, and `raw` was never
            // filled.
            run.contributions.evaluate(options.deck, run.files, run.background.empty() ? run.inputs.values : run.raw,
                                       run.background, *analysis.groups);
            for (ContributionRow& row : run.rows) {
                const std::span<const float> parts = run.contributions.of(row.asked);
                row.parts.assign(parts.begin(), parts.end());
            }
        }
        // Stands after the loop because a mean over the runs needs the parts of the last run as
        // well.
        analysis.formRows = formContributionRows(analysis);
    }
    const model::Site& site = analysis.site();
    // Comes first because the points, the terrain contours and the elevation data are all worked
    // out from this placement.
    analysis.placement = placementOf(site, analysis.coordinates.originX, analysis.coordinates.originY);
    analysis.points = receptorPoints(site, analysis.placement);
    analysis.terrain = terrainContours(site, analysis.placement);
    if (options.wants(Format::html)) {
        // The area of the maps: the receptors and the source, and a tenth to
        // spare on every side.
        XY low = analysis.placement.source(), high = low;
        // The box starts at the source and grows to take in each point, so it holds the source
        // even when the receptors lie to one side.
        for (const XY& p : analysis.points) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        // The longer side sets the margin for both directions: 4000 by 2500 gives 400. The floor
        // of 1000 leaves at least 100 on each side, so a lone receptor at the source still gets an
        // area.
        const double margin = 0.1 * std::max({high.x - low.x, high.y - low.y, 1000.0});
        analysis.dem = demTerrain(analysis.coordinates, site, analysis.placement, analysis.terrain,
                                  {low.x - margin, low.y - margin}, {high.x + margin, high.y + margin}, err);
    }
    return analysis;
}

}  // namespace results
