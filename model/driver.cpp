#include "model/driver.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "common/card_check.hpp"
#include "common/input_error.hpp"

namespace model {

void writeModelPageHeader(common::Listing& listing) {
    listing.write(R"~("1", "  KOBU   VERSION 3.2   LEVEL 861130", 28X, "PAGE", 1X, I3, /)~"_layout, listing.pageNumber());
}

namespace {

constexpr auto keywordCard = "A4"_layout;

// The keywords a keyword card may hold, the two special ones included.
constexpr std::array<std::string_view, 7> keywordsAndEnds{"PARA", "POIN", "STAC", "TERR", "EXEC", "END ", "9999"};

// A keyword card that names nothing, but would name a keyword in upper case
// or from column 1: the warning says so before the error.
void warnAboutKeywordCard(ModelRun& run) {
    const common::TextInput& deck = run.deck();
    if (const auto hint = common::keywordHint(deck.lastRecord(), keywordsAndEnds)) {
        common::InputError at = common::atLastCard(deck);
        at.message = hint->text;
        at.field = hint->field;
        run.program.diagnostics().warning(at);
    }
}

void endOfRun(ModelRun& run) {
    run.listing().startPage();
    common::stopProgram();
}

// A keyword not expected here, or a section out of order: the message, the
// final page header and the stop, with the keyword card at fault.
template <common::WritableValue... Args>
[[noreturn]] void keywordError(ModelRun& run, common::LayoutFor<std::type_identity_t<Args>...> message,
                               const Args&... args) {
    common::InputError error = common::atField(run.deck(), keywordCard, 0);
    error.message = common::writeMessage(run.listing(), message, args...);
    run.listing().startPage();
    common::stopProgram(std::move(error));
}

}  // namespace

void runModelDeck(ModelRun& run, const SectionReaders& readers) {
    common::Listing& listing = run.listing();
    listing.resetPages();
    listing.setPageHeader(writeModelPageHeader);
    bool parametersRead = false;
    bool stacksRead = false;
    bool pointsRead = false;

    listing.write(R"~("1", 21X, "KOBU3.2            (DATED 89226)", /)~"_layout);
    listing.startPage();

    static constexpr std::array<std::string_view, 5> keywords{"PARA", "POIN", "STAC", "TERR", "EXEC"};
    while (true) {
        // Only the keyword's four columns count: the rest of the card is free.
        const std::string keyword =
            run.deck().readRequired(keywordCard, -1, common::CardCheck::charactersOnly).text(0);
        if (keyword == "9999") continue;
        if (keyword == "END ") endOfRun(run);
        std::size_t position = 0;
        while (position < keywords.size() && keywords[position] != keyword) ++position;
        switch (position) {
            case 0:
                readers.readParameters(run);
                readers.echoParameters(run);
                parametersRead = true;
                break;
            case 1:
                if (!parametersRead || !stacksRead)
                    keywordError(run, R"~(/, /, "  POINTS KEYWORD MUST FOLLOW PARAMETERS AND STACKS.")~"_layout);
                readers.readPoints(run);
                pointsRead = true;
                break;
            case 2:
                if (!parametersRead) keywordError(run, R"~(/, /, "  STACKS KEYWORD MUST FOLLOW PARAMETERS.")~"_layout);
                readers.readStacks(run);
                stacksRead = true;
                break;
            case 3:
                if (!parametersRead || !stacksRead || !pointsRead)
                    keywordError(run,
                                 R"~(/, /, "  TERRAIN KEYWORD MUST FOLLOW PARAMETERS, STACKS, ", "AND POINTS.")~"_layout);
                readers.readTerrain(run);
                break;
            case 4:
                if (!parametersRead || !stacksRead || !pointsRead)
                    keywordError(run,
                                 R"~(/, /, "  EXECUTE KEYWORD MUST FOLLOW PARAMETERS, STACKS, ", "AND POINTS.")~"_layout);
                readers.runHourlyLoop(run);
                endOfRun(run);
                break;
            default:
                warnAboutKeywordCard(run);
                keywordError(run, R"~(" KEYWORD NOT AMONG THOSE EXPECTED: ", A4)~"_layout, keyword);
        }
    }
}

}  // namespace model
