/*
 * Makes the plot files: a header of "*" lines, then one fixed-column row for each receptor. The
 * work has two steps: seriesPlot (one averaging time and rank) or formPlot (a form over several
 * runs) fills a PlotContent with labels, notes, values and dates, and writePlotFile turns that
 * into text. Values, dates, points and the site's receptors are matched by index alone, so they
 * must have the same order and length. For this reason a receptor without a value still gets an
 * entry, 0 with date 00000000, and a note in the header counts such receptors.
 */
#include "results/plot_files.hpp"

#include <fmt/format.h>

#include "common/command_line.hpp"
#include "results/tables.hpp"
#include "tools/text.hpp"

namespace results {

// The ending follows the last digit, except that 11, 12 and 13 take TH: 1 gives 1ST, 11 gives
// 11TH, 22 gives 22ND and 112 gives 112TH. `tens` holds the last two digits.
std::string rankLabel(std::int32_t rank) {
    const std::int32_t tens = rank % 100;
    const char* suffix = "TH";
    if (tens < 11 || tens > 13) {
        if (rank % 10 == 1) suffix = "ST";
        else if (rank % 10 == 2) suffix = "ND";
        else if (rank % 10 == 3) suffix = "RD";
    }
    return std::to_string(rank) + suffix;
}

// The text of the AVE column. `window` is the length of the running averages in the records, 1 for
// plain hours. A block series of 8 hours gives "8-HR"; with a window of 8 the series' own hours
// are passed over and the label is "8-HR-RUN", or "DMAX-8HR" for daily maxima.
std::string averagingLabel(const Series& series, std::int32_t window) {
    switch (series.kind) {
        case SeriesKind::period: return "PERIOD";
        case SeriesKind::dailyMaximum: return "DMAX-" + std::to_string(window) + "HR";
        case SeriesKind::block: break;
    }
    if (window > 1) return std::to_string(window) + "-HR-RUN";
    return std::to_string(series.hours) + "-HR";
}

// For the period mean, `rank` has no effect: there is one value at each receptor and the label is
// MEAN. Otherwise the value of that rank is looked up for each receptor on its own, so
// neighbouring rows can have different dates.
PlotContent seriesPlot(const model::Site& site, const DesignValues& values, std::size_t seriesIndex,
                       std::int32_t rank, const Timeline& timeline) {
    const Series& series = values.series[seriesIndex];
    const ReceptorRanks& ranks = values.ranks[seriesIndex];
    const std::int32_t receptors = site.receptors.receptorCount;
    const bool period = series.kind == SeriesKind::period;
    PlotContent content;
    content.what = "plot file of the " + series.title +
                   (period ? "" : " values, rank " + std::to_string(rank) + " at each receptor");
    content.averaging = averagingLabel(series, timeline.window());
    content.rank = period ? "MEAN" : rankLabel(rank);
    content.dated = timeline.isDated();

    std::int32_t shortValues = 0;
    std::int32_t missing = 0;
    for (std::int32_t r = 0; r < receptors; ++r) {
        // These starting values are what the row shows when the receptor has no value of this
        // rank.
        float value = 0.0f;
        std::string date = "00000000";
        if (period) {
            // The period series is read at its first period, and all receptors share the date of
            // its end. front() needs that period to exist.
            value = series.value(0, r, receptors);
            date = plotDate(series.periods.front().end);
        } else {
            const Ranked& ranked = ranks.at(r, rank);
            // A negative period marks a rank that was not filled, such as the 4th highest of a run
            // with three periods. It must be tested before the number is used as an index.
            if (ranked.period < 0) {
                ++missing;
            } else {
                value = ranked.value;
                date = plotDate(series.momentOf(static_cast<std::size_t>(ranked.period), r, receptors, timeline));
                // Such values are kept in the file and only counted, so that the header can warn
                // that they rest on few hours.
                if (series.periods[static_cast<std::size_t>(ranked.period)].isShort()) ++shortValues;
            }
        }
        content.values.push_back(microgramsPerCubicMetreWide(value));
        content.dates.push_back(date);
    }
    if (shortValues > 0)
        content.notes.push_back(fmt::format("{} of the {} values come from periods with fewer than three quarters of "
                                            "their {} hours.",
                                            shortValues, receptors, series.hours));
    if (missing > 0)
        content.notes.push_back(fmt::format(
            "{} receptors have no rank-{} value (the run has fewer periods): value 0, date 00000000.", missing, rank));
    return content;
}

// The counterpart of seriesPlot for a form over several runs. `labels` names the runs and serves
// only the note in the header; the values have been worked out before and are only converted here.
PlotContent formPlot(const FormValues& values, const std::vector<std::string>& labels) {
    const Form& form = values.form;
    PlotContent content;
    content.what = "plot file of the form " + form.id + ", the " + form.title + " at each receptor";
    std::string runs;
    for (const std::string& label : labels) runs += (runs.empty() ? "" : ", ") + label;
    switch (form.kind) {
        case FormKind::meanOfRankedDailyMaxima:
            content.averaging = "DMAX-" + std::to_string(form.hours) + "HR";
            content.rank = rankLabel(form.rank);
            break;
        case FormKind::highestOfRanked:
            content.averaging = std::to_string(form.hours) + "-HR";
            content.rank = rankLabel(form.rank);
            break;
        case FormKind::meanOfAnnualMeans:
            content.averaging = "ANNUAL";
            content.rank = "MEAN";
            break;
        case FormKind::meanOfPercentiles:
            // The percentile is taken over daily maxima, hence the DMAX label. The RANK column
            // shows it with a P, so the 98th percentile is P98 and cannot be mistaken for a rank.
            content.averaging = "DMAX-" + std::to_string(form.hours) + "HR";
            content.rank = "P" + std::to_string(form.percentile);
            break;
    }
    // Of the four kinds only this one takes its value from a single run, so only it can have a
    // date. A mean over runs belongs to no one hour.
    const bool highest = form.kind == FormKind::highestOfRanked;
    content.notes.push_back("Over the runs " + runs + (highest ? ": the highest of their values, DATE its hour in the "
                                                                 "run it comes from."
                                                               : ": the mean of their values, DATE 00000000 (no one "
                                                                 "hour)."));
    std::int32_t missing = 0;
    for (std::size_t r = 0; r < values.values.size(); ++r) {
        const bool present = values.present[r] != 0;
        if (!present) ++missing;
        content.values.push_back(present ? microgramsPerCubicMetre(values.values[r]) : 0.0f);
        std::string date = "00000000";
        if (present && highest) {
            // `fromYear` says which run gave the highest value, and the date is then read from
            // that run at the same receptor. It is used as an index only after `present` has been
            // tested.
            const FormYear& year = values.years[static_cast<std::size_t>(values.fromYear[r])];
            date = plotDate(year.when[r]);
        }
        content.dates.push_back(date);
    }
    if (missing > 0)
        content.notes.push_back(fmt::format("{} receptors have no value of the form (a run has fewer periods than its "
                                            "rank): value 0, date 00000000.",
                                            missing));
    return content;
}

// Reads `points`, `content.values` and `content.dates` up to the site's receptor count without
// checking their lengths, so each needs at least that many entries.
void writePlotFile(std::ostream& out, const RunDescription& run, const model::Site& site,
                   const std::vector<XY>& points, const PlotContent& content) {
    const std::int32_t receptors = site.receptors.receptorCount;
    out << "* kobu-results " << common::suiteVersion << ": " << content.what << "\n";
    out << "* Run: deck " << run.deck << ", concentration file " << run.concentrations;
    if (!run.meteorology.empty()) out << ", hourly meteorological file " << run.meteorology;
    out << "\n";
    out << "* Site: pollutant " << pollutantName(site) << ", " << site.stacks.stackCount
        << " stacks, " << receptors << " receptors; X and Y in " << run.crs << "\n";
    out << "* Values in micrograms per cubic metre (ug/m**3); the concentration file holds g/m**3.\n";
    out << "* ZHILL is the receptor's hill height scale: the model has none but the ground, so it is ZELEV.\n";
    if (!content.dated)
        out << "* DATE is the case-hour the period ends at, counted from the first record (no meteorological file).\n";
    else
        out << "* DATE is YYMMDDHH, the hour the period ends at (hours 01 to 24).\n";
    for (const std::string& note : content.notes) out << "* " << note << "\n";
    // The widths are repeated in three places, the two header lines and the data rows, and have to
    // be changed together. The "* " here takes the place of the two blanks that begin a row, which
    // keeps the columns in line.
    out << fmt::format("* {:>14} {:>14} {:>14} {:>9} {:>9} {:>9} {:>10} {:>9} {:>6} {:>9} {:>9}\n", "X", "Y",
                       "AVERAGE CONC", "ZELEV", "ZHILL", "ZFLAG", "AVE", "GRP", "RANK", "NET ID", "DATE(CONC)");
    out << fmt::format("* {:>14} {:>14} {:>14} {:>9} {:>9} {:>9} {:>10} {:>9} {:>6} {:>9} {:>9}\n", "______________",
                       "______________", "______________", "_________", "_________", "_________", "__________",
                       "_________", "______", "_________", "_________");
    for (std::int32_t r = 0; r < receptors; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const XY& at = points[i];
        const auto ground = static_cast<double>(site.receptors.receptorHeight[i]);
        // The widths are minimums: a longer text is not cut but pushes the rest of its row to the
        // right. The longest usual labels, such as "24-HR-RUN" with 9 characters, fit in the 10 of
        // AVE. With five decimals, a value below 0.000005 ug/m3 prints as 0.00000.
        out << fmt::format("  {:14.2f} {:14.2f} {:14.5f} {:9.2f} {:9.2f} {:9.2f} {:>10} {:>9} {:>6} {:>9} {:>9}\n",
                           at.x, at.y, content.values[i], ground, ground, 0.0, content.averaging,
                           content.group, content.rank, "POINTS", content.dates[i]);
    }
}

void writePlotFile(std::ostream& out, const RunDescription& run, const model::Site& site,
                   const std::vector<XY>& points, const DesignValues& values, std::size_t seriesIndex,
                   std::int32_t rank, const Timeline& timeline) {
    writePlotFile(out, run, site, points, seriesPlot(site, values, seriesIndex, rank, timeline));
}

}  // namespace results
