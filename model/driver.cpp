#include "model/driver.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "common/card_check.hpp"
#include "common/input_error.hpp"
#include "model/parameter_echo.hpp"
#include "model/parameters_reader.hpp"
#include "model/receptors_reader.hpp"
#include "model/stacks_reader.hpp"
#include "model/terrain_reader.hpp"

namespace model {

void writeModelPageHeader(common::Listing& listing) {
    listing.write(R"~("1", "  KOBU   VERSION 3.2   LEVEL 861130", 28X, "PAGE", 1X, I3, /)~"_layout, listing.pageNumber());
}

namespace {

constexpr auto keywordCard = "A4"_layout;

// The sections read so far, as bits of a mask.
enum SectionsRead : unsigned { noSection = 0u, parametersRead = 1u, stacksRead = 2u, pointsRead = 4u };

// A section of the deck: the four columns of the keyword card that starts
// it, its reader, the sections that must have been read before it (and the
// message when one has not been), what it counts as once read, and whether
// it ends the run.  The section that ends the run, EXECUTE, is read by the
// caller's reader.
struct Section {
    std::string_view keyword;
    SectionReader read;
    unsigned needs = noSection;
    std::optional<common::LayoutFor<>> outOfOrder;
    unsigned counts = noSection;
    bool endsRun = false;
};

// The message of a section out of order, as a Section holds it.
constexpr std::optional<common::LayoutFor<>> outOfOrder(common::LayoutFor<> message) { return message; }

void readAndEchoParameters(ModelRun& run) {
    readParameters(run);
    echoParameters(run);
}

// A keyword card that names nothing, but would name a keyword in upper case
// or from column 1: the warning says so before the error.
void warnAboutKeywordCard(ModelRun& run, std::span<const std::string_view> keywordsAndEnds) {
    const common::TextInput& deck = run.deck();
    if (const auto hint = common::keywordHint(deck.lastRecord(), keywordsAndEnds)) {
        common::InputError at = common::atLastCard(deck);
        at.message = hint->text;
        at.field = hint->field;
        run.program.diagnostics().warning(at);
    }
}

[[noreturn]] void endOfRun(ModelRun& run) {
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

void runModelDeck(ModelRun& run, const ExecuteReader& execute) {
    common::Listing& listing = run.listing();
    listing.resetPages();
    listing.setPageHeader(writeModelPageHeader);

    listing.write(R"~("1", 21X, "KOBU3.2            (DATED 89226)", /)~"_layout);
    listing.startPage();

    // The sections, in the order the keyword hints take them.
    static constexpr std::array<Section, 5> sections{{
        {"PARA", readAndEchoParameters, noSection, std::nullopt, parametersRead},
        {"POIN", readPoints, parametersRead | stacksRead,
         outOfOrder(R"~(/, /, "  POINTS KEYWORD MUST FOLLOW PARAMETERS AND STACKS.")~"_layout), pointsRead},
        {"STAC", readStacks, parametersRead,
         outOfOrder(R"~(/, /, "  STACKS KEYWORD MUST FOLLOW PARAMETERS.")~"_layout), stacksRead},
        {"TERR", readTerrain, parametersRead | stacksRead | pointsRead,
         outOfOrder(R"~(/, /, "  TERRAIN KEYWORD MUST FOLLOW PARAMETERS, STACKS, ", "AND POINTS.")~"_layout)},
        {"EXEC", nullptr, parametersRead | stacksRead | pointsRead,
         outOfOrder(R"~(/, /, "  EXECUTE KEYWORD MUST FOLLOW PARAMETERS, STACKS, ", "AND POINTS.")~"_layout),
         noSection, true},
    }};
    // The keywords a keyword card may hold, the two special ones included.
    static constexpr std::array<std::string_view, 7> keywordsAndEnds{
        sections[0].keyword, sections[1].keyword, sections[2].keyword, sections[3].keyword, sections[4].keyword,
        "END ", "9999"};
    unsigned read = noSection;
    while (true) {
        // Only the keyword's four columns count: the rest of the card is free.
        const std::string keyword =
            run.deck().readRequired(keywordCard, -1, common::CardCheck::charactersOnly).text(0);
        if (keyword == "9999") continue;
        if (keyword == "END ") endOfRun(run);
        const auto section = std::find_if(sections.begin(), sections.end(),
                                          [&keyword](const Section& s) { return s.keyword == keyword; });
        if (section == sections.end()) {
            warnAboutKeywordCard(run, keywordsAndEnds);
            keywordError(run, R"~(" KEYWORD NOT AMONG THOSE EXPECTED: ", A4)~"_layout, keyword);
        }
        if ((read & section->needs) != section->needs) keywordError(run, *section->outOfOrder);
        if (section->endsRun) {
            execute(run);
            endOfRun(run);
        }
        section->read(run);
        read |= section->counts;
    }
}

}  // namespace model
