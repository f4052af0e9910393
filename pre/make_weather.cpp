/*
 * Turns the command line into weather settings and has the generator write the file. Parsing
 * reports a problem by throwing BadArguments, which the entry function turns into status 2 with
 * the usage, while failures during writing become status 1. Checks and defaults that depend on the
 * year wait until all arguments are read, so the options may come in any order.
 */
#include "pre/make_weather.hpp"

#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>

#include "common/errors.hpp"
#include "pre/weather_generator.hpp"

namespace pre {

namespace {

// The usage text repeats this limit and has to change with it.
constexpr std::int32_t mostDays = 99999;

constexpr const char* usage =
    "usage: make-weather OUTPUT [--year YY] [--days N] [--seed S] [--start-day D]\n"
    "\n"
    "Writes a day-record weather file for prekobu (its file 2): a header record and\n"
    "one record per day of synthetic hourly weather with daily and seasonal cycles.\n"
    "The same options always give the same bytes.\n"
    "\n"
    "  OUTPUT         the file to write (replaced when it exists)\n"
    "  --year YY      year of the century of the first day, 0 to 99 (default 89)\n"
    "  --days N       number of days, 0 to 99999 (default a whole year: 366 days\n"
    "                 when YY is divisible by 4, 365 otherwise); the days run on\n"
    "                 into the next year when needed\n"
    "  --seed S       seed of the generator, 0 to 18446744073709551615 (default 1)\n"
    "  --start-day D  day of the year of the first day, 1 to 365, or 366 when YY\n"
    "                 is divisible by 4 (default 1)\n"
    "  --help         show this text\n";

struct Options {
    std::string output;
    std::int32_t year = 89;
    // Empty until --days is given, because the default length depends on the year, which may be
    // set by a later argument.
    std::optional<std::int32_t> days;
    std::int32_t startDay = 1;
    std::uint64_t seed = 1;
};

// The whole text must be the number: "12x" stops early and is refused, as are a leading space or
// plus sign and a value too large for the type. An unsigned type also refuses "-1".
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Thrown for a mistake on the command line. It is not a std::exception, so only a handler that
// names it will catch it.
struct BadArguments {
    std::string problem;
};

std::int32_t integerOption(std::string_view name, std::string_view text, std::int32_t lowest,
                           std::int32_t highest) {
    const auto value = parseNumber<std::int32_t>(text);
    if (!value || *value < lowest || *value > highest)
        throw BadArguments{std::string(name) + " must be a whole number from " + std::to_string(lowest) +
                           " to " + std::to_string(highest) + ", not \"" + std::string(text) + "\""};
    return *value;
}

// Goes through the arguments once, from left to right. A repeated option keeps its last value, but
// a second output name is an error.
Options parseOptions(std::span<const std::string> arguments, bool& help) {
    Options options;
    bool haveOutput = false;
    help = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
            // Help returns at once, so later arguments go unchecked and the output name may be
            // absent; a mistake before it is still reported.
            return options;
        }
        // A lone "-" is too short to be an option and is taken as the output name.
        if (argument.size() > 1 && argument.front() == '-') {
            std::string_view name = argument;
            std::optional<std::string_view> value;
            // "--days=10" splits into "--days" and "10". "--days=" gives an empty value, which the
            // number check refuses, rather than taking the next argument.
            if (const auto equals = argument.find('='); equals != std::string_view::npos) {
                name = argument.substr(0, equals);
                value = argument.substr(equals + 1);
            }
            if (name != "--year" && name != "--days" && name != "--seed" && name != "--start-day")
                throw BadArguments{"unknown option " + std::string(name)};
            if (!value) {
                if (i + 1 == arguments.size()) throw BadArguments{std::string(name) + " needs a value"};
                // The next argument is taken whatever it looks like, so "--year --help" fails as a
                // bad number instead of showing the help.
                value = arguments[++i];
            }
            if (name == "--year") {
                options.year = integerOption(name, *value, 0, 99);
            } else if (name == "--days") {
                options.days = integerOption(name, *value, 0, mostDays);
            } else if (name == "--start-day") {
                // 366 is let through for now; the check after the loop knows the final year.
                options.startDay = integerOption(name, *value, 1, 366);
            } else {
                const auto seed = parseNumber<std::uint64_t>(*value);
                if (!seed)
                    throw BadArguments{"--seed must be a whole number from 0 to 18446744073709551615, not \"" +
                                       std::string(*value) + "\""};
                options.seed = *seed;
            }
            continue;
        }
        if (haveOutput) throw BadArguments{"more than one output file given (" + std::string(argument) + ")"};
        if (argument.empty()) throw BadArguments{"the output file name is empty"};
        options.output = argument;
        haveOutput = true;
    }
    if (!haveOutput) throw BadArguments{"no output file given"};
    // With year 89, which has 365 days, day 366 is refused; with year 88 it is accepted.
    if (options.startDay > daysInYear(options.year))
        throw BadArguments{"--start-day " + std::to_string(options.startDay) + " is beyond the last day of year " +
                           std::to_string(options.year)};
    return options;
}

}  // namespace

int runMakeWeather(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
    Options options;
    try {
        bool help = false;
        options = parseOptions(arguments, help);
        if (help) {
            out << usage;
            return 0;
        }
    } catch (const BadArguments& bad) {
        err << "make-weather: " << bad.problem << "\n\n" << usage;
        return 2;
    }

    WeatherSettings settings;
    settings.year = options.year;
    settings.startDay = options.startDay;
    // An explicit 0 is kept and gives a file without days. The default is the length of the first
    // year even when the start day is later, so the records then run into the next year.
    settings.days = options.days.value_or(daysInYear(options.year));
    settings.seed = options.seed;
    try {
        // Write failures are caught ahead of the general handler so that the message names the
        // output path; other errors, such as a file that cannot be opened, show their own text.
        writeWeatherFile(options.output, settings);
    } catch (const common::RuntimeError&) {
        err << "make-weather: write error on " << options.output << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << "make-weather: " << error.what() << "\n";
        return 1;
    }
    out << "make-weather: wrote " << settings.days << " day records to " << options.output << " (year "
        << settings.year << ", from day " << settings.startDay << ", seed " << settings.seed << ")\n";
    return 0;
}

}  // namespace pre
