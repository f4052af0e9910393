/*
 * Feeds small card decks to the model through runDeck and checks what the stack and receptor
 * sections store, print and reject. Helpers lay text out in fixed columns, so a deck is a vector
 * of card strings that cards turns into the input of a run. The run hands back an exit status, the
 * stored stacks and receptors, and the listing, which is compared with a golden file or by its
 * last lines. Decks give the parameters first, then the sources, then the receptors, because
 * scales and marker limits come from what was read before. Status 0 goes with an END card, 1 with
 * a deck that runs out, and 2 with a fatal message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "deck_runner.hpp"

namespace {

using deck_testing::afterLastPageHeader;
using deck_testing::cards;
using deck_testing::expectGolden;
using deck_testing::runDeck;

// Last line of the listing both after END and after a fatal message, but not after the run-time
// error for a deck that runs out.
const char* const stopLine = "Stop - Program terminated.";

// Fields right-justified in ten columns.
std::string tens(const std::vector<std::string>& fields) {
    std::string text;
    // A field may have at most ten characters. The subtraction is unsigned, so a longer one would
    // wrap to a huge count and make the string constructor throw. "2.5" gets seven blanks in
    // front.
    for (const auto& field : fields) text += std::string(10 - field.size(), ' ') + field;
    return text;
}

// The three numbers fill columns 1-30, so the pollutant starts in column 31. It is appended
// without padding, and an empty one leaves the card 30 columns long.
std::string sourceCard(const std::string& x, const std::string& y, const std::string& base,
                       const std::string& pollutant) {
    return tens({x, y, base}) + pollutant;
}

// Code name in columns 1-4, then five ten-column fields from column 11.
std::string stackCard(const std::string& code, const std::vector<std::string>& fields) {
    std::string text = code;
    // Pads the code to ten columns so that the first field ends in column 20. Fields left off the
    // end make a shorter card, which lets a test give the stack height alone.
    text.resize(10, ' ');
    return text + tens(fields);
}

// The literal is exactly ten columns wide, so x, y and height end in columns 20, 30 and 40 and the
// name starts in column 41.
std::string receptorCard(const std::string& x, const std::string& y, const std::string& height,
                         const std::string& name) {
    return "REC       " + tens({x, y, height}) + name;
}

// The format must contain exactly one int conversion. The buffer holds 63 characters and the
// terminator; snprintf would cut longer text without an error.
std::string numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Takes the left side by value, so the caller's vector stays unchanged and chains of + can build
// on temporaries. A bare braced list cannot be an operand of +, which is why the callers spell out
// the vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The blank entries count: listings are compared line by line, so this block must match the
// printed heading including its spacing.
const std::vector<std::string> receptorHeading{
    "", "", "         RECEPTOR POINT INFORMATION (ALL COORDINATES IN USER UNITS):", "", "",
    "         RECEPTOR    X-COORD    Y-COORD    HEIGHT     NAME", ""};

TEST(Stacks, NoStacksAndNoMarkers) {
    // The default scales: x and y times 1000, the base height times 0.3048.
    // Without stacks the echo has the source lines and the column heading
    // only, and no receptor is marked whatever its height.
    const auto run = runDeck(cards({
        "PARA", "9999",
        "STACKS", sourceCard("2.5", "1.0", "100.", "SO2"), "9999",
        "POINTS", receptorCard("1.", "2.", "-50.", "BELOW THE BASE"), receptorCard("3.", "4.", "9000.", "HIGH UP"),
        "9999",
        "END",
    }));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.stacks.sourceX, 2500.0f);
    EXPECT_EQ(run.stacks.sourceY, 1000.0f);
    EXPECT_EQ(run.stacks.baseElevation, 100.0f * 0.3048f);
    // The pollutant is stored four characters wide, so a three-letter name comes back with one
    // trailing blank.
    EXPECT_EQ(run.stacks.pollutant, "SO2 ");
    EXPECT_EQ(run.stacks.stackCount, 0);
    EXPECT_EQ(run.receptors.receptorCount, 2);
    EXPECT_EQ(run.receptors.receptorX[1], 3000.0f);
    EXPECT_EQ(run.receptors.receptorHeight[0], -50.0f * 0.3048f);
    expectGolden(run, "stacks_none.txt", 2);
}

// Gives the source card and 35 stack cards without keyword or end card, so a caller can close the
// section or add a 36th stack. Stack 35 has height 75.5, diameter 8.25, velocity 135, temperature
// 435 and emission rate 3500.125. The fractions are halves, quarters and eighths, which a float
// holds exactly, so the tests can compare with ==.
std::vector<std::string> thirtyFiveStacks() {
    std::vector<std::string> deck{sourceCard("-1.25", "3.", "1234.5", "NOX")};
    for (int i = 1; i <= 35; ++i)
        deck.push_back(stackCard(numbered("S%03d", i), {numbered("%d.5", 40 + i), numbered("%d.25", i % 9),
                                                        numbered("1%d.", i), numbered("4%02d.", i),
                                                        numbered("%d.125", 100 * i)}));
    return deck;
}

// Fills the table to its limit and checks that the end card after the 35th stack is still
// accepted. The ThirtySixthStack case covers the other side of the limit.
TEST(Stacks, ThirtyFiveStacksAndTheEndCard) {
    const auto run = runDeck(cards(std::vector<std::string>{"PARA", "9999", "STAC"} + thirtyFiveStacks() +
                                   std::vector<std::string>{"9999", "END"}));
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.stacks.stackCount, 35);
    EXPECT_EQ(run.stacks.codeName[34], "S035");
    EXPECT_EQ(run.stacks.stackHeight[34], 75.5f);
    EXPECT_EQ(run.stacks.diameter[0], 1.25f);
    EXPECT_EQ(run.stacks.exitVelocity[34], 135.0f);
    // Index 9 is stack 10, whose temperature format "4%02d." gives 410. The zero padding keeps the
    // temperatures at three digits: stack 1 has 401, not 41.
    EXPECT_EQ(run.stacks.stackTemperature[9], 410.0f);
    EXPECT_EQ(run.stacks.emissionRate[34], 3500.125f);
    expectGolden(run, "stacks_35.txt", 2);
}

TEST(Stacks, SectionEndingBeforeItsSourceCard) {
    // Zeros and blanks before any source card was read; afterwards the last
    // source card, scaled by the scales in force now.  The deck then ends
    // where the driver wants a keyword: a run-time error.
    const auto first = runDeck(cards({"PARA", "9999", "STAC"}));
    EXPECT_EQ(first.status, 1);
    // The pollutant line ends in the separating blank and four more, the width of the empty field.
    const std::vector<std::string> zeros{
        "         X,Y COORDINATE OF ALL SOURCES (USER UNITS) IS (       .00 ,        .00 )  OR  (       .00 ,        .00) METERS",
        "         BASE HEIGHT OF ALL SOURCES (USER UNITS) IS       .000 OR       .000 METERS",
        "         POLLUTANT IS     "};
    EXPECT_NE(std::search(first.lines().begin(), first.lines().end(), zeros.begin(), zeros.end()),
              first.lines().end());

    // The first section reads 2.5 and 100 under the default scales. The second PARA section then
    // sets the scales to 10 and 2, and the second STAC keyword has no source card behind it. The
    // values as read must therefore have survived: 2.5 * 10 = 25 and 100 * 2 = 200, not a
    // rescaling of the earlier 2500.
    const auto later = runDeck(cards({
        "PARA", "9999",
        "STAC", sourceCard("2.5", "1.", "100.", "SO2"), stackCard("A", {"50."}), "9999",
        "POIN", "9999",
        "PARA", "PR001      10.", "PR002       2.", "9999",
        "STAC",
    }));
    EXPECT_EQ(later.status, 1);
    EXPECT_EQ(later.stacks.sourceX, 25.0f);
    EXPECT_EQ(later.stacks.baseElevation, 200.0f);
    // Only the source card carries over. Stack A of the first section is gone, because the count
    // starts again with each stack section.
    EXPECT_EQ(later.stacks.stackCount, 0);
    const std::vector<std::string> rescaled{
        "         X,Y COORDINATE OF ALL SOURCES (USER UNITS) IS (      2.50 ,       1.00 )  OR  (     25.00 ,      10.00) METERS",
        "         BASE HEIGHT OF ALL SOURCES (USER UNITS) IS    100.000 OR    200.000 METERS",
        "         POLLUTANT IS SO2 ",
        "",
        "",
        "",
        "         CODE NAME   STACK HT (M)   DIAMETER (M)   EXIT VEL (M/SEC)  STACK TEMP (K)  EMISSION RATE (G/SEC)",
        "",
        "Run-time error: unit 5: end of file"};
    const auto lines = later.lines();
    // Must stop the test here, since the next statement steps back from the end by the expected
    // length and would leave the vector if the listing were shorter.
    ASSERT_GE(lines.size(), rescaled.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(rescaled.size()), lines.end()),
              rescaled);
}

TEST(Points, MarkersCompareInMetresAndStrictly) {
    // Base 100 m, lowest stack top 150 m (stack 2), with PR002 = 1.
    const auto run = runDeck(cards({
        "PARA", "PR002       1.", "9999",
        "STAC", sourceCard("0.", "0.", "100.", "SO2"), stackCard("HIGH", {"80."}), stackCard("LOW", {"50."}),
        "9999",
        "POIN",
        receptorCard("1.", "0.", "150.", "AT THE LOWEST TOP"),
        receptorCard("2.", "0.", "150.01", "ABOVE THE LOWEST TOP"),
        receptorCard("3.", "0.", "100.", "AT THE BASE"),
        receptorCard("4.", "0.", "99.99", "BELOW THE BASE"),
        receptorCard("5.", "0.", "180.01", "ABOVE BOTH TOPS"),
        "9999",
        "END",
    }));
    EXPECT_EQ(run.status, 0);
    // Coordinates are printed in user units, so x is 1.00 here although it is stored scaled. Each
    // footnote appears once, after the last receptor, even though two receptors carry the double
    // star.
    const std::vector<std::string> expected = receptorHeading + std::vector<std::string>{
        "           1           1.00        .00     150.00   AT THE LOWEST TOP               ",
        "           2           2.00        .00     150.01** ABOVE THE LOWEST TOP            ",
        "           3           3.00        .00     100.00   AT THE BASE                     ",
        "           4           4.00        .00      99.99*  BELOW THE BASE                  ",
        "           5           5.00        .00     180.01** ABOVE BOTH TOPS                 ",
        "",
        " *  THIS RECEPTOR IS LOWER IN ELEVATION THAN THE (COMMON) STACK BASE.",
        "    CAUTION SHOULD BE USED IN INTERPRETATION OF CONCENTRATIONS FOR THIS RECEPTOR.",
        "",
        " ** THIS RECEPTOR IS HIGHER IN ELEVATION THAN THAT OF THE LOWEST STACK TOP.",
        "    SPECIAL ALGORITHMS CONCERNING PLUME IMPINGEMENT AND REFLECTION MAY INFLENCE CONCENTRATIONS MODELED AT THIS RECEPTOR.",
        "\f\b \r  KOBU   VERSION 3.2   LEVEL 861130                            PAGE   4",
        "",
        stopLine};
    const auto lines = run.lines();
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(expected.size()), lines.end()),
              expected);
}

// The second card's bar falls in column 73 and must be dropped with the text after it. The third
// card is written out by hand because it ends after the height field.
TEST(Points, NamesAreKeptAsRead) {
    // Columns 41-72, blanks included: a short card has a blank name, columns
    // beyond 72 are not part of it.
    const auto run = runDeck(cards({
        "PARA", "9999", "STAC", sourceCard("0.", "0.", "0.", "SO2"), "9999",
        "POIN",
        receptorCard("1.", "0.", "1.", "  RIDGE TOP"),
        receptorCard("2.", "0.", "1.", "THIRTY-TWO COLUMNS OF NAME, THEN|MORE"),
        "REC              3.        0.        1.",
        "9999",
        "END",
    }));
    ASSERT_EQ(run.receptors.receptorCount, 3);
    // Leading blanks belong to the name, and the rest is filled with blanks to 32 characters.
    EXPECT_EQ(run.receptors.receptorName[0], "  RIDGE TOP                     ");
    EXPECT_EQ(run.receptors.receptorName[1], "THIRTY-TWO COLUMNS OF NAME, THEN");
    EXPECT_EQ(run.receptors.receptorName[2], std::string(32, ' '));
}

TEST(Points, PageBreaksRepeatTheHeading) {
    // 60 receptors: the heading counts 10 lines and each receptor 1, so the
    // 51st receptor line is the one that finds the page full; the heading
    // is repeated on the new page.  Both markers and both footnotes.
    std::vector<std::string> deck{"PARA", "9999", "STAC", sourceCard("10.", "20.", "500.", "SO2"),
                                  stackCard("ONE", {"100."}), stackCard("TWO", {"60."}), "9999", "POIN"};
    for (int r = 1; r <= 60; ++r) {
        // With the default scale the base is 500 * 0.3048 = 152.4 m and the lowest top 152.4 + 60
        // = 212.4 m, as stack heights are already in metres. A height of 450 becomes 137.16 m,
        // below the base; 800 becomes 243.84 m, above the lowest top. The others reach at most
        // 560, or 170.69 m, and stay unmarked. No number up to 60 divides by both 7 and 11, so the
        // order of the two checks does not matter.
        const std::string height = r % 7 == 0 ? "450." : r % 11 == 0 ? "800." : numbered("%d.", 500 + r);
        deck.push_back(receptorCard(numbered("%d.5", r), numbered("-%d.25", r), height,
                                    numbered("RECEPTOR NAMED %02d WITH 32 CHARS", r)));
    }
    deck.push_back("9999");
    deck.push_back("END");
    const auto run = runDeck(cards(deck));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.receptors.receptorCount, 60);
    expectGolden(run, "points_pages.txt", 3);
}

// The first receptor section stores one receptor. The second keyword must clear it, so the count
// ends at 0 and the heading is followed directly by the end-of-file error.
TEST(Points, EmptySets) {
    // End of the deck right after the keyword: the heading only.
    const auto run = runDeck(cards({"PARA", "9999", "STAC", sourceCard("0.", "0.", "0.", ""), "9999",
                                    "POIN", receptorCard("1.", "1.", "1.", ""), "9999", "POIN"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.receptors.receptorCount, 0);
    const auto lines = run.lines();
    const std::vector<std::string> expected =
        std::vector<std::string>{"\f\b \r  KOBU   VERSION 3.2   LEVEL 861130                            PAGE   4", ""} +
        receptorHeading + std::vector<std::string>{"Run-time error: unit 5: end of file"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(expected.size()), lines.end()),
              expected);
}

// Fills the receptor table exactly and checks that the end card is still accepted. The pages add
// up as 51 + 6 * 50 + 49 = 400 receptors.
TEST(Points, FourHundredReceptorsAndTheEndCard) {
    std::vector<std::string> deck{"PARA", "9999", "STAC", sourceCard("0.", "0.", "0.", "CO"), "9999", "POIN"};
    for (int r = 1; r <= 400; ++r) deck.push_back(receptorCard(numbered("%d.", r), "1.", "2.", "R"));
    deck.push_back("9999");
    deck.push_back("END");
    const auto run = runDeck(cards(deck));
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.receptors.receptorCount, 400);
    EXPECT_EQ(run.receptors.receptorX[399], 400000.0f);
    // Receptors 1-51 on page 3 (the 51st line finds the page full), then 50
    // per page from a count of 14: 52-101 on page 4, ..., 352-400 on page 10,
    // whose count ends at 63 exactly; then the end-of-run page.
    EXPECT_EQ(run.pageNumber, 11);
}

// One deck that must end in a fatal message. The name becomes part of the test's name, so it must
// be unique in the list and made of letters and digits.
struct FatalCase {
    const char* name;
    std::vector<std::string> deck;
    std::vector<std::string> expected;  // the end of the listing
};

// GoogleTest finds this overload by argument type and uses it in failure messages; it must stay in
// the namespace of FatalCase. Without it the whole value would be dumped instead of a readable
// name.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

// Lays out the nine closing lines, with the message third and the reason eighth. The receptor
// limit prints the same layout, so its case uses this function too.
std::vector<std::string> stacksFatal(const std::string& message, const std::string& reason) {
    return {"", "", message, "", "", "*FATAL ERROR*", "", "EXECUTION TERMINATING DUE TO " + reason, stopLine};
}

const std::vector<std::string> stacksReadError =
    stacksFatal("*** READ ERROR IN STACKS ***", "FORMAT ERROR IN STACKS SECTION.");

// Spelled out because its layout differs from the stack section's: other blank lines, other
// spacing inside the stars and TERMINATED instead of TERMINATING.
const std::vector<std::string> pointsReadError{
    "", "", "**** READ ERROR IN POINTS ****", "* FATAL ERROR *", "",
    "EXECUTION TERMINATED DUE TO A FORMAT ERROR IN THE POINTS SECTION.", stopLine};

// A valid deck up to the receptor keyword; the caller supplies the receptor cards and any end
// card. With the base at 0 and one stack of 50 m, receptors at height 0 get no marker and leave
// the expected lines plain.
std::vector<std::string> stacksThen(const std::vector<std::string>& points) {
    return std::vector<std::string>{"PARA", "9999", "STAC", sourceCard("0.", "0.", "0.", "SO2"),
                                    stackCard("A", {"50."}), "9999", "POIN"} +
           points;
}

// Leaves out the end card, so a caller can add one more receptor after the last.
std::vector<std::string> manyReceptors(int count) {
    std::vector<std::string> deck;
    for (int r = 1; r <= count; ++r) deck.push_back(receptorCard(numbered("%d.", r), "0.", "0.", ""));
    return deck;
}

class SourceErrors : public testing::TestWithParam<FatalCase> {};

// Compares only the end of the listing, so a case needs to spell out no more than the lines it is
// about. Status 2 separates these stops from the status 1 of a deck that runs out.
TEST_P(SourceErrors, PrintTheirMessagesAndStop) {
    const FatalCase& c = GetParam();
    const auto run = runDeck(cards(c.deck));
    EXPECT_EQ(run.status, 2);
    const auto lines = run.lines();
    ASSERT_GE(lines.size(), c.expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(c.expected.size()), lines.end()),
              c.expected);
}

// How far each expected block reaches back is part of the check. With a page header directly
// before the message, as for the bad source card and the 36th stack, nothing of the stack section
// was printed first. Receptors are printed as they are read, so the 401st card fails right after
// the line of receptor 400. The end-card cases show that the numeric fields are read even on a
// 9999 card, so bad text there is still a format error.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceErrors,
    testing::Values(
        FatalCase{"UnreadableSourceCard", {"PARA", "9999", "STAC", tens({"1.", "2.", "x"})},
                  std::vector<std::string>{"\f\b \r  KOBU   VERSION 3.2   LEVEL 861130                            PAGE   2",
                                           ""} +
                      stacksReadError},
        FatalCase{"UnreadableStackCard",
                  {"PARA", "9999", "STAC", sourceCard("1.", "2.", "3.", "SO2"), stackCard("A", {"50."}),
                   stackCard("B", {"50.", "1.", "2..", "300.", "5."})},
                  stacksReadError},
        FatalCase{"EndCardWithUnreadableFields",
                  {"PARA", "9999", "STAC", sourceCard("1.", "2.", "3.", "SO2"), stackCard("9999", {"-"})},
                  stacksReadError},
        FatalCase{"ThirtySixthStack",
                  std::vector<std::string>{"PARA", "9999", "STAC"} + thirtyFiveStacks() +
                      std::vector<std::string>{stackCard("S036", {"1."}), "9999"},
                  std::vector<std::string>{"\f\b \r  KOBU   VERSION 3.2   LEVEL 861130                            PAGE   2",
                                           ""} +
                      stacksFatal("  THE NUMBER OF STACKS EXCEEDS THE MAXIMUM OF 35.",
                                  "ERROR IN NUMBER OF STACKS SPECIFIED.")},
        FatalCase{"UnreadableReceptorCard", stacksThen({receptorCard("1.", "1.e", "0.", "")}),
                  receptorHeading + pointsReadError},
        FatalCase{"UnreadableAfterReceptors",
                  stacksThen({receptorCard("1.", "1.", "0.", "NAME"), "9999      ++"}),
                  std::vector<std::string>{"           1           1.00       1.00        .00   NAME                            "} +
                      pointsReadError},
        FatalCase{"FourHundredFirstReceptor", stacksThen(manyReceptors(401)),
                  std::vector<std::string>{"         400         400.00        .00        .00                                   "} +
                      stacksFatal("  THE NUMBER OF POINTS EXCEEDS THE MAXIMUM OF 400.",
                                  "A USER SPECIFICATION OF MORE TOO MANY RECEPTOR POINTS.")}),
    [](const testing::TestParamInfo<FatalCase>& test) { return test.param.name; });

// Index 399 is the last slot of the table. If the extra card were stored before the limit check,
// with the index held at the end, the slot would hold -7000 instead of 400 * 1000.
TEST(Points, NothingOfTheFourHundredFirstCardIsStored) {
    auto deck = stacksThen(manyReceptors(400));
    deck.push_back(receptorCard("-7.", "-7.", "-7.", ""));
    const auto run = runDeck(cards(deck));
    EXPECT_EQ(run.receptors.receptorCount, 400);
    EXPECT_EQ(run.receptors.receptorX[399], 400000.0f);
}

}  // namespace
