/*
 * Builds the text of one HTML page from a prepared run; the caller gets a string and nothing is
 * written to disk here. metPage has pageData count the run once, appends headings, tables and
 * figures to one Markup body in reading order, and sets that body into the document frame last.
 * Each chart function fills its own svg::Document, in coordinates whose y grows downwards, and
 * returns it as markup. The tables take their numbers from run.counts and the charts from the
 * PageData, so their totals differ where a day lacks hours.
 */
#include "met/page.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numeric>

#include "common/command_line.hpp"
#include "met/page_data.hpp"
#include "tools/html.hpp"
#include "tools/number_text.hpp"
#include "tools/svg.hpp"
#include "tools/text.hpp"

namespace met {

namespace {

using namespace tools::html::literals;
using tools::XY;
using tools::html::Markup;
namespace html = tools::html;
namespace svg = tools::svg;

constexpr double pi = 3.14159265358979323846;

// The classes' colours, A (unstable) to F (stable), then the hours without
// a class.
constexpr std::array<const char*, 7> classColours{"#d7301f", "#fc8d59", "#fdcc8a", "#bdbdbd",
                                                  "#6baed6", "#08519c", "#ffffff"};
// In the same order as classColours and as the seven counts of a group in PageData: index 0 is
// class 1, index 6 the hours without a class.
constexpr std::array<const char*, 7> classNames{"A", "B", "C", "D", "E", "F", "none"};
// The rose pairs colours with speed classes by index, so a class added to roseSpeedClasses needs a
// colour too.
static_assert(svg::windSpeedColours.size() == roseSpeedClasses.size());
constexpr const auto& speedColours = svg::windSpeedColours;
constexpr std::array<const char*, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Goes into the page as an argument of the format call, not as part of the format string, so its
// braces are not taken for placeholders.
constexpr auto css = R"(
body { font-family: system-ui, sans-serif; color: #1f2933; margin: 24px; max-width: 1000px; }
h1 { font-size: 22px; color: #1d4e89; margin-bottom: 4px; }
h2 { font-size: 17px; color: #1d4e89; margin-top: 28px; }
p.lead { color: #52606d; margin-top: 0; }
table { border-collapse: collapse; font-size: 14px; }
td, th { padding: 3px 10px; border-bottom: 1px solid #d9dde3; text-align: left; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
figure { margin: 12px 0; }
figcaption { color: #52606d; font-size: 13px; }
.end-of-page { height: 8px; margin-top: 10px; background: #0b6e4f; }
)"_html;

// Takes a fraction, not a percentage: 0.125 becomes "12.5 %".
std::string percent(double share) { return tools::decimalText(100.0 * share, 1) + " %"; }

// A key of coloured swatches, one row per entry, its top left at `at`.
void drawKey(svg::Document& chart, XY at, std::string_view title, const std::vector<std::string>& labels,
             const std::vector<const char*>& colours) {
    // The title's baseline is at at.y and the first swatch starts 8 below it; each row then takes
    // 17, a swatch of 12 and a gap of 5. `colours` needs at least as many entries as `labels`,
    // since both are read by the same index.
    chart.text(at, title, 12, "start", svg::ink, "font-weight=\"bold\""_html);
    double y = at.y + 8;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        chart.rect({at.x, y, at.x + 14, y + 12}, colours[k], svg::mutedInk, 0.5);
        chart.text({at.x + 20, y + 10}, labels[k], 11);
        y += 17;
    }
}

// The wind rose: the share of the hours with a wind by the direction it
// comes from and by speed class, north at the top.
Markup windRose(const PageData& page) {
    // Calms belong to the total though they are in no sector, so the petals and the calms' share
    // together make 100 %. With 90 hours of wind and 10 calms, a count of 9 is a share of 0.09.
    // The lower bound of 1 avoids a division by zero in a run without any wind data.
    const double hours = std::max<double>(1.0, static_cast<double>(page.roseHours + page.calms));
    svg::Document rose(520, 420, "wind-rose", "Wind rose: share of hours by the direction the wind comes from and speed");
    std::vector<std::vector<double>> shares;
    for (const auto& sector : page.rose) {
        shares.emplace_back();
        for (const long count : sector) shares.back().push_back(static_cast<double>(count) / hours);
    }
    svg::drawWindRose(rose, {190, 210}, 160, shares, speedColours, tools::oneTwoFive);
    std::vector<std::string> labels;
    // Counts down so that the strongest wind heads the key: first "≥ 8 m/s", the open last class,
    // then "6–8 m/s" and so on to "0–2 m/s". The test comes before the decrement because the index
    // is unsigned and cannot go below 0.
    for (std::size_t c = roseSpeedClasses.size(); c-- > 0;)
        labels.push_back(c + 1 < roseSpeedClasses.size()
                             ? fmt::format("{:g}\u2013{:g} m/s", roseSpeedClasses[c], roseSpeedClasses[c + 1])
                             : fmt::format("\u2265 {:g} m/s", roseSpeedClasses[c]));
    // Reversed like the labels, so that each swatch keeps the colour its class has in the rose.
    std::vector<const char*> colours(speedColours.rbegin(), speedColours.rend());
    drawKey(rose, {390, 60}, "Wind speed", labels, colours);
    // Stands below the last row of the key: 5 is the number of speed classes and 17 the row height
    // in drawKey, which gives y = 169. A change to either has to be made here as well.
    rose.text({390, 60 + 8 + 17 * 5 + 16}, "calms: " + percent(static_cast<double>(page.calms) / hours), 11);
    return rose.markup();
}

// Stacked bars of the classes' shares, one bar per group (a month, an hour).
template <std::size_t Groups>
Markup classBars(const std::array<std::array<long, 7>, Groups>& counts, const std::vector<std::string>& groupLabels,
                 std::string_view id, std::string_view label, std::string_view axis) {
    // The plot is 624 wide whatever the number of groups: 24 hours get 26 each, 12 months 52 each.
    // The 150 to the right of it holds the key.
    const double left = 50, top = 20, barsWidth = 24.0 * 26.0, height = 220;
    svg::Document chart(left + barsWidth + 150, top + height + 50, id, label);
    const double step = barsWidth / static_cast<double>(Groups);
    // Tick 0 is the bottom line and tick 4 the top one, at 0 % and 100 %.
    for (int tick = 0; tick <= 4; ++tick) {
        const double y = top + height - height * tick / 4.0;
        chart.line({left, y}, {left + barsWidth, y}, svg::gridLine, 1);
        chart.text({left - 6, y + 4}, fmt::format("{} %", 25 * tick), 10, "end", svg::mutedInk);
    }
    for (std::size_t g = 0; g < Groups; ++g) {
        // Each bar is scaled to its own group's total, so it shows shares and not numbers of
        // hours: a month with few hours is as tall as a full one. A group without hours has a
        // total of 0 and gets its label but no bar.
        const double total = static_cast<double>(std::accumulate(counts[g].begin(), counts[g].end(), 0L));
        double base = top + height;
        // A bar takes the middle 70 % of its step, with 15 % free on either side.
        const double x = left + step * static_cast<double>(g) + step * 0.15;
        for (std::size_t k = 0; k < 7 && total > 0.0; ++k) {
            const double h = height * static_cast<double>(counts[g][k]) / total;
            if (h <= 0.0) continue;
            chart.rect({x, base - h, x + step * 0.7, base}, classColours[k], svg::mutedInk, 0.3);
            // The next class starts where this one ends, so class A lies at the bottom and the
            // hours without a class on top.
            base -= h;
        }
        chart.text({x + step * 0.35, top + height + 14}, groupLabels[g], 10, "middle", svg::mutedInk);
    }
    chart.text({left + barsWidth / 2.0, top + height + 34}, axis, 11, "middle", svg::mutedInk);
    std::vector<std::string> labels(classNames.begin(), classNames.end());
    drawKey(chart, {left + barsWidth + 20, top + 10}, "Class", labels,
            std::vector<const char*>(classColours.begin(), classColours.end()));
    return chart.markup();
}

// The lowest and highest rural mixing height of each day as a band.
Markup mixingChart(const PageData& page, std::int32_t daysInYear) {
    const double left = 60, top = 20, width = 730, height = 240;
    svg::Document chart(left + width + 20, top + height + 50, "mixing-heights",
                        "Mixing heights: the lowest and highest of each day over the year");
    float highest = 0.0f;
    // Stays 0 when no day has a height; the bounds of 1 and of one tick below then still give the
    // axis a length.
    for (const auto& day : page.mixing)
        if (day.highest) highest = std::max(highest, *day.highest);
    const double tick = tools::roundUp(std::max(1.0, static_cast<double>(highest)) / 4.0, tools::oneTwoFive);
    // The axis ends on a whole tick at or above the highest value: with a tick of 500 and a
    // highest of 1800, ceil(3.6) is 4 and the axis ends at 2000.
    const double outer = std::max(tick, std::ceil(highest / tick) * tick);
    // The small allowance keeps the top line when the repeated addition of `tick` has rounded
    // slightly above `outer`.
    for (double value = 0.0; value <= outer * (1.0 + 1e-9); value += tick) {
        const double y = top + height - height * value / outer;
        chart.line({left, y}, {left + width, y}, svg::gridLine, 1);
        chart.text({left - 6, y + 4}, tools::decimalText(value, 0), 10, "end", svg::mutedInk);
    }
    // Day 1 starts at the left edge, and the last day of the year starts one day's width before
    // the right edge.
    auto xOf = [&](double day) { return left + width * (day - 1.0) / static_cast<double>(daysInYear); };
    for (std::size_t m = 0; m < monthNames.size(); ++m) {
        // The labels divide the year into twelve equal parts and do not follow the calendar: in
        // 365 days "Mar" stands at day 61.8.
        const double x = xOf(1.0 + static_cast<double>(m) * static_cast<double>(daysInYear) / 12.0);
        chart.text({x + 4, top + height + 14}, monthNames[m], 10, "start", svg::mutedInk);
    }
    // Four fifths of a day's room, which leaves a gap between neighbours: 1.6 of the 2 units in a
    // year of 365 days.
    const double dayWidth = std::max(1.0, width / static_cast<double>(daysInYear) * 0.8);
    for (const auto& day : page.mixing) {
        // A day without heights leaves a gap in the band.
        if (!day.lowest || !day.highest) continue;
        const double x = xOf(day.day);
        const double y0 = top + height - height * *day.lowest / outer;
        const double y1 = top + height - height * *day.highest / outer;
        // The highest value has the smaller y and is the top edge. The bar is at least 1 unit
        // tall, so a day with one constant height still shows.
        chart.rect({x, y1, x + dayWidth, std::max(y0, y1 + 1.0)}, svg::accent);
    }
    chart.text({left + width / 2.0, top + height + 34}, "day of the year; the bar spans the day's hourly rural heights (m)",
               11, "middle", svg::mutedInk);
    return chart.markup();
}

Markup row(std::string_view key, const std::string& value) {
    return html::format("<tr><th>{}</th><td class=\"num\">{}</td></tr>\n", key, value);
}

}  // namespace

std::string metPage(const Preparation& run, const std::string& input, const std::string& output) {
    const PageData page = pageData(run);
    const RunCounts& c = run.counts;
    // File names as a page can show them (UTF-8).
    const std::string inputName = tools::displayText(std::filesystem::path(input).filename().string());
    const std::string outputName = tools::displayText(std::filesystem::path(output).filename().string());
    const Station& at = run.station;
    // The sign becomes a letter and the number is shown without it; 0 counts as north or east.
    // Latitude -33.9, longitude 151.2 and offset 10 give "33.900° S, 151.200° E, UTC+10".
    const std::string station =
        fmt::format("{:.3f}\u00b0 {}, {:.3f}\u00b0 {}, UTC{:+g}", std::fabs(at.latitude), at.latitude < 0.0 ? 'S' : 'N',
                    std::fabs(at.longitude), at.longitude < 0.0 ? 'W' : 'E', at.utcOffset);

    Markup body;
    body += html::format("<h1>Weather from {}</h1>\n", inputName);
    body += html::format("<p class=\"lead\">{} ({}), station {}; {} hours on {} days labelled as year {:02d} in {}.</p>\n",
                         inputName, formatName(run.format), station, c.hoursRead, c.days, run.year, outputName);
    body += "<h2>The run</h2>\n<table id=\"counts\">\n"_html;
    body += row("hours read", std::to_string(c.hoursRead));
    body += row("days written", std::to_string(c.days));
    body += row("hours absent within days", std::to_string(c.hoursAbsent));
    body += row("calms", std::to_string(c.calms));
    body += row("directions spread over 10\u00b0", c.spread ? "yes" : "no");
    body += row("missing wind direction", std::to_string(c.missingDirection));
    body += row("missing wind speed", std::to_string(c.missingSpeed));
    body += row("missing ambient temperature", std::to_string(c.missingTemperature));
    body += row("missing stability class", std::to_string(c.missingClass));
    body += row("missing mixing height", std::to_string(c.missingMixing));
    body += "</table>\n"_html;

    body += "<h2>Stability classes</h2>\n<table id=\"class-frequency\"><tr><th>class</th><th>hours</th><th>share</th></tr>\n"_html;
    // The shares refer to all 24 hours of each day written, absent hours included, so they add up
    // to less than 100 % when classes are missing. 12 hours of a class in 2 days are 12 / 48, or
    // 25.0 %.
    const double written = std::max(1.0, static_cast<double>(c.days * 24));
    for (std::size_t k = 0; k < 6; ++k)
        body += html::format("<tr><td>{} ({})</td><td class=\"num\">{}</td><td class=\"num\">{}</td></tr>\n", k + 1,
                             classNames[k], c.classes[k], percent(static_cast<double>(c.classes[k]) / written));
    body += "</table>\n"_html;

    std::vector<std::string> months(monthNames.begin(), monthNames.end());
    std::vector<std::string> hours;
    // Label h belongs to index h - 1 of classesByHour. classBars reads one label per group without
    // checking, so this list must have 24 entries and `months` 12.
    for (int h = 1; h <= 24; ++h) hours.push_back(std::to_string(h));
    body += html::format("<figure>{}<figcaption>The classes by month (the observations' own months).</figcaption></figure>\n",
                         classBars(page.classesByMonth, months, "classes-by-month",
                                   "Stability classes by month", "month"));
    body += html::format("<figure>{}<figcaption>The classes by hour of the day (the hour ending at that hour, local standard time).</figcaption></figure>\n",
                         classBars(page.classesByHour, hours, "classes-by-hour",
                                   "Stability classes by hour of the day", "hour of the day (LST)"));
    body += html::format("<h2>Wind</h2>\n<figure>{}<figcaption>The share of hours by the direction the wind comes from{} "
                         "and by speed; calms apart.</figcaption></figure>\n",
                         windRose(page), c.spread ? " (after the spread over 10\u00b0)" : "");
    // The length of the year follows the run's label and not the observations' own year, as the
    // day numbers do: label 24 gives 366 days, 23 gives 365. The two have to agree for the last
    // day to fall inside the plot.
    body += html::format("<h2>Mixing heights</h2>\n<figure>{}</figure>\n",
                         mixingChart(page, run.year % 4 == 0 ? 366 : 365));

    // The policy lets the browser load nothing and run no script. 'unsafe-inline' for styles is
    // needed because the style sheet is in the page itself; without it the browser would ignore
    // the style element.
    Markup document = html::format(
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<meta name=\"generator\" content=\"kobu-met {}\"><title>kobu-met: {}</title><style>{}</style></head>"
        "<body><main>\n{}<div class=\"end-of-page\" id=\"end-of-page\"></div>\n</main></body></html>\n",
        common::suiteVersion, inputName, Markup(css), body);
    return document.str();
}

}  // namespace met
