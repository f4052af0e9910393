#include "model/site.hpp"

#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "common/program.hpp"
#include "model/driver.hpp"
#include "model/run.hpp"

namespace model {

namespace {

DeckError deckError(std::string deckName, const common::InputError& error) {
    return {std::move(deckName), error.message, error.line, error.endOfFile, error.card, error.field};
}

// A card the record reader could not take where the deck has no error path
// (the keyword card, the PR023 follow-up card): the model ends with a
// run-time error there.
DeckError deckError(std::string deckName, const common::RuntimeError& error, const std::istream& deck,
                    const common::TextInput& input) {
    DeckError result;
    result.deckName = std::move(deckName);
    result.message = error.text();
    // At the end of the deck the last line read found nothing; after an
    // unconvertible field the record at fault was read whole.
    result.endOfFile = deck.fail() && !deck.bad();
    result.line = input.recordNumber() + (result.endOfFile ? 1 : 0);
    if (!result.endOfFile) result.card = input.lastRecord();
    return result;
}

}  // namespace

SiteLoad loadSite(std::istream& deck, std::ostream& listingSink, std::string deckName) {
    std::istringstream noConsole;
    common::ProgramIo io{deck, listingSink, noConsole, {}};
    common::Program program(io);
    ModelRun run(program);
    std::optional<DeckError> failed;
    try {
        // The site ends where EXECUTE begins.
        runModelDeck(run, [](ModelRun&) {});
    } catch (const common::ProgramStop& stop) {
        if (stop.inputError) failed = deckError(std::move(deckName), *stop.inputError);
    } catch (const common::RuntimeError& error) {
        if (error.unit() != program.deck().unit()) throw;
        // Where the record reader says which record and field it could not
        // take, the error is told as the model tells it.
        if (error.where() && error.where()->line > 0)
            failed = deckError(std::move(deckName), *error.where());
        else
            failed = deckError(std::move(deckName), error, deck, program.deck());
    }
    program.listing().endLine();
    program.listing().flush();
    if (failed) return *std::move(failed);
    return std::move(run.site);
}

}  // namespace model
