// Each stack's contribution to the concentrations of chosen case-hours, for
// tools that tell which stacks make a design value without a run for each
// group of stacks.  The deck is read by the model's own section readers, the
// hourly files again from their first record through the model's HourReader
// (so that every missing value is replaced exactly as the run replaced it:
// a substitute is the previous good value, which depends on every hour
// before), and only the hours asked for are evaluated, by the model's own
// evaluation, keeping each stack's part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/errors.hpp"
#include "common/meteorological_record.hpp"
#include "model/hourly_weather.hpp"
#include "model/site_data.hpp"
#include "model/sources.hpp"

namespace model {

// The hourly files of a run, by name.
struct HourlyFiles {
    std::string meteorological;  // file 7
    // File 8, read only when the deck's PR024 is 1, and needed then.
    std::string emissions;
};

// Each stack's contribution at every receptor (g/m3, as the model holds
// the concentrations) in each case-hour asked for.
struct StackContributions {
    // The stacks' code names as the deck gives them (the A4 field without
    // its trailing blanks), in stack order.
    std::vector<std::string> stackCodes;
    std::int32_t stackCount = 0;
    std::int32_t receptorCount = 0;
    // The hours in the order they were asked for (an hour asked for twice
    // is there twice), each with its year, day and hour from the
    // meteorological file.
    std::vector<std::int32_t> caseHours;
    std::vector<common::HourStamp> stamps;
    // One table after another, one for each hour of `caseHours`: a row of
    // receptorCount values for each stack, in stack order, so that stack s
    // (from 1) at receptor r (from 1) of the k-th hour is
    // values[(k * stackCount + s - 1) * receptorCount + r - 1].  Summed over
    // the stacks in stack order, from 0, a table gives the hour's value of
    // the concentration file bit for bit.
    std::vector<float> values;

    std::size_t hourCount() const { return caseHours.size(); }
    std::size_t tableSize() const {
        return static_cast<std::size_t>(stackCount) * static_cast<std::size_t>(receptorCount);
    }
    // The table of the k-th hour (from 0).
    std::span<const float> table(std::size_t k) const {
        return std::span<const float>(values).subspan(k * tableSize(), tableSize());
    }
    // Stack s and receptor r counted from 1, as the deck numbers them.
    float at(std::size_t k, std::int32_t s, std::int32_t r) const {
        return table(k)[static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(receptorCount) +
                        static_cast<std::size_t>(r - 1)];
    }
};

// Why the contributions could not be had: the error kobu itself would have
// stopped with for the same deck and files, or an hour the files do not hold.
struct ContributionsError {
    enum class Kind {
        // A fatal input error of the deck or of the hourly files (kobu's
        // status 2), an hour asked for that the hourly files do not hold, or
        // an hourly emissions file that the deck needs and was not given.
        fatalInput,
        // A run-time error of the record layer (kobu's status 1): a file
        // that does not exist or cannot be read, a card the model has no
        // error path for.
        runTime,
    };
    Kind kind = Kind::fatalInput;
    // The message, in the model's words, and where: the file (`fileName`
    // set: the deck's name as given, or an hourly file's), the record and
    // the field; unit 0 and no file name when no file is at fault.
    common::InputError at;

    // The exit status kobu ends with for it: 2 or 1.
    int status() const { return kind == Kind::fatalInput ? 2 : 1; }
    // The diagnostic as the suite's programs write it on standard error,
    // headed by `program` (formatDiagnostic: location, card and caret).
    std::string diagnostic(std::string_view program) const;
};

using ContributionsResult = std::variant<StackContributions, ContributionsError>;

// A run's hours as the model resolves them, read once from their first
// record up to the last hour wanted: each case-hour's stamp, weather and
// stack values after the substitution of missing values, and the site, so
// that the contributions of any of those hours can then be evaluated apart,
// side by side, without reading the files again.
struct ResolvedHours {
    Site site;
    std::vector<std::string> stackCodes;
    // Case-hour k (from 1) at index k - 1.
    std::vector<common::HourStamp> stamps;
    std::vector<HourlyWeather> weather;
    std::vector<StackEmissions> emissions;

    std::int32_t hourCount() const { return static_cast<std::int32_t>(stamps.size()); }
};

using ResolvedHoursResult = std::variant<ResolvedHours, ContributionsError>;

// The hours of the run of `deck` over `files`, case-hours 1 to `lastHour`
// or to the end of the files when they hold fewer: the deck read up to its
// EXECUTE data card, the hourly files up to that hour, nothing beyond (so an
// error in a later hour, where kobu would stop, is not seen).  `deckName`
// names the deck in the error's location.
ResolvedHoursResult resolveHours(std::istream& deck, const std::string& deckName, const HourlyFiles& files,
                                 std::int32_t lastHour);
ResolvedHoursResult resolveHours(const std::string& deckPath, const HourlyFiles& files, std::int32_t lastHour);

// Each stack's contribution in the case-hours `caseHours` of `hours`
// (counted from 1; any order, repeats allowed; an hour beyond
// hours.hourCount() is an error naming the first such).  Reads only
// `hours`: calls may run side by side.
ContributionsResult stackContributions(const ResolvedHours& hours, std::span<const std::int32_t> caseHours);

// Each stack's contribution in the case-hours `caseHours` (counted from 1,
// as kobu numbers them; any order, repeats allowed) of the run of `deck`
// over `files`.  The deck is read up to its EXECUTE data card, and the hourly
// files up to the last hour asked for, nothing beyond; so an error in a
// later hour, where kobu would stop, is not seen.  `deckName` names the deck
// in the error's location.  Self-contained: calls may run side by side.
ContributionsResult stackContributions(std::istream& deck, const std::string& deckName, const HourlyFiles& files,
                                       std::span<const std::int32_t> caseHours);

// The same with the deck read from the file `deckPath` (named so in errors).
ContributionsResult stackContributions(const std::string& deckPath, const HourlyFiles& files,
                                       std::span<const std::int32_t> caseHours);

}  // namespace model
