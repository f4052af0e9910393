// The model in-process: kobu.run, the kobu program itself (model::runModel)
// on the deck and hourly files with its listing and error stream in memory
// and its concentration file written into a stream of the module's, read
// back by the codec; and kobu.contributions, each stack's part of chosen
// hours (model::stackContributions).  Neither holds the GIL while the model
// works.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <variant>

#include "model/contributions.hpp"
#include "model/kobu.hpp"
#include "model/threads.hpp"
#include "python/concentration_files.hpp"
#include "python/sites.hpp"

namespace kobu_python {

namespace {

constexpr const char* program = "kobu";
constexpr int concentrationUnit = 9;

struct RunRequest {
    std::string deck;
    std::string met;
    std::optional<std::string> emissions;
    std::optional<int> threads;  // none: by KOBU_THREADS
};

struct RunOutcome {
    std::string listing;
    std::string errors;  // the program's error stream: its diagnostics and the run summary
    ConcentrationRecords records;
    results::Timeline timeline;
    model::Site site;
    std::vector<Diagnostic> warnings;
    std::optional<Diagnostic> error;  // what ended the run, when it did not end normally
};

// The error of a deck that reads the hourly emissions file given none, as
// the contributions call says it, before the model would ask for its name.
void checkEmissions(const RunRequest& request, const model::Site& site, std::vector<Diagnostic>& warnings) {
    const bool read = site.parameters.hourlyEmissions == 1;
    if (read && !request.emissions)
        throw Failure(fileDiagnostic(Diagnostic::Kind::input, program,
                                     "the deck reads the hourly emissions file (PR024 1), but none was given"));
    if (!read && request.emissions)
        warnings.push_back(fileDiagnostic(Diagnostic::Kind::warning, program,
                                          "the deck does not read an hourly emissions file (PR024 0): it is not read",
                                          *request.emissions));
}

RunOutcome runModel(const RunRequest& request, const std::atomic<bool>& interruption) {
    RunOutcome outcome;
    // The site first, for the receptors of the result and to tell a missing
    // emissions file; a deck with an error is left to the model to report.
    std::optional<model::Site> site;
    try {
        site = loadDeck(request.deck, program);
    } catch (const Failure& failure) {
        if (failure.diagnostic().kind == Diagnostic::Kind::runTime) throw;
    }
    if (site) checkEmissions(request, *site, outcome.warnings);

    std::ifstream deck(request.deck, std::ios::binary);
    std::ostringstream listing;
    std::ostringstream errors;
    std::stringstream records;
    std::istringstream noConsole;
    std::vector<std::string> arguments{request.met};
    if (request.emissions && site && site->parameters.hourlyEmissions == 1) arguments.push_back(*request.emissions);
    common::ProgramIo io{deck, listing, noConsole, std::move(arguments), &errors};
    io.program = program;
    if (request.threads) {
        io.threads = *request.threads;
    } else {
        const model::ThreadSetting threads = model::threadSetting(std::getenv("KOBU_THREADS"));
        if (!threads.warning.empty()) io.settingWarnings.push_back(threads.warning);
        io.threads = threads.threads;
    }
    io.outputStreams[concentrationUnit] = &records;
    io.interruption = &interruption;
    DiagnosticLog log(program, request.deck);
    io.observeDiagnostics = log.observer();

    // The hours of the meteorological file, which date the records, are
    // read beside the run.
    auto hours = std::async(std::launch::async, [&request] {
        return meteorologicalHours(request.met, std::nullopt, program);
    });
    const int status = model::runModel(io);

    const std::vector<Diagnostic> warnings = log.warnings();
    outcome.warnings.insert(outcome.warnings.end(), warnings.begin(), warnings.end());
    if (status != common::normalEnd || !site) {
        const auto kind = status == common::runTimeErrorStatus ? Diagnostic::Kind::runTime : Diagnostic::Kind::input;
        outcome.error = log.error(kind);
        if (!outcome.error) outcome.error = fileDiagnostic(kind, program, "kobu ended with status " + std::to_string(status));
        return outcome;
    }
    outcome.listing = listing.str();
    outcome.errors = errors.str();
    outcome.site = *site;
    common::UnformattedInput file(records, concentrationUnit);
    const auto bytes = static_cast<std::uintmax_t>(std::max<std::streamoff>(0, records.tellp()));
    outcome.records = decodeConcentrations(file, "<unit 9>", site->receptors.receptorCount, program, bytes);
    outcome.timeline = recordTimeline(outcome.records.records, 1, hours.get(), request.met, program);
    return outcome;
}

// The run on a thread of its own while this one, the caller's, waits with
// the GIL released and every 50 ms takes it to let Python handle its
// signals: a Ctrl-C (KeyboardInterrupt), or an exception raised by a signal
// handler, asks the run to end before its next hour and is raised once the
// run has ended.
RunOutcome runInterruptibly(RunRequest request) {
    std::atomic<bool> interruption = false;
    auto run = std::async(std::launch::async,
                          [&request, &interruption] { return runModel(request, interruption); });
    while (run.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        bool raised = false;
        {
            py::gil_scoped_acquire held;
            raised = PyErr_CheckSignals() != 0;
        }
        if (raised) {
            interruption = true;
            run.wait();
            py::gil_scoped_acquire held;
            throw py::error_already_set();
        }
    }
    return run.get();
}

py::dict contributionsOf(model::StackContributions&& c, const model::Site& site) {
    const auto hours = static_cast<py::ssize_t>(c.hourCount());
    py::list codes;
    for (const std::string& code : c.stackCodes) codes.append(text(code));
    std::vector<std::int32_t> year, day, hour;
    py::list dates;
    for (std::size_t k = 0; k < c.hourCount(); ++k) {
        year.push_back(c.stamps[k].year);
        day.push_back(c.stamps[k].day);
        hour.push_back(c.stamps[k].hour);
        dates.append(results::dateText(results::Moment{c.caseHours[k], true, c.stamps[k]}));
    }
    py::dict d;
    d["values"] = arrayOf(std::move(c.values), {hours, c.stackCount, c.receptorCount});
    d["case_hour"] = arrayOf(std::move(c.caseHours));
    d["year"] = arrayOf(std::move(year));
    d["day"] = arrayOf(std::move(day));
    d["hour"] = arrayOf(std::move(hour));
    d["date"] = dates;
    d["stack"] = codes;
    d["receptors"] = receptorsOf(site);
    return d;
}

}  // namespace

void defineModel(py::module_& module) {
    module.def(
        "run",
        [](const std::string& deck, const std::string& met, std::optional<std::string> emissions,
           std::optional<int> threads) {
            if (threads && (*threads < 1 || *threads > 1024))
                throw py::value_error("threads: a number of threads from 1 to 1024, or None for KOBU_THREADS");
            RunOutcome outcome;
            {
                py::gil_scoped_release free;
                outcome = runInterruptibly({deck, met, std::move(emissions), threads});
            }
            // The warnings of a run come before the error that ended it.
            warn(outcome.warnings);
            if (outcome.error) throw Failure(*outcome.error);
            py::dict d = timelineOf(outcome.timeline);
            putRecords(d, std::move(outcome.records));
            d["receptors"] = receptorsOf(outcome.site);
            d["listing"] = py::bytes(outcome.listing);
            d["errors"] = text(outcome.errors);
            return d;
        },
        py::arg("deck"), py::arg("met"), py::arg("emissions") = py::none(), py::arg("threads") = py::none());

    module.def(
        "contributions",
        [](const std::string& deck, const std::string& met, const std::vector<std::int32_t>& hours,
           std::optional<std::string> emissions) {
            model::ContributionsResult result;
            model::Site site;
            {
                py::gil_scoped_release free;
                result = model::stackContributions(deck, {met, emissions.value_or("")}, hours);
                if (std::holds_alternative<model::StackContributions>(result)) site = loadDeck(deck, program);
            }
            if (const auto* error = std::get_if<model::ContributionsError>(&result)) {
                const auto kind = error->kind == model::ContributionsError::Kind::fatalInput ? Diagnostic::Kind::input
                                                                                             : Diagnostic::Kind::runTime;
                throw Failure(diagnosticOf(kind, program, error->at, error->at.fileName));
            }
            return contributionsOf(std::get<model::StackContributions>(std::move(result)), site);
        },
        py::arg("deck"), py::arg("met"), py::arg("hours"), py::arg("emissions") = py::none());
}

}  // namespace kobu_python
