/*
 * Draws a receptor's time series, a wind rose and a stability bar chart as SVG markup. The time
 * series scales its own values to a plot box, while the other two first have the record headers
 * counted into shares by windShares and stabilityShares and then draw those. Shapes are painted in
 * call order, so grid lines come before data, and marks and labels after it. The functions keep no
 * state between calls.
 */
#include "results/charts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "results/site_geometry.hpp"
#include "tools/number_text.hpp"
#include "tools/svg.hpp"

namespace results {

namespace html = tools::html;
namespace svg = tools::svg;
using namespace tools::html::literals;

namespace {

double roundUp125(double value) { return tools::roundUp(value, tools::chartSteps); }

std::string percent(double share) { return tools::percentText(share); }

}  // namespace

// The values and the timeline must match record for record: the horizontal scale comes from the
// number of values, but the ticks and the date of the peak come from the timeline.
html::Markup timeSeriesChart(const std::vector<double>& values, const Timeline& timeline,
                            std::optional<float> threshold, const std::string& label) {
    const double width = 1000, height = 300;
    const svg::Box plot{70, 20, 980, 250};
    svg::Document chart(width, height, "time-series", label);
    // Returns before the searches below, whose results could not be dereferenced for an empty
    // series.
    if (values.empty()) return chart.markup();
    // The first of several equal highest values is taken, so the mark stands at the earliest.
    const auto highestAt = static_cast<std::size_t>(std::max_element(values.begin(), values.end()) - values.begin());
    // The axis from 0, or from below the lowest value where values are
    // negative (a file of differences written by SEQADD), to above the
    // highest; 0 to 1 when every value is 0.
    double top = std::max(values[highestAt], 0.0);
    // The threshold can raise the top, which keeps its dashed line inside the plot even when all
    // values lie far below it.
    if (threshold) top = std::max(top, static_cast<double>(*threshold));
    top = top * 1.05;
    double bottom = std::min(*std::min_element(values.begin(), values.end()), 0.0) * 1.05;
    if (!(top > bottom)) top = 1.0;
    const double n = static_cast<double>(values.size());
    // Each record sits in the middle of its slot: with 4 values on the 910 wide plot, record 0 is
    // at 70 + 0.5 / 4 * 910 = 183.75.
    const auto xOf = [&](double record) { return plot.minX + (record + 0.5) / n * plot.width(); };
    // top and bottom are captured by reference and are still rounded outwards below, so this may
    // only be called once both are final.
    const auto yOf = [&](double value) { return plot.maxY - (value - bottom) / (top - bottom) * plot.height(); };

    // Value ticks at a round step.
    const double step = roundUp125(top / 5.0 - bottom / 5.0);
    // The range is widened to whole steps: with a step of 10, a top of 45.15 becomes 50. The 1e-9
    // keeps a top that is already a multiple, but for rounding error, from gaining an extra step.
    top = std::ceil(top / step - 1e-9) * step;
    bottom = std::floor(bottom / step + 1e-9) * step;
    // The small margin lets a positive top tick be drawn even if the summed steps land slightly
    // above it.
    for (double value = bottom; value <= top * (1.0 + 1e-9); value += step) {
        if (std::abs(value) < step * 1e-9) value = 0.0;  // 0 itself, whatever the steps below it summed to
        const double y = yOf(value);
        chart.line({plot.minX, y}, {plot.maxX, y}, svg::gridLine, 0.7);
        chart.text({plot.minX - 8, y + 4}, tools::compact(value, 4), 11, "end", svg::mutedInk);
    }
    const XY captionAt{18, (plot.minY + plot.maxY) / 2.0};
    chart.text(captionAt, "\u00b5g/m\u00b3", 12, "middle", svg::mutedInk,
               html::format("transform=\"rotate(-90 {} {})\"", svg::number(captionAt.x), svg::number(captionAt.y)));

    // Time ticks: the first record of each month with dates, of every
    // hundredth or thousandth hour without.
    std::int32_t lastMonth = -1;
    const std::int32_t records = timeline.records();
    // For example, 8760 records are ticked every 1000 case-hours, 720 every 100 and 48 every 24.
    const std::int32_t hourStep = records > 2400 ? 1000 : records > 240 ? 100 : 24;
    for (std::int32_t k = 0; k < records; ++k) {
        std::string tick;
        if (timeline.isDated()) {
            const CalendarDate date = calendarDate(timeline.clock(k));
            // A record whose date is not valid is passed over and leaves lastMonth as it was, so
            // it cannot cause a second tick for the same month.
            if (date.valid && date.month != lastMonth) {
                static constexpr std::array<const char*, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
                tick = names[static_cast<std::size_t>(date.month - 1)];
                lastMonth = date.month;
            }
        } else if (timeline.at(k).caseHour % hourStep == 0) {
            tick = std::to_string(timeline.at(k).caseHour);
        }
        if (tick.empty()) continue;
        const double x = xOf(static_cast<double>(k));
        chart.line({x, plot.maxY}, {x, plot.maxY + 5}, svg::mutedInk, 1);
        chart.text({x + 3, plot.maxY + 17}, tick, 11, "start", svg::mutedInk);
    }
    chart.text({(plot.minX + plot.maxX) / 2.0, plot.maxY + 40},
               timeline.isDated() ? "hour ending (months of the meteorological file)" : "case-hour", 12, "middle",
               svg::mutedInk);

    // The values: one column of the plot per pixel, its lowest and highest.
    const auto columns = static_cast<std::size_t>(plot.width());
    std::string upper, lower;
    // Up to 910 values are joined point by point; above that, several records share a pixel and an
    // envelope is drawn so that short peaks are not lost.
    if (values.size() <= columns) {
        for (std::size_t k = 0; k < values.size(); ++k)
            upper += (k == 0 ? "M" : "L") + svg::number(xOf(static_cast<double>(k))) + " " + svg::number(yOf(values[k]));
        chart.path(upper, "none", svg::accent, 1.2, "stroke-linejoin=\"round\""_html);
    } else {
        std::vector<XY> high, low;
        for (std::size_t c = 0; c < columns; ++c) {
            // Multiplying before dividing makes the ranges meet without gaps or overlap: with 8760
            // values, column 0 takes records 0 to 8 and column 1 takes 9 to 18.
            const std::size_t from = c * values.size() / columns;
            const std::size_t to = std::max(from + 1, (c + 1) * values.size() / columns);
            const auto [lo, hi] = std::minmax_element(values.begin() + static_cast<std::ptrdiff_t>(from),
                                                      values.begin() + static_cast<std::ptrdiff_t>(to));
            const double x = plot.minX + static_cast<double>(c) + 0.5;
            high.push_back({x, yOf(*hi)});
            low.push_back({x, yOf(*lo)});
        }
        std::string data;
        for (std::size_t c = 0; c < high.size(); ++c)
            data += (c == 0 ? "M" : "L") + svg::number(high[c].x) + " " + svg::number(high[c].y);
        // The highs run left to right and the lows back from right to left, so that closing the
        // path encloses the band between them. The test before the decrement lets the unsigned
        // index stop after 0.
        for (std::size_t c = low.size(); c-- > 0;) data += "L" + svg::number(low[c].x) + " " + svg::number(low[c].y);
        data += "Z";
        chart.path(data, svg::accent, svg::accent, 0.8, "fill-opacity=\"0.85\" stroke-linejoin=\"round\""_html);
    }
    if (threshold) {
        const double y = yOf(static_cast<double>(*threshold));
        chart.line({plot.minX, y}, {plot.maxX, y}, "#c0392b", 1.2, "stroke-dasharray=\"6 4\""_html);
        chart.text({plot.minX + 6, y - 5},
                   "threshold " + tools::compact(static_cast<double>(*threshold), 4) + " \u00b5g/m\u00b3", 11,
                   "start", "#c0392b", "class=\"halo\""_html);
    }
    const XY peak{xOf(static_cast<double>(highestAt)), yOf(values[highestAt])};
    chart.circle(peak, 4.5, "none", "#c0392b", 1.8);
    // A peak in the last 30 percent of the width, beyond x = 707, has its label on the left so
    // that the text does not run off the chart.
    const bool right = peak.x > plot.minX + plot.width() * 0.7;
    // The lower limit on y keeps the label of a peak near the top edge inside the plot.
    chart.text({peak.x + (right ? -9 : 9), std::max(peak.y + 4, plot.minY + 12)},
               tools::significant(values[highestAt], 4) + " \u00b5g/m\u00b3, " +
                   dateText(timeline.at(static_cast<std::int32_t>(highestAt))),
               12, right ? "end" : "start", "#c0392b", "font-weight=\"bold\""_html);
    chart.rect(plot, "none", svg::ink, 1);
    return chart.markup();
}

WindShares windShares(const std::vector<common::ConcentrationHeader>& headers) {
    WindShares share{};
    for (const common::ConcentrationHeader& header : headers) {
        // The second fmod brings negative directions into 0 to 360 as well: -10 becomes 350, and
        // 360 becomes 0.
        const double direction = std::fmod(std::fmod(static_cast<double>(header.dir), 360.0) + 360.0, 360.0);
        // Adding half a sector centres the sectors on their directions, and the modulo closes the
        // circle: 350 gives 361.25 / 22.5, floor 16, which is sector 0, while 100 gives 4.
        const auto sector = static_cast<std::size_t>(std::floor((direction + 11.25) / 22.5)) % windSectors;
        std::size_t cls = 0;
        // The last lower bound not above the speed wins, so the bounds must ascend: a speed of 6
        // passes 1, 3 and 5 and lands in class 2.
        for (std::size_t c = 0; c < std::size(windSpeedClasses); ++c)
            if (header.spd >= windSpeedClasses[c]) cls = c;
        share[sector][cls] += 1.0;
    }
    // Dividing by 1 when there are no records leaves all shares at 0 instead of dividing 0 by 0.
    const double total = headers.empty() ? 1.0 : static_cast<double>(headers.size());
    for (auto& sector : share)
        for (double& value : sector) value /= total;
    return share;
}

StabilityShares stabilityShares(const std::vector<common::ConcentrationHeader>& headers) {
    StabilityShares shares;
    for (const common::ConcentrationHeader& header : headers) {
        // Records outside the six classes still count in the total, so the six shares and the
        // outside share together make 1.
        if (header.stab >= 1 && header.stab <= 6) shares.share[static_cast<std::size_t>(header.stab - 1)] += 1.0;
        else shares.outside += 1.0;
    }
    const double total = headers.empty() ? 1.0 : static_cast<double>(headers.size());
    for (double& value : shares.share) value /= total;
    shares.outside /= total;
    return shares;
}

html::Markup windRose(const std::vector<common::ConcentrationHeader>& headers) {
    constexpr std::size_t classes = std::size(windSpeedClasses);
    const WindShares share = windShares(headers);
    svg::Document rose(470, 420, "wind-rose", "Wind rose: share of records by wind direction and speed");
    // Colours are looked up by speed class, so a class added without a colour stops the build
    // here.
    static_assert(svg::windSpeedColours.size() == classes);
    const auto& colours = svg::windSpeedColours;
    std::vector<std::vector<double>> shares;
    for (const auto& sector : share) shares.emplace_back(sector.begin(), sector.end());
    svg::drawWindRose(rose, {185, 210}, 160, shares, colours, tools::chartSteps);
    double y = 60;
    rose.text({372, y}, "Wind speed", 12, "start", svg::ink, "font-weight=\"bold\""_html);
    y += 14;
    // The legend runs from the fastest class at the top down to the slowest.
    for (std::size_t c = classes; c-- > 0;) {
        // Speeds are whole numbers, so a class ends one below the next bound: bounds 3 and 5 give
        // 3–4 m/s. The last class has no upper bound.
        const std::string text = c + 1 < classes
                                     ? fmt::format("{}\u2013{} m/s", windSpeedClasses[c], windSpeedClasses[c + 1] - 1)
                                     : fmt::format("\u2265 {} m/s", windSpeedClasses[c]);
        rose.rect({372, y, 388, y + 12}, colours[c]);
        rose.text({394, y + 10}, text, 11);
        y += 18;
    }
    rose.text({372, y + 14}, "wind from", 11, "start", svg::mutedInk);
    rose.text({372, y + 28}, "the sector", 11, "start", svg::mutedInk);
    return rose.markup();
}

html::Markup stabilityChart(const std::vector<common::ConcentrationHeader>& headers) {
    const StabilityShares shares = stabilityShares(headers);
    const std::array<double, 6>& share = shares.share;
    double largest = 0.0;
    for (double value : share) largest = std::max(largest, value);
    // The tenth added above the largest share leaves room for the percentage written over the
    // tallest bar.
    const double top = roundUp125(largest * 1.1);
    svg::Document chart(470, 420, "stability", "Share of records by stability class");
    const svg::Box plot{60, 30, 450, 350};
    for (int k = 0; k <= 4; ++k) {
        const double value = top * k / 4.0;
        const double y = plot.maxY - value / top * plot.height();
        chart.line({plot.minX, y}, {plot.maxX, y}, svg::gridLine, 0.7);
        chart.text({plot.minX - 6, y + 4}, percent(value), 11, "end", svg::mutedInk);
    }
    static constexpr std::array<const char*, 6> names{"A", "B", "C", "D", "E", "F"};
    static constexpr std::array<const char*, 6> colours{"#d94801", "#f16913", "#fdae6b", "#9e9ac8", "#6a51a3",
                                                        "#3f007d"};
    const double slot = plot.width() / 6.0;
    for (std::size_t c = 0; c < 6; ++c) {
        const double x = plot.minX + slot * static_cast<double>(c);
        const double h = share[c] / top * plot.height();
        // A bar fills the middle 64 percent of its slot, 41.6 of 65 units, which leaves gaps
        // between neighbours.
        chart.rect({x + slot * 0.18, plot.maxY - h, x + slot * 0.82, plot.maxY}, colours[c]);
        chart.text({x + slot / 2.0, plot.maxY - h - 5}, percent(share[c]), 11, "middle");
        chart.text({x + slot / 2.0, plot.maxY + 17}, std::to_string(c + 1) + " (" + names[c] + ")", 12, "middle",
                   svg::ink, "font-weight=\"bold\""_html);
    }
    chart.line({plot.minX, plot.maxY}, {plot.maxX, plot.maxY}, svg::ink, 1);
    // The bars are shares of all records, so they fall short of 100 percent when some lie outside
    // the classes; this note accounts for the difference.
    if (shares.outside > 0.0)
        chart.text({plot.maxX, plot.minY - 12}, percent(shares.outside) + " of records outside classes 1 to 6", 11,
                   "end", svg::mutedInk);
    return chart.markup();
}

}  // namespace results
