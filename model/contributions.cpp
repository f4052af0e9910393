#include "model/contributions.hpp"

#include <algorithm>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <streambuf>
#include <utility>

#include "common/diagnostics.hpp"
#include "common/input_error.hpp"
#include "common/null_stream.hpp"
#include "common/program.hpp"
#include "model/driver.hpp"
#include "model/evaluation.hpp"
#include "model/hour_writer.hpp"
#include "model/hourly.hpp"
#include "model/hourly_loop.hpp"
#include "model/run.hpp"

namespace model {

std::string ContributionsError::diagnostic(std::string_view program) const {
    return common::formatDiagnostic(program, common::Severity::error, at, at.fileName);
}

namespace {


// The deck `deckPath` that cannot be opened: a run-time error, as kobu's.
ContributionsError deckNotOpened(const std::string& deckPath) {
    ContributionsError error;
    error.kind = ContributionsError::Kind::runTime;
    error.at = common::atFile(5, deckPath);
    error.at.message = "cannot open the input deck";
    return error;
}

// An error that no file is at fault for.
ContributionsError noFileError(std::string message) {
    ContributionsError error;
    error.at = common::atFile(0);
    error.at.message = std::move(message);
    return error;
}

// An hour asked for below 1, where case-hours start.
std::optional<ContributionsError> hourBeforeTheFirst(std::span<const std::int32_t> caseHours) {
    for (const std::int32_t hour : caseHours)
        if (hour < 1)
            return noFileError("case-hour " + std::to_string(hour) + " was asked for, but case-hours are counted from 1");
    return std::nullopt;
}

// The stack's code as the deck gives it, without the blanks that fill its
// four columns.
std::string codeOf(const std::string& field) {
    const std::size_t end = field.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

// The hours asked for, each once and in order, and for each the places it
// takes in the result.
struct AskedHours {
    std::vector<std::int32_t> hours;
    std::vector<std::vector<std::size_t>> places;
};

AskedHours askedHours(std::span<const std::int32_t> caseHours) {
    std::vector<std::pair<std::int32_t, std::size_t>> byHour;
    for (std::size_t k = 0; k < caseHours.size(); ++k) byHour.emplace_back(caseHours[k], k);
    std::sort(byHour.begin(), byHour.end());
    AskedHours asked;
    for (const auto& [hour, place] : byHour) {
        if (asked.hours.empty() || asked.hours.back() != hour) {
            asked.hours.push_back(hour);
            asked.places.emplace_back();
        }
        asked.places.back().push_back(place);
    }
    return asked;
}

// The EXECUTE section of the resolved hours: the hourly files read and
// resolved case-hour by case-hour up to `lastHour`, as kobu reads them.  A
// fatal error of the hourly input stops the program as in kobu, with its
// message.
void readHours(ModelRun& run, const HourlyFiles& files, std::int32_t lastHour, ResolvedHours& out,
               std::optional<ContributionsError>& failed) {
    const Site& site = run.site;
    const HourlyWeather executeCard = readExecuteDataCard(run);
    if (lastHour < 1) return;
    if (site.parameters.hourlyEmissions == 1 && files.emissions.empty()) {
        failed = noFileError("the deck reads the hourly emissions file (PR024 1), but none was given");
        return;
    }
    HourReader reader(run.files(), site.parameters, site.stacks, executeCard);
    HourInput hour;
    HourInputError error;
    while (out.hourCount() < lastHour) {
        switch (reader.next(hour, error)) {
            case HourReader::Outcome::endOfData: return;
            case HourReader::Outcome::inputError: stopOnInputError(run.listing(), hour, error);
            case HourReader::Outcome::hour: break;
        }
        out.stamps.push_back(hour.stamp);
        out.weather.push_back(hour.weather);
        out.emissions.push_back(hour.emissions);
    }
}

// A run-time error as a diagnostic's location, as the program end gives it:
// where it happened when the record layer knows, otherwise its message alone.
common::InputError runTimeErrorAt(const common::RuntimeError& error) {
    if (error.where()) return *error.where();
    common::InputError at = common::atFile(0);
    at.message = error.what();
    return at;
}

}  // namespace

ResolvedHoursResult resolveHours(std::istream& deck, const std::string& deckName, const HourlyFiles& files,
                                 std::int32_t lastHour) {
    // The program frame kobu runs in: the deck, the hourly files bound in the
    // order of first use, no console to answer a prompt, the listing
    // discarded.
    common::NullStream listing;
    std::istringstream noConsole;
    std::vector<std::string> arguments{files.meteorological};
    if (!files.emissions.empty()) arguments.push_back(files.emissions);
    common::ProgramIo io{deck, listing, noConsole, std::move(arguments)};
    common::Program program(io);
    ModelRun run(program);

    ResolvedHours out;
    std::optional<ContributionsError> failed;
    bool executed = false;
    try {
        runModelDeck(run, [&](ModelRun& r) {
            executed = true;
            readHours(r, files, lastHour, out, failed);
        });
    } catch (const common::ProgramStop& stop) {
        if (stop.inputError) failed = ContributionsError{ContributionsError::Kind::fatalInput, *stop.inputError};
    } catch (const common::RuntimeError& error) {
        failed = ContributionsError{ContributionsError::Kind::runTime, runTimeErrorAt(error)};
    } catch (const std::bad_alloc&) {
        failed = noFileError("out of memory");
        failed->kind = ContributionsError::Kind::runTime;
    }
    // Only files read are open: closing them cannot fail.
    try {
        program.files().closeAll();
    } catch (const common::RuntimeError&) {
    }
    // A deck ended by END before any EXECUTE card runs no hours at all.
    if (!failed && !executed && lastHour >= 1)
        failed = noFileError("case-hour " + std::to_string(lastHour) +
                             " was asked for, but the deck has no EXECUTE section");
    if (failed) {
        common::InputError& at = failed->at;
        if (at.fileName.empty() && at.unit == program.deck().unit()) at.fileName = deckName;
        else if (at.fileName.empty() && at.unit != 0) at.fileName = program.files().nameOf(at.unit);
        return *std::move(failed);
    }
    out.site = run.site;
    for (std::int32_t s = 0; s < run.site.stacks.stackCount; ++s)
        out.stackCodes.push_back(codeOf(run.site.stacks.codeName[static_cast<std::size_t>(s)]));
    return out;
}

ResolvedHoursResult resolveHours(const std::string& deckPath, const HourlyFiles& files, std::int32_t lastHour) {
    std::ifstream deck(deckPath, std::ios::binary);
    if (!deck) return deckNotOpened(deckPath);
    return resolveHours(deck, deckPath, files, lastHour);
}

ContributionsResult stackContributions(const ResolvedHours& hours, std::span<const std::int32_t> caseHours) {
    if (auto error = hourBeforeTheFirst(caseHours)) return *std::move(error);
    // The first hour asked for that the files do not hold.
    std::int32_t beyond = 0;
    for (const std::int32_t hour : caseHours)
        if (hour > hours.hourCount() && (beyond == 0 || hour < beyond)) beyond = hour;
    if (beyond > 0)
        return noFileError("case-hour " + std::to_string(beyond) + " was asked for, but the hourly files hold " +
                           std::to_string(hours.hourCount()) + " case-hours");
    const Site& site = hours.site;
    StackContributions out;
    out.stackCodes = hours.stackCodes;
    out.stackCount = site.stacks.stackCount;
    out.receptorCount = site.receptors.receptorCount;
    out.caseHours.assign(caseHours.begin(), caseHours.end());
    const std::size_t tableSize = out.tableSize();
    out.values.assign(out.caseHours.size() * tableSize, 0.0f);
    out.stamps.assign(out.caseHours.size(), {});
    const AskedHours asked = askedHours(caseHours);
    HourWorker worker;
    HourResult result;
    for (std::size_t n = 0; n < asked.hours.size(); ++n) {
        const auto k = static_cast<std::size_t>(asked.hours[n] - 1);
        const std::vector<std::size_t>& places = asked.places[n];
        float* const first = out.values.data() + places.front() * tableSize;
        evaluateHourByStack(hours.weather[k], hours.emissions[k], site, worker, result,
                            std::span<float>(first, tableSize));
        for (const std::size_t place : places) {
            out.stamps[place] = hours.stamps[k];
            if (place != places.front()) std::copy_n(first, tableSize, out.values.data() + place * tableSize);
        }
    }
    return out;
}

ContributionsResult stackContributions(std::istream& deck, const std::string& deckName, const HourlyFiles& files,
                                       std::span<const std::int32_t> caseHours) {
    if (auto error = hourBeforeTheFirst(caseHours)) return *std::move(error);
    const std::int32_t last = caseHours.empty() ? 0 : *std::max_element(caseHours.begin(), caseHours.end());
    ResolvedHoursResult hours = resolveHours(deck, deckName, files, last);
    if (auto* error = std::get_if<ContributionsError>(&hours)) return *std::move(error);
    return stackContributions(std::get<ResolvedHours>(hours), caseHours);
}

ContributionsResult stackContributions(const std::string& deckPath, const HourlyFiles& files,
                                       std::span<const std::int32_t> caseHours) {
    std::ifstream deck(deckPath, std::ios::binary);
    if (!deck) return deckNotOpened(deckPath);
    return stackContributions(deck, deckPath, files, caseHours);
}

}  // namespace model
