/*
 * Feeds decks of fixed-column cards to model::loadSite and checks what comes back: a Site with
 * parameters, stacks, receptors and terrain, or a DeckError that points at the card at fault.
 * Small builders lay out the cards, joined makes deck text of them, and load runs the loader on
 * it. Two tests cover good decks, and a parameterized one walks a table of faulty decks. The line
 * and column numbers in that table follow from the builders' layout and from the nine lines of
 * sections, so a change to either moves the expected values.
 */
#include "model/site.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "model/kobu.hpp"
#include "support/run_program.hpp"

namespace {

using model::DeckError;
using model::Site;
using model::SiteLoad;

// The last card gets its newline too, and an empty list gives an empty deck.
std::string joined(const std::vector<std::string>& cards) {
    std::string deck;
    for (const auto& card : cards) deck += card + "\n";
    return deck;
}

// Lets a deck be written as a chain of card lists. A bare braced list cannot be an operand of +,
// which is why the rows below spell out std::vector<std::string>{...}. The left operand is taken
// by value, so shared lists such as sections stay unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fields right-justified in `width` columns each.
std::string fields(const std::vector<std::string>& values, std::size_t width) {
    std::string text;
    // A value must fit its field: the subtraction is unsigned and would wrap for a longer one. In
    // a width of 10, "1.0" gets seven blanks before it.
    for (const auto& value : values) text += std::string(width - value.size(), ' ') + value;
    return text;
}

// Name in columns 1-5, fields of eight columns from column 9.
std::string parameterCard(const std::string& name, const std::vector<std::string>& values) {
    std::string text = name;
    // An empty name leaves eight blanks, which is how the continuation cards of PR008 and PR023
    // are made. Value n starts in column 8n + 1, so a fault in the third value is expected at
    // column 25.
    text.resize(8, ' ');
    return text + fields(values, 8);
}

// The prefix fills ten columns, so the values start in columns 11, 21, 31 and so on; the
// unreadable third value in the table below is expected at 31.
std::string stackCard(const std::vector<std::string>& values) { return "STK       " + fields(values, 10); }
// Three values end at column 40, and a name appended to the card starts in column 41.
std::string receptorCard(const std::vector<std::string>& values) { return "REC       " + fields(values, 10); }

// A direction card pair: the direction, contours 1-10, then contours 11-20.
std::vector<std::string> directionPair(const std::string& direction, const std::vector<std::string>& distances) {
    // The minimum keeps the end iterator inside a list of fewer than ten distances; the second
    // list is then empty and its card is ten blanks.
    const std::vector<std::string> first(distances.begin(), distances.begin() + std::min<std::size_t>(10, distances.size()));
    const std::vector<std::string> second(distances.begin() + static_cast<std::ptrdiff_t>(first.size()), distances.end());
    // Distances start in column 11 on both cards, seven columns each: contour 3 is at column 25 of
    // the first card, and contour 12 at column 18 of the second. The direction may have at most
    // three characters.
    return {std::string(3 - direction.size(), ' ') + direction + std::string(7, ' ') + fields(first, 7),
            std::string(10, ' ') + fields(second, 7)};
}

// Lines 1-9: PARAMETERS, STACKS (source card on line 4) and POINTS
// (receptor card on line 8), each closed by 9999.
const std::vector<std::string> sections{"PARA",
                                        "9999",
                                        "STAC",
                                        fields({"1.0", "2.0", "100.0"}, 10) + "SO2 ",
                                        stackCard({"50.0", "2.0", "10.0", "400.0", "100.0"}),
                                        "9999",
                                        "POIN",
                                        receptorCard({"1.5", "2.5", "300."}) + "HILL",
                                        "9999"};

// The listing is dropped, as the callers look at the result alone. The name given here is the one
// the error cases expect back in deckName.
SiteLoad load(const std::string& deck) {
    std::istringstream in(deck);
    std::ostringstream listing;
    return model::loadSite(in, listing, "test.deck");
}

TEST(Site, LoadsTheBundledExample) {
    const std::string deck = testing_support::readFile(std::string(KOBU_SOURCE_DIR) + "/examples/kobu.deck");
    // An empty text stops the test here, before it could show up as an error of the loader.
    ASSERT_FALSE(deck.empty());
    std::istringstream in(deck);
    std::ostringstream listing;
    const SiteLoad loaded = model::loadSite(in, listing, "kobu.deck");
    // The message after << is evaluated only when the assertion fails. That matters, because
    // std::get<DeckError> throws when the variant holds a Site.
    ASSERT_TRUE(std::holds_alternative<Site>(loaded)) << std::get<DeckError>(loaded).message;
    // A reference into loaded, which has to stay alive as long as site is used.
    const Site& site = std::get<Site>(loaded);

    EXPECT_EQ(site.parameters.partialPenetration, 1);
    EXPECT_EQ(site.parameters.vptgAboveLid, 0.006f);
    EXPECT_EQ(site.parameters.partialReflection, 1);
    EXPECT_EQ(site.parameters.horizontalScale, 1000.0f);  // a default

    EXPECT_EQ(site.stacks.stackCount, 4);
    // Coordinates come out multiplied by the horizontal scale and elevations by the vertical one.
    // The expected values are float products as well, so exact equality can be asked for.
    EXPECT_EQ(site.stacks.sourceX, 1000.0f * 10.0f);
    EXPECT_EQ(site.stacks.baseElevation, 0.3048f * 1050.0f);
    // Names keep their trailing blanks: four characters for a stack code, 32 for a receptor name.
    EXPECT_EQ(site.stacks.codeName[3], "AUX ");
    EXPECT_EQ(site.stacks.emissionRate[2], 180.0f);

    // Asserted rather than expected, since the checks below read index 116, the last of the 117
    // receptors.
    ASSERT_EQ(site.receptors.receptorCount, 117);
    EXPECT_EQ(site.receptors.receptorName[0], "RING  1.0 KM BEARING   0.0      ");
    EXPECT_EQ(site.receptors.receptorName[116], "HILL SUMMIT                     ");
    EXPECT_EQ(site.receptors.receptorY[116], 1000.0f * 15.0f);
    EXPECT_EQ(site.receptors.receptorHeight[116], 0.3048f * 1570.2f);

    EXPECT_TRUE(site.hasTerrain);
    EXPECT_EQ(site.terrain.beginningHeight, 1100.0f);
    EXPECT_EQ(site.terrain.contourIncrement, 50.0f);
    EXPECT_EQ(site.terrain.contourCount[0], 4.0f);
    // Index 35 is the last of the 36 directions. Its nine contours make index 8 in the next check
    // the last distance in use.
    EXPECT_EQ(site.terrain.contourCount[35], 9.0f);
    EXPECT_EQ(site.terrain.contourDistance[35][8], 4.70f);

    // The listing is the model's own up to the EXECUTE card: what the model
    // prints for the deck ended there by END, without the stop text.
    const std::string sitePart = deck.substr(0, deck.find("EXECUTE"));
    // The variable takes the name of the namespace, yet model::runModel still resolves: before ::
    // the lookup considers only namespaces and types.
    const auto model = testing_support::runWithDeck(model::runModel, sitePart + "END\n");
    ASSERT_EQ(model.status, 0);
    EXPECT_EQ(listing.str() + "Stop - Program terminated.\r\n", model.output);
}

TEST(Site, EndsAtExecuteOrEnd) {
    // Nothing after the EXECUTE card is read; without TERRAIN the table is
    // all zero.
    const SiteLoad executed = load(joined(sections + std::vector<std::string>{"EXECUTE", "not a data card", "XXXX"}));
    ASSERT_TRUE(std::holds_alternative<Site>(executed)) << std::get<DeckError>(executed).message;
    const Site& site = std::get<Site>(executed);
    // The 9999 card that closes a section is not counted as a stack or a receptor.
    EXPECT_EQ(site.stacks.stackCount, 1);
    EXPECT_EQ(site.receptors.receptorCount, 1);
    EXPECT_EQ(site.receptors.receptorName[0], "HILL" + std::string(28, ' '));
    // This flag tells a deck without a TERRAIN section from one whose table merely holds zeros.
    EXPECT_FALSE(site.hasTerrain);
    EXPECT_EQ(site.terrain.contourCount, (std::array<float, model::terrainDirections>{}));

    // END before any section: the defaults and empty sets.
    const SiteLoad ended = load("END\nSTAC\n");
    // A Site and no error shows that the STAC card after END is not taken up.
    ASSERT_TRUE(std::holds_alternative<Site>(ended));
    EXPECT_EQ(std::get<Site>(ended).parameters.coefficientOption, model::CoefficientScheme::briggsRural);
    EXPECT_EQ(std::get<Site>(ended).stacks.stackCount, 0);
}

// One faulty deck and the error it must give. The rows fill the members by position, so their
// order matters; the defaults let a row stop early when the fault has no card or no field.
struct ErrorCase {
    // Also becomes the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::vector<std::string> deck;
    std::string message;
    long line;
    bool atEnd = false;  // the deck ended where a card was needed
    std::string card{};  // the card at fault as read
    // Counted from 1 and pointing at the start of the field, blanks included, not at the first
    // character of the value.
    int column = 0;      // the field at fault, 0 when none
    int width = 0;
    std::string descriptor{};
};

// googletest finds this through the argument's namespace and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class SiteErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(SiteErrors, ComeBackAsValues) {
    const ErrorCase& c = GetParam();
    const SiteLoad loaded = load(joined(c.deck));
    ASSERT_TRUE(std::holds_alternative<DeckError>(loaded));
    const DeckError& error = std::get<DeckError>(loaded);
    EXPECT_EQ(error.deckName, "test.deck");
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.endOfFile, c.atEnd);
    // At the end of the deck there is no card to show, so an empty one is expected whatever the
    // row holds.
    EXPECT_EQ(error.card, c.atEnd ? std::string() : c.card);
    if (c.column == 0) {
        // field is dereferenced only when the expectation has failed, which means it has a value.
        EXPECT_FALSE(error.field.has_value()) << "column " << error.field->column;
    } else {
        // Has to stop the test when the field is absent, because the next three lines dereference
        // it.
        ASSERT_TRUE(error.field.has_value());
        EXPECT_EQ(error.field->column, c.column);
        EXPECT_EQ(error.field->width, c.width);
        EXPECT_EQ(error.field->descriptor, c.descriptor);
    }
}

std::vector<std::string> manyCards(const std::string& card, int count) { return std::vector<std::string>(count, card); }

const std::string terrainHeader = fields({"200.00", "50.00"}, 10);
const std::vector<std::string> flatDirection = directionPair("10", {"-1."});

// Each row breaks one rule and is otherwise good up to that point, so the first error met is the
// one named. A parameter number is read in two parts, I1 and I2, and printed the same way: PR006
// appears as "PR0 6", and "PR0 0" stands for no parameter processed yet. Rows for too many stacks
// or points give a card but no column, since the whole card is surplus. The lambda at the end
// names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SiteErrors,
    testing::Values(
        // The keyword loop: the keyword card, columns 1-4.
        ErrorCase{"UnknownKeyword", {"PARA", "9999", "EXCU"}, "KEYWORD NOT AMONG THOSE EXPECTED: EXCU", 3, false,
                  "EXCU", 1, 4, "A4"},
        ErrorCase{"SectionOutOfOrder", {"PARA", "9999", "POINTS AT ONCE"},
                  "POINTS KEYWORD MUST FOLLOW PARAMETERS AND STACKS.", 3, false, "POINTS AT ONCE", 1, 4, "A4"},
        ErrorCase{"EndOfDeckAtAKeyword", {"PARA", "9999"}, "end of file", 3, true},
        // PARAMETERS: the name, or the value field out of bounds.
        ErrorCase{"ParameterNumber", {"PARA", parameterCard("PR006", {"2."}), parameterCard("PR026", {"1."})},
                  "ILLEGAL PARAMETER NAME \"PR026\" LAST PARAMETER NAME SUCCESSFULLY PROCESSED WAS: PR0 6", 3, false,
                  parameterCard("PR026", {"1."}), 3, 3, "I1, I2"},
        ErrorCase{"ParameterLetters", {"PARA", "PX001"},
                  "ILLEGAL PARAMETER NAME \"PX0 1\" LAST PARAMETER NAME SUCCESSFULLY PROCESSED WAS: PR0 0", 2, false,
                  "PX001", 1, 2, "A2"},
        ErrorCase{"OptionOutOfBounds", {"PARA", parameterCard("PR006", {"4.0"})},
                  "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER # 6", 2, false, parameterCard("PR006", {"4.0"}), 9,
                  8, "E8.0"},
        ErrorCase{"SecondValueOutOfBounds", {"PARA", "9999", "PARA", parameterCard("PR004", {"10.", "0.", "2."})},
                  "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER # 4", 4, false,
                  parameterCard("PR004", {"10.", "0.", "2."}), 17, 8, "E8.0"},
        ErrorCase{"UnreadableValue", {"PARA", parameterCard("PR001", {"ABC"})},
                  "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER # 1", 2, false, parameterCard("PR001", {"ABC"}), 9,
                  8, "E8.0"},
        ErrorCase{"EndOfDeckInParameters", {"PARA", parameterCard("PR005", {".1"})},
                  "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER # 5", 3, true},
        ErrorCase{"UnreadableCoefficientCard",
                  {"PARA", parameterCard("PR008", {"100.", "1000."}), parameterCard("", {"1."}),
                   parameterCard("", {"1.", "x"})},
                  "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER # 8", 4, false, parameterCard("", {"1.", "x"}), 17,
                  8, "E8.0"},
        ErrorCase{"SectorWidthOnItsOwnCard",
                  {"PARA", parameterCard("PR023", {"2."}),
                   parameterCard("", {"22.5", "22.5", "0.", "22.5", "22.5", "22.5"})},
                  "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER #23", 3, false,
                  parameterCard("", {"22.5", "22.5", "0.", "22.5", "22.5", "22.5"}), 25, 8, "E8.0"},
        // The sector-width card has no error path: a run-time error of the
        // record reader in the model, told as kobu tells it.
        ErrorCase{"UnreadableSectorWidthCard", {"PARA", parameterCard("PR023", {"1."}), parameterCard("", {"22.5", "wide"})},
                  "cannot convert \"    wide\"", 3, false, parameterCard("", {"22.5", "wide"}), 17, 8, "E8.0"},
        // STACKS and POINTS.
        ErrorCase{"UnreadableStackCard",
                  {"PARA", "9999", "STAC", fields({"1.0", "2.0", "100.0"}, 10), stackCard({"50.0", "2.0", "x"})},
                  "READ ERROR IN STACKS", 5, false, stackCard({"50.0", "2.0", "x"}), 31, 10, "F10.3"},
        ErrorCase{"ThirtySixStacks",
                  std::vector<std::string>{"PARA", "9999", "STAC", fields({"1.0", "2.0", "100.0"}, 10)} +
                      manyCards(stackCard({"50.0"}), 36),
                  "THE NUMBER OF STACKS EXCEEDS THE MAXIMUM OF 35.", 40, false, stackCard({"50.0"})},
        ErrorCase{"UnreadableReceptorCard",
                  std::vector<std::string>(sections.begin(), sections.begin() + 7) +
                      std::vector<std::string>{receptorCard({"1.5", "2.5.", "300."})},
                  "READ ERROR IN POINTS", 8, false, receptorCard({"1.5", "2.5.", "300."}), 21, 10, "F10.0"},
        ErrorCase{"FourHundredAndOneReceptors",
                  std::vector<std::string>(sections.begin(), sections.begin() + 7) +
                      manyCards(receptorCard({"1.", "1.", "1."}), 401),
                  "THE NUMBER OF POINTS EXCEEDS THE MAXIMUM OF 400.", 408, false, receptorCard({"1.", "1.", "1."})},
        // TERRAIN: the header on line 11, the pair of direction 10 on lines
        // 12 and 13.
        ErrorCase{"UnreadableTerrainHeader", sections + std::vector<std::string>{"TERR", fields({"200.", "5O."}, 10)},
                  "READ ERROR IN TERRAIN", 11, false, fields({"200.", "5O."}, 10), 11, 10, "F10.3"},
        ErrorCase{"ContourIncrementOutOfBounds", sections + std::vector<std::string>{"TERR", fields({"200.", "0."}, 10)},
                  "BEGINNING HEIGHT (   200.000) AND/OR CONTOUR INCREMENT (      .000) IS OUT OF BOUNDS.", 11, false,
                  fields({"200.", "0."}, 10), 11, 10, "F10.3"},
        ErrorCase{"FewerThan36Directions",
                  sections + std::vector<std::string>{"TERR", terrainHeader} + flatDirection +
                      directionPair("20", {"-1."}),
                  "NUMBER OF DIRECTIONS FOR WHICH TERRAIN IS SPECIFIED IS NOT 36, AS EXPECTED.", 16, true},
        ErrorCase{"WrongDirection",
                  sections + std::vector<std::string>{"TERR", terrainHeader} + flatDirection +
                      directionPair("999", {"-1."}),
                  "WIND DIRECTION SPECIFIED FOR TERRAIN (999) DOES NOT AGREE WITH EXPECTED DIRECTION ( 20).", 14,
                  false, directionPair("999", {"-1."})[0], 1, 3, "I3"},
        ErrorCase{"DistanceNotIncreasingOnTheFirstCard",
                  sections + std::vector<std::string>{"TERR", terrainHeader} + directionPair("10", {".5", "1.0", "1.0"}),
                  "FOR WIND DIRECTION OF  10 DEGREES, THE DISTANCE TO CONTOUR #  3 DOES NOT INCREASE OVER THE "
                  "PREVIOUS DISTANCE.",
                  12, false, directionPair("10", {".5", "1.0", "1.0"})[0], 25, 7, "F7.2"},
        ErrorCase{"DistanceNotIncreasingOnTheSecondCard",
                  sections + std::vector<std::string>{"TERR", terrainHeader} +
                      directionPair("10", {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10.", "11.", "11."}),
                  "FOR WIND DIRECTION OF  10 DEGREES, THE DISTANCE TO CONTOUR # 12 DOES NOT INCREASE OVER THE "
                  "PREVIOUS DISTANCE.",
                  13, false,
                  directionPair("10", {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10.", "11.", "11."})[1],
                  18, 7, "F7.2"},
        ErrorCase{"UnreadableSecondDirectionCard",
                  sections + std::vector<std::string>{"TERR", terrainHeader} +
                      directionPair("10", {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10.", "1.2.3"}),
                  "READ ERROR IN TERRAIN", 13, false,
                  directionPair("10", {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10.", "1.2.3"})[1], 11,
                  7, "F7.2"}),
    [](const testing::TestParamInfo<ErrorCase>& test) { return test.param.name; });

}  // namespace
