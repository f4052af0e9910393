/*
 * Runs whole decks through the model in this process and checks the exit status and the exact
 * bytes of the listing. The expected listings are put together from the constants and the header
 * function below: the banner, a header for each page, a message if there is one, and the stop
 * text. The tests go from the shortest deck through unknown keywords and sections out of order to
 * a deck that simply ends. The last one damages a complete deck at random and checks only how the
 * run ends and that no invalid number is printed.
 */
#include <gtest/gtest.h>

#include <random>

#include "model/kobu.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::runWithDeck;

// Begins with the end of the line before it, so the pieces can be joined without separators. After
// a piece that already ends its line, this gives a blank line.
const std::string newPage = "\r\n\f\b \r";
const std::string banner = newPage + std::string(21, ' ') + "KOBU3.2            (DATED 89226)\r\n";
// The caller pads the page number to three columns, as in "  1", since the listing sets it flush
// right.
std::string header(const char* page) {
    return newPage + "  KOBU   VERSION 3.2   LEVEL 861130" + std::string(28, ' ') + "PAGE " + page + "\r\n";
}
// The leading line end is part of the text, so a check on the end of the listing also demands that
// the stop text starts a new line.
const std::string stop = "\r\nStop - Program terminated.\r\n";

testing_support::ProgramResult kobu(const std::string& deck, std::vector<std::string> arguments = {}) {
    return runWithDeck(model::runModel, deck, std::move(arguments));
}

// Even a run that does nothing gives two pages: the header of page 2 is printed on the way out,
// before the stop text. The runs with a fatal error below end in the same way.
TEST(ModelDriver, DeckOfOnlyEnd) {
    const auto result = kobu("END\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, banner + header("  1") + header("  2") + stop);
}

TEST(ModelDriver, EndCardsAndSkippedCards) {
    const std::string expected = banner + header("  1") + header("  2") + stop;
    // Cards of 9999 between sections are passed over without a trace in the listing. END may lack
    // its newline or be followed by other text, as long as the fourth column is blank.
    for (const char* deck : {"9999\n9999\n9999\nEND\n", "END", "END of the run\r\n", "9999\r\nEND \r\n"})
        EXPECT_EQ(kobu(deck).output, expected) << deck;
}

TEST(ModelDriver, UnrecognisedKeywords) {
    // The message shows the four columns that were compared, unchanged in case: "param" is cut to
    // "para", "XY" is filled up with two blanks, and an empty card is four blanks. ENDS and END9
    // fail because the fourth column counts.
    const std::pair<const char*, const char*> cases[] = {
        {"param\n", "para"}, {"ENDS\n", "ENDS"}, {"END9\n", "END9"}, {"XY\n", "XY  "}, {"\n", "    "}};
    for (const auto& [deck, shown] : cases) {
        const auto result = kobu(deck);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.output, banner + header("  1") + "\r\nKEYWORD NOT AMONG THOSE EXPECTED: " + shown +
                                     header("  2") + stop)
            << deck;
    }
}

TEST(ModelDriver, SectionOrderMessages) {
    // Two blank lines, then the message (its first blank is the carriage control).
    const std::string stacksMessage = "\r\n\r\n\r\n STACKS KEYWORD MUST FOLLOW PARAMETERS.";
    const std::string pointsMessage = "\r\n\r\n\r\n POINTS KEYWORD MUST FOLLOW PARAMETERS AND STACKS.";
    const std::string terrainMessage = "\r\n\r\n\r\n TERRAIN KEYWORD MUST FOLLOW PARAMETERS, STACKS, AND POINTS.";
    const std::string executeMessage = "\r\n\r\n\r\n EXECUTE KEYWORD MUST FOLLOW PARAMETERS, STACKS, AND POINTS.";
    struct Case {
        const char* deck;
        std::string message;
    };
    // None of these decks has read a section yet, so nothing but the banner and page 1 comes
    // before the message, and the whole listing can be compared.
    const Case first[] = {{"STACKS\n", stacksMessage},
                          {"POINTS\n", pointsMessage},
                          {"TERRAIN\n", terrainMessage},
                          {"EXECUTE\n", executeMessage}};
    for (const auto& c : first) {
        const auto result = kobu(c.deck);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.output, banner + header("  1") + c.message + header("  2") + stop) << c.deck;
    }
    // After a PARAMETERS section (whose echo ends with page 2), POINTS still
    // needs STACKS, and TERRAIN and EXECUTE need POINTS.
    const Case later[] = {{"PARAMETERS\n9999\nPOINTS\n", pointsMessage},
                          {"PARAMETERS\n9999\nSTACKS\n\n9999\nTERRAIN\n", terrainMessage},
                          {"PARAMETERS\n9999\nSTACKS\n\n9999\nEXECUTE\n", executeMessage}};
    // Only the end of the listing is compared, because the sections read first print their own
    // echo. A STACKS section with a blank header card and no stack still counts as read, so the
    // message asks for what comes after it.
    for (const auto& c : later) {
        const auto result = kobu(c.deck);
        EXPECT_EQ(result.status, 2);
        const std::string tail = c.message + header("  3") + stop;
        // Guards the subtraction below: with a shorter listing the unsigned difference would wrap
        // around and substr would throw.
        ASSERT_GE(result.output.size(), tail.size());
        EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail) << c.deck;
    }
}

TEST(ModelDriver, LaterSectionsInAnyOrderOnceAllThreeWereRead) {
    // A second STACKS section after POINTS is accepted; TERRAIN is optional.
    const auto result = kobu("PARAMETERS\n9999\nSTACKS\n\n9999\nPOINTS\n9999\nSTACKS\n\n9999\nPARA\n9999\nEND\n");
    // Status 0 already rules out a fatal error; the two searches show in a failure which message
    // was printed.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.find("KEYWORD NOT AMONG"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("MUST FOLLOW"), std::string::npos) << result.output;
}

// Reading the next keyword meets the end of the deck, which is unit 5. A run-time error leaves at
// once, so neither the header of page 2 nor the stop text follows.
TEST(ModelDriver, DeckWithoutAnEndIsARunTimeError) {
    const auto result = kobu("9999\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.output.ends_with(header("  1") + "\r\nRun-time error: unit 5: end of file\r\n")) << result.output;
}

// Whatever bytes the deck holds, the model ends through the program stop or
// a run-time error, never otherwise.  The decks are a complete run, damaged
// at random places.
TEST(ModelDriver, DamagedDecksEndCleanly) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir.file("met.txt"),
                               "85 1 1   270.   10.  500.    4.   50.\n85 1 2   280.    1.   -1.    9.  200.\n"
                               "85 1 4   90.    3.  300.    6.   40.  .2    .1    .01   .02   .1    .3     4.\n");
    // One record for the three hours of the meteorological file.
    testing_support::writeFile(dir.file("emissions.txt"), "85 1 1        10.       20.      400.\n");
    std::string deck = "PARAMETERS\nPR006   1.\nPR007   100.    1000.\n";
    for (int i = 0; i < 9; ++i) deck += "        .3      .3      .3      .3      .3      .3\n";
    deck += "PR023   3.\n        20.     20.     20.     20.     30.     30.\nPR025   1.\nPR024   1.\n9999\n"
            "STACKS\n       1.0       2.0     100.0SO2\n"
            "S1            50.0       2.0      10.0     400.0     100.0\n"
            "S2            80.0       3.0      15.0     420.0      50.0\n9999\n"
            "POINTS\nR1           1.5       2.5     300.0\nR2           0.0       0.0     200.0\n"
            "R3           2.0       1.0     100.0\n9999\nTERRAIN\n     200.0      50.0\n";
    // Makes the 36 directions that TERRAIN demands, from 10 to 360, each with a second, blank
    // card. Directions below 100 get a blank in front to fill three columns.
    for (int d = 10; d <= 360; d += 10)
        deck += (d < 100 ? " " : "") + std::to_string(d) + "          .50   1.00   2.00  -1.00\n\n";
    deck += "EXECUTE\n        270.   10.  500.    4.   50.\n";
    // The seed is fixed and the raw numbers are used with a remainder, not through a distribution,
    // whose results may differ between libraries. The same decks come up on every run, so a
    // failure can be repeated.
    std::mt19937 random(20261222);
    const std::string noise = "0123456789.-+E \t\r\n9XP\xff";
    for (int round = 0; round < 200; ++round) {
        std::string damaged = deck;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i) {
            // Taken from the current length, which changes with each step. Six changes remove at
            // most 72 characters, so the deck cannot become empty and the remainder is defined.
            const std::size_t at = random() % damaged.size();
            switch (random() % 3) {
                case 0: damaged[at] = noise[random() % noise.size()]; break;
                // Removes 1 to 12 characters, fewer at the end of the deck. The rest of the card
                // moves to other columns, and a lost newline joins two cards.
                case 1: damaged.erase(at, 1 + random() % 12); break;
                default: damaged.insert(at, 1, noise[random() % noise.size()]); break;
            }
        }
        // Each round writes its own concentration file, so none of them meets the output of an
        // earlier one.
        const auto result = kobu(damaged, {dir.file("met.txt"), dir.file("emissions.txt"),
                                           dir.file("conc" + std::to_string(round))});
        ASSERT_TRUE(result.status == 0 || result.status == 1 || result.status == 2) << damaged;
        if (result.status != 1) EXPECT_TRUE(result.output.ends_with(stop)) << damaged << "\n" << result.output;
        else EXPECT_NE(result.output.find("Run-time error: unit "), std::string::npos) << damaged;
        // The deck and the noise hold no lower-case letters, so these words cannot come from an
        // echoed card, only from a number that the model printed.
        EXPECT_EQ(result.output.find("nan"), std::string::npos) << damaged;
        EXPECT_EQ(result.output.find("inf"), std::string::npos) << damaged;
    }
}

}  // namespace
