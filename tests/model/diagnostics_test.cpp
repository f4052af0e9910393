// What a model run says on standard error: the exit status and the one
// diagnostic of every way the run can end, the warnings about the deck's
// common mistakes (line and columns), and the run summary.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/kobu.hpp"
#include "model/run_summary.hpp"
#include "support/diagnostics.hpp"
#include "support/golden.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::caretColumns;
using testing_support::diagnosticsOf;
using testing_support::summaryValue;
using testing_support::TempDir;
using testing_support::writeFile;

// The exact bytes at the end of the listing, carriage return included. It is compared with
// ends_with, so whatever the listing holds before it does not matter.
const std::string stop = "Stop - Program terminated.\r\n";

// Runs the model inside the test process with the deck as its standard input, which is why errors
// of the deck name the file "<stdin>". The arguments are positional: the meteorological file, then
// the emissions file if there is one, then the concentration file. A name left out at the end is
// asked for on the standard input.
testing_support::ProgramResult kobu(const std::string& deck, std::vector<std::string> arguments) {
    return testing_support::runWithDeck(model::runModel, deck, std::move(arguments), "kobu");
}

// Each card gets its own newline, so the card at index i is line i + 1 of the deck. The line
// numbers expected of the diagnostics rest on this.
std::string joined(const std::vector<std::string>& cards) {
    std::string deck;
    for (const std::string& card : cards) deck += card + "\n";
    return deck;
}

// Sections of one stack and one receptor: lines 1-2, 3-6 and 7-9.
const std::string parameters = "PARA\n9999\n";
// Stands in for `parameters` when the run is to read an hourly emissions file. It is one line
// longer, so every later deck line moves down by one: the three sections then take ten lines
// instead of nine.
const std::string hourlyEmissions = "PARA\nPR024   1.\n9999\n";
// The source lies at 10 km, 20 km with its base at 300. The distances and heights that the
// receptor tests expect are counted from these values.
const std::string stacks =
    "STAC\n    10.000    20.000   300.000SO2\nST1          100.000     4.000    15.000   420.000   250.000\n9999\n";
// The receptor is 0.7 km east and 0.7 km north of the source, about 0.99 km away, so it draws no
// warning of its own.
const std::string points = "POIN\nR1            10.700    20.700     310.0 NE 1 KM\n9999\n";
// The data card that follows EXEC. In the "no valid value" case its stability class is replaced by
// 9, so that it cannot fill in for a missing one in the hourly file.
const std::string executeCard = "        360.   10.  600.    4.   50.\n";
// A complete record for hour 1 of day 10 of year 85. Cases that damage the next record expect this
// stamp as the last good hour.
const std::string goodHour = "85 10 1   360.   10.  600.    4.   50.\n";
const std::string terrainHeader = "TERR\n     200.0      50.0\n";

// Fills a section past its limit: 36 stack cards against the maximum of 35, 401 receptor cards
// against 400.
std::string repeated(const std::string& card, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += card;
    return text;
}

// One deck with its hourly files and the end it must come to. An empty file text means that the
// file is neither written nor passed. With status 0 no error is expected, and `file`, `line` and
// `message` are not looked at.
struct EndCase {
    const char* name;
    std::string deck;
    std::string met;        // the hourly meteorological file; none when empty
    std::string emissions;  // the hourly emissions file, given with PR024 1
    int status;
    // A bare name, since the temporary directory is known only when the case runs; the loop turns
    // it into the full path that the diagnostic shows.
    std::string file;  // of the error diagnostic: "<stdin>", "met", "emissions", or "" for none
    long line;
    const char* message;  // how its text begins
};

// Each case runs the whole program, then checks the exit status, the end of the listing, the
// number of errors, the place and start of the one error, and the status told in the summary.
TEST(ModelDiagnostics, EveryWayARunEndsHasItsStatusAndOneDiagnostic) {
    const std::string sections = parameters + stacks + points;
    const std::vector<EndCase> cases = {
        {"normal end at END", "END\n", "", "", 0, "", 0, ""},
        {"normal end after EXECUTE", sections + "EXEC\n" + executeCard, goodHour, "", 0, "", 0, ""},
        // The driver's keyword and order errors.
        {"unrecognised keyword", "EXCU\n", "", "", 2, "<stdin>", 1, "KEYWORD NOT AMONG THOSE EXPECTED: EXCU"},
        {"POINTS out of order", "POIN\n", "", "", 2, "<stdin>", 1, "POINTS KEYWORD MUST FOLLOW PARAMETERS AND STACKS."},
        {"STACKS out of order", "STAC\n", "", "", 2, "<stdin>", 1, "STACKS KEYWORD MUST FOLLOW PARAMETERS."},
        {"TERRAIN out of order", parameters + "TERR\n", "", "", 2, "<stdin>", 3, "TERRAIN KEYWORD MUST FOLLOW"},
        {"EXECUTE out of order", parameters + "EXEC\n", "", "", 2, "<stdin>", 3, "EXECUTE KEYWORD MUST FOLLOW"},
        // PARAMETERS.
        {"parameter name", "PARA\nPX001\n", "", "", 2, "<stdin>", 2, "ILLEGAL PARAMETER NAME \"PX0 1\""},
        {"parameter value out of bounds", "PARA\nPR006   4.\n", "", "", 2, "<stdin>", 2,
         "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER # 6"},
        {"end of the deck in PARAMETERS", "PARA\n", "", "", 2, "<stdin>", 2,
         "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER # 0"},
        // STACKS and POINTS.
        {"STACKS read error", parameters + "STAC\n      x.0\n", "", "", 2, "<stdin>", 4, "READ ERROR IN STACKS"},
        {"36th stack", parameters + "STAC\n    10.000    20.000   300.000SO2\n" +
                           repeated("ST1          100.000     4.000    15.000   420.000   250.000\n", 36),
         "", "", 2, "<stdin>", 40, "THE NUMBER OF STACKS EXCEEDS THE MAXIMUM OF 35."},
        {"POINTS read error", parameters + stacks + "POIN\nR1            1x.0\n", "", "", 2, "<stdin>", 8,
         "READ ERROR IN POINTS"},
        {"401st receptor", parameters + stacks + "POIN\n" + repeated("R1            10.700    20.700     310.0\n", 401),
         "", "", 2, "<stdin>", 408, "THE NUMBER OF POINTS EXCEEDS THE MAXIMUM OF 400."},
        // TERRAIN.
        {"TERRAIN read error", sections + "TERR\n      x.0\n", "", "", 2, "<stdin>", 11, "READ ERROR IN TERRAIN"},
        {"terrain heights out of bounds", sections + "TERR\n       0.0      50.0\n", "", "", 2, "<stdin>", 11,
         "BEGINNING HEIGHT (      .000) AND/OR CONTOUR INCREMENT (    50.000) IS OUT OF BOUNDS."},
        {"fewer than 36 directions", sections + terrainHeader, "", "", 2, "<stdin>", 12,
         "NUMBER OF DIRECTIONS FOR WHICH TERRAIN IS SPECIFIED IS NOT 36, AS EXPECTED."},
        {"wrong direction", sections + terrainHeader + " 20\n\n", "", "", 2, "<stdin>", 12,
         "WIND DIRECTION SPECIFIED FOR TERRAIN ( 20) DOES NOT AGREE WITH EXPECTED DIRECTION ( 10)."},
        {"distance not increasing", sections + terrainHeader + " 10          .50    .40\n\n", "", "", 2, "<stdin>",
         12, "FOR WIND DIRECTION OF  10 DEGREES, THE DISTANCE TO CONTOUR #  2 DOES NOT INCREASE"},
        // EXECUTE and the hourly files.
        {"unreadable EXECUTE data card", sections + "EXEC\n        36x.\n", goodHour, "", 2, "<stdin>", 11,
         "FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD HOUR WAS  0   0  0"},
        {"no EXECUTE data card", sections + "EXEC\n", goodHour, "", 2, "<stdin>", 11,
         "FORMAT ERROR IN METEOROLOGICAL DATA."},
        {"unconvertible meteorological field", sections + "EXEC\n" + executeCard,
         goodHour + "85 10 2   360.   1O.  600.    4.   50.\n", "", 2, "met", 2,
         "FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD HOUR WAS 85  10  1"},
        {"unconvertible emissions field", hourlyEmissions + stacks + points + "EXEC\n" + executeCard, goodHour,
         "85 10 1        2S0.       20.      420.\n", 2, "emissions", 1, "FORMAT ERROR IN EMISSIONS DATA."},
        {"emissions hour disagreeing", hourlyEmissions + stacks + points + "EXEC\n" + executeCard, goodHour,
         "85 10 2        250.       20.      420.\n", 2, "emissions", 1,
         "HOUR OF METEOROLOGICAL DATA (85  10  1) DOES NOT AGREE WITH HOUR OF EMISSIONS DATA (85  10  2)"},
        {"no valid value", sections + "EXEC\n        360.   10.  600.    9.   50.\n",
         "85 10 1   360.   10.  600.    0.   50.\n", "", 2, "met", 1, "NO VALID VALUE OF STABILITY CLASS"},
        // Run-time errors of the record layer.
        {"end of the deck where a keyword is wanted", parameters, "", "", 1, "<stdin>", 3, "end of file"},
        {"missing PR023 card", "PARA\nPR023   1.\n", "", "", 1, "<stdin>", 3, "end of file"},
        {"unreadable PR023 card", "PARA\nPR023   1.\n        2x.\n", "", "", 1, "<stdin>", 3,
         "cannot convert \"2x.     \""},
    };
    // A fresh directory for each case keeps the files written by one run out of reach of the next.
    for (const EndCase& c : cases) {
        TempDir dir;
        std::vector<std::string> arguments;
        // Without a meteorological text the concentration name moves up to the first argument.
        // That does no harm here, because those decks stop before an EXECUTE section runs and no
        // hourly file is opened.
        if (!c.met.empty()) {
            writeFile(dir.file("met"), c.met);
            arguments.push_back(dir.file("met"));
        }
        // Must come after the meteorological file and before the concentration file, as the
        // program tells the files apart by position alone.
        if (!c.emissions.empty()) {
            writeFile(dir.file("emissions"), c.emissions);
            arguments.push_back(dir.file("emissions"));
        }
        arguments.push_back(dir.file("conc"));
        const auto result = kobu(c.deck, arguments);
        EXPECT_EQ(result.status, c.status) << c.name;
        // Status 1 is a run-time error, for which the closing text is not required; the normal end
        // and the fatal input errors must both print it.
        if (c.status != 1) {
            EXPECT_TRUE(result.output.ends_with(stop)) << c.name;
        }
        const std::vector<testing_support::Diagnostic> errors = testing_support::errorsOf(result.errors, "kobu");
        if (c.status == 0) {
            EXPECT_TRUE(errors.empty()) << c.name << "\n" << result.errors;
        } else {
            // An ASSERT, because errors[0] is read next. It leaves the whole test, so the cases
            // after a failing one are not run.
            ASSERT_EQ(errors.size(), 1u) << c.name << "\n" << result.errors;
            const std::string file = c.file == "<stdin>" ? c.file : dir.file(c.file);
            EXPECT_EQ(errors[0].file, file) << c.name;
            EXPECT_EQ(errors[0].line, c.line) << c.name;
            // Searching backwards from position 0 can match only at the start, so this tests how
            // the message begins. The table can therefore leave out the tail of long messages.
            EXPECT_EQ(errors[0].message.rfind(c.message, 0), 0u) << c.name << ": " << errors[0].message;
        }
        // Every run that is not a run-time error ends with the summary.
        EXPECT_EQ(summaryValue(result.errors, "exit status"), c.status == 1 ? "" : std::to_string(c.status))
            << c.name;
    }
}

// A record of the hourly file serves as the EXECUTE data card: its date in
// the columns the card skips is no warning, what lies past column 80 is.
TEST(ModelDiagnostics, TheExecuteCardsSkippedColumnsAreNeverReadAndNeverWarned) {
    // The same record serves twice: once in the deck as the data card, date included, and once as
    // the only hour of the meteorological file.
    TempDir dir;
    writeFile(dir.file("met"), goodHour);
    const std::string sections = parameters + stacks + points + "EXEC\n";
    const auto quiet = kobu(sections + goodHour, {dir.file("met"), dir.file("conc")});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_TRUE(testing_support::diagnosticsOf(quiet.errors, "kobu").empty()) << quiet.errors;
    // Drops the newline and pads with blanks to exactly 80 columns. The record is 39 bytes with
    // its newline, so 38 characters and 80 - 39 + 1 = 42 blanks make 80. The text added next then
    // begins at column 82, after one more blank.
    const std::string longCard = goodHour.substr(0, goodHour.size() - 1) + std::string(80 - goodHour.size() + 1, ' ');
    const auto past = kobu(sections + longCard + " EXTRA\n", {dir.file("met"), dir.file("conc")});
    const auto warned = testing_support::diagnosticsOf(past.errors, "kobu");
    ASSERT_EQ(warned.size(), 1u) << past.errors;
    EXPECT_EQ(warned[0].message.rfind("characters past the last field are not read", 0), 0u) << warned[0].message;
}

// After a fatal input error the summary tells what was read before it and
// leaves out what never happened.
TEST(ModelDiagnostics, AFatalErrorsSummaryHoldsWhatWasReadAndNoMore) {
    TempDir dir;
    // The first record is good and gets modelled. The second keeps the seven stamp columns but has
    // a letter in the wind direction, so the run fails after one finished hour.
    writeFile(dir.file("met"), goodHour + goodHour.substr(0, 7) + " 36x.\n");
    const auto result =
        kobu(parameters + stacks + points + "EXEC\n" + executeCard, {dir.file("met"), dir.file("conc")});
    ASSERT_EQ(result.status, 2);
    // Leaves out the error printed before the summary. Without a summary the search gives npos and
    // substr throws, which fails the test.
    const std::string summary = result.errors.substr(result.errors.find("kobu: run summary"));
    std::vector<std::string> keys;
    // Keeps only the names before the first colon. Lines that start with the program's name are
    // headings or diagnostics, and the values are left out because some, like the wall time,
    // change from run to run.
    for (const std::string& line : testing_support::errorLines(summary))
        if (line.find(':') != std::string::npos && line.rfind("kobu:", 0) != 0)
            keys.push_back(line.substr(0, line.find(':')));
    // Compares names and order exactly, so an added, lost or moved summary line fails here. There
    // are no lines for missing values or gaps, as this run had none.
    EXPECT_EQ(keys, (std::vector<std::string>{"case-hours read", "case-hours modelled", "highest 1-hour concentration",
                                              "highest receptor", "highest receptor name", "highest receptor x, y (m)",
                                              "highest year, day, hour", "records read", "records written", "warnings",
                                              "exit status", "wall time"}))
        << summary;
    EXPECT_EQ(summaryValue(result.errors, "case-hours modelled"), "1");
}

TEST(ModelDiagnostics, AMissingFileIsARunTimeErrorWithoutALocation) {
    TempDir dir;
    // The only argument takes the place of the meteorological file. No concentration file is
    // named, and the run stops at the absent file before that matters.
    const auto result = kobu(parameters + stacks + points + "EXEC\n" + executeCard, {dir.file("absent")});
    EXPECT_EQ(result.status, 1);
    // The whole of standard error is compared, so this also proves that a run-time error prints
    // neither a summary nor a warning.
    EXPECT_EQ(result.errors, "kobu: error: unit 7: file " + dir.file("absent") + " does not exist\n");
}

// A deck with the mistakes people make most, each read without a word by
// the model itself; it ends with a keyword in lower case.
const std::vector<std::string> mistakes = {
    "PARAMETERS",
    "PR002        1.0",
    "9999",
    "STACKS",
    "    10.000    20.000       300SO2",
    "ST1          100.000     4.000    15.000   420.000   250.000",
    "STACK2        60.000     2.500    10.000   400.000    80.000",
    "ST3            0.500     1.000     5.000   400.000     1.000  EXTRA",
    "ST4           60.000     2.500     10.000  400.000    80.000",
    "ST5           60.000     2.500   150.000    42        80.000",
    "9999",
    "POINTS",
    "R1            10.700    20.700     310.0 NE 1 KM",
    "R2\t           11.400    21.400     350.0 NE 2 KM",
    "R3            12.100    22.100     420.0 NE 3 KM, HILLT\xC3\x96P",
    "R4          1000.000    21.500     290.0 FAR AWAY",
    "9999",
    "execute",
};

TEST(ModelDiagnostics, EachCommonMistakeIsWarnedAboutAtItsLineAndColumns) {
    const auto result = kobu(joined(mistakes), {});
    EXPECT_EQ(result.status, 2);
    // One warning to be found. `first` and `last` are the columns its caret must mark, counted
    // from 1 with both ends included.
    struct Expected {
        const char* mistake;
        long line;
        const char* message;  // a part of the warning
        int first;
        int last;
    };
    const Expected expected[] = {
        {"a base height without its point", 5, "\"300\" read as 0.300", 21, 30},
        {"a code name longer than four columns", 7, "skips (6X in columns 5-10) are not read: \"K2\"", 5, 6},
        {"text after the last field", 8, "past the last field are not read (the card is read up to column 60)", 63,
         67},
        {"a stack lower than a metre", 8, "implausible stack height of 0.500 m", 11, 20},
        {"a value typed across two fields", 9, "\"10.000\" runs across the boundary of two fields", 36, 41},
        {"a gas temperature without its point", 10, "\"42\" read as 0.042", 41, 50},
        {"an implausible exit velocity", 10, "implausible exit velocity of 150.000 m/s", 31, 40},
        {"an implausible gas temperature", 10, "implausible stack gas temperature of 0.042 K", 41, 50},
        {"a tab", 14, "a tab in column 3", 3, 3},
        {"a non-ASCII letter", 15, "a non-ASCII byte (0xC3) in column 56", 56, 56},
        {"a receptor far away", 16, "implausible receptor 990.0 km from the source", 11, 30},
        {"a keyword in lower case", 18, "the keyword \"EXEC\" is not in upper case", 1, 4},
    };
    const auto found = diagnosticsOf(result.errors, "kobu");
    for (const Expected& e : expected) {
        bool seen = false;
        for (const auto& d : found) {
            if (d.severity != "warning" || d.line != e.line || d.message.find(e.message) == std::string::npos) continue;
            seen = true;
            EXPECT_EQ(d.file, "<stdin>") << e.mistake;
            EXPECT_EQ(caretColumns(d.caret), std::make_pair(e.first, e.last)) << e.mistake << ": " << d.caret;
        }
        EXPECT_TRUE(seen) << e.mistake << "\n" << result.errors;
    }
    // Nothing else is warned about, and the run ends at the keyword.
    long warnings = 0;
    for (const auto& d : found) warnings += d.severity == "warning" ? 1 : 0;
    // Together with the search above, the equal count rules out a warning that is not in the table
    // and one given twice.
    EXPECT_EQ(warnings, static_cast<long>(std::size(expected))) << result.errors;
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back().severity, "error");
    EXPECT_EQ(found.back().line, 18);
    EXPECT_EQ(summaryValue(result.errors, "warnings"), std::to_string(std::size(expected)));
}

// A receptor more than 100 km from the source is warned about, whichever
// side of the source it lies on; the distance counts from the source (at
// 10 km, 20 km), not from the deck's origin.  One exactly 100 km away is not.
TEST(ModelDiagnostics, AReceptorFarFromTheSourceIsWarnedAboutInEveryDirection) {
    const auto result = kobu(parameters + stacks +
                                 joined({"POIN", "N200          10.000   220.000     310.0 200 KM NORTH",
                                         "E200         210.000    20.000     310.0 200 KM EAST",
                                         "S200          10.000  -180.000     310.0 200 KM SOUTH",
                                         "W200        -190.000    20.000     310.0 200 KM WEST",
                                         "N100          10.000   120.000     310.0 100 KM NORTH", "9999", "END"}),
                             {});
    EXPECT_EQ(result.status, 0);
    std::vector<long> lines;
    for (const auto& d : diagnosticsOf(result.errors, "kobu")) {
        EXPECT_EQ(d.severity, "warning");
        EXPECT_EQ(d.message, "implausible receptor 200.0 km from the source: expected within 100 km") << d.line;
        lines.push_back(d.line);
    }
    EXPECT_EQ(lines, (std::vector<long>{8, 9, 10, 11})) << result.errors;
}

// A receptor far above or below the stack base, in metres after PR002: a
// height typed in the wrong unit, or a void of an elevation model read as
// ground.  Warned about at its height's columns, the listing as it was.
TEST(ModelDiagnostics, AReceptorFarAboveOrBelowTheStackBaseIsWarnedAbout) {
    // The base at 300 m (PR002 1); 5000 m above and 1000 m below it are
    // still plausible, and with PR002 at its default 0.3048 the same
    // numbers are feet.
    const std::string base = "STAC\n    10.000    20.000   300.000SO2\n"
                             "ST1          100.000     4.000    15.000   420.000   250.000\n9999\n";
    // `height` is typed into the receptor card as it stands, and `parameters` sets whether the
    // heights are metres or feet.
    struct Case {
        const char* height;
        const char* parameters;
        const char* warning;  // how it begins; empty: none
    };
    // With the base at 300 m, 5300.0 is exactly 5000 m above and passes, while 5300.5 is 5000.5 m
    // above and is warned about. Likewise -700.0 is exactly 1000 m below and passes. In feet,
    // 16000 is (16000 - 300) * 0.3048, about 4785 m above the base, and passes too.
    const Case cases[] = {
        {"5300.0", "PARA\nPR002        1.0\n9999\n", ""},
        {"5300.5", "PARA\nPR002        1.0\n9999\n",
         "implausible receptor height of 5300.5 m, 5000.5 m above the stack base: expected from 1000 m below to 5000 m "
         "above it"},
        {"-700.0", "PARA\nPR002        1.0\n9999\n", ""},
        {"-700.5", "PARA\nPR002        1.0\n9999\n", "implausible receptor height of -700.5 m, 1000.5 m below the stack base"},
        {"-107506.", "PARA\nPR002        1.0\n9999\n", "implausible receptor height of -107506.0 m"},
        {"16000.0", parameters.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // The text before the height is 30 columns long, and the padding makes the height end at
        // column 40. A height may have at most 10 characters, since the unsigned subtraction would
        // wrap beyond that.
        const std::string card = "R1            10.700    20.700" + std::string(10 - std::string(c.height).size(), ' ') +
                                 c.height + "HIGH OR LOW";
        const auto result = kobu(std::string(c.parameters) + base + "POIN\n" + card + "\n9999\nEND\n", {});
        EXPECT_EQ(result.status, 0);
        const auto found = diagnosticsOf(result.errors, "kobu");
        if (std::string(c.warning).empty()) {
            EXPECT_TRUE(found.empty()) << result.errors;
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << result.errors;
        EXPECT_EQ(found[0].severity, "warning");
        EXPECT_EQ(found[0].line, 9);
        EXPECT_EQ(found[0].message.rfind(c.warning, 0), 0u) << found[0].message;
        EXPECT_EQ(caretColumns(found[0].caret), std::make_pair(31, 40)) << found[0].caret;
        // The warning belongs on standard error only; the listing must not carry its text.
        EXPECT_EQ(result.output.find("implausible"), std::string::npos);
    }
}

TEST(ModelDiagnostics, GoldenStandardErrorOfTheMistakes) {
    const auto result = kobu(joined(mistakes), {});
    // Pins the complete text and layout of standard error, where the test of the single mistakes
    // checks only parts. The wall time is masked because it differs in each run.
    testing_support::expectGoldenFile("stderr/kobu_mistakes.txt", testing_support::maskedWallTime(result.errors));
}

TEST(ModelDiagnostics, AByteOrderMarkBeforeTheFirstKeyword) {
    // The mark becomes part of the first card, so its keyword is not recognised and the run ends
    // with status 2. The last hex escape ends at the P only because P is not a hex digit; a
    // keyword starting with A to F would have to be a separate string literal.
    const auto result = kobu("\xEF\xBB\xBFPARAMETERS\n9999\nEND\n", {});
    EXPECT_EQ(result.status, 2);
    const auto found = diagnosticsOf(result.errors, "kobu");
    ASSERT_EQ(found.size(), 2u) << result.errors;
    EXPECT_EQ(found[0].severity, "warning");
    EXPECT_NE(found[0].message.find("byte-order mark"), std::string::npos);
    // The mark's three bytes are columns 1-3 of the card; a terminal shows
    // none of them, so the caret stands at its first column.
    EXPECT_EQ(caretColumns(found[0].caret), std::make_pair(1, 1));
    EXPECT_NE(found[0].caret.find("columns 1-3"), std::string::npos) << found[0].caret;
    EXPECT_EQ(found[1].severity, "error");
    EXPECT_EQ(found[1].line, 1);
}

// The worked example of the guide, its concentration file named at the
// prompt: the warning about the name taken from the deck, and the summary.
TEST(ModelDiagnostics, GoldenStandardErrorOfARunWithItsSummary) {
    TempDir dir;
    // Six hours of day 152 of year 89. Hour 13 has no temperature (-999.0) and hour 15 is left
    // out, so the run has one substituted value and one gap.
    writeFile(dir.file("site.met"),
              "8915210  220.0   9.0   900   3.0  70.0\n8915211  225.0  10.0  1100   2.0  73.0\n"
              "8915212  230.0  11.0  1300   2.0  75.0\n8915213  225.0  12.0  1400   3.0-999.0\n"
              "8915214  228.0  11.0  1450   4.0  77.0\n8915216  232.0   9.0  1500   4.0  76.0\n");
    const std::string deck = joined({
        "PARAMETERS",
        "PR002        1.0",
        "PR022        0.0",
        "PR023        3.0",
        "            22.5    22.5    22.5    22.5    15.0    10.0",
        "9999",
        "STACKS",
        "    10.000    20.000   300.000SO2",
        "ST1          100.000     4.000    15.000   420.000   250.000",
        "ST2           60.000     2.500    10.000   400.000    80.000",
        "9999",
        "POINTS",
        "R1            10.700    20.700     310.0 NE 1 KM",
        "R2            11.400    21.400     350.0 NE 2 KM",
        "R3            12.100    22.100     420.0 NE 3 KM, HILLTOP",
        "R4            10.000    21.500     290.0 RIVER VALLEY N",
        "R5            11.500    20.000     330.0 VILLAGE E",
        "9999",
        "EXECUTE",
        "         225.0   8.0   800   4.0  68.0",
    });
    // Only the meteorological file is an argument. The concentration file's name is the line after
    // the EXECUTE data card, where the program reads the answer to its prompt.
    const auto result = kobu(deck + dir.file("site.conc") + "\n", {dir.file("site.met")});
    EXPECT_EQ(result.status, 0);
    std::string errors = testing_support::maskedWallTime(result.errors);
    // The temporary directory differs from run to run, and so does the
    // length of the caret under its name.
    for (std::size_t at; (at = errors.find(dir.path().string())) != std::string::npos;)
        errors.replace(at, dir.path().string().size(), "DIR");
    // Matches the name only where it fills a line of its own, not where it occurs inside another
    // line. It is written with DIR, so the search has to come after the directory has been
    // replaced.
    const std::string typed = "\nDIR/site.conc\n";
    const std::size_t caret = errors.find(typed) + typed.size();
    // Replaces the caret line up to its newline, which stays, with a fixed text that does not
    // depend on the length of the directory's name.
    errors.replace(caret, errors.find('\n', caret) - caret, "^~~~ (the columns of the name)");
    testing_support::expectGoldenFile("stderr/kobu_summary.txt", errors);
}

TEST(ModelDiagnostics, AnHourlyFileWithoutRecordsModelsNoCaseHour) {
    TempDir dir;
    // The file exists but is empty. That is a normal end with one warning, unlike an absent file,
    // which is a run-time error.
    writeFile(dir.file("met"), "");
    const auto result = kobu(parameters + stacks + points + "EXEC\n" + executeCard, {dir.file("met"), dir.file("c")});
    EXPECT_EQ(result.status, 0);
    const auto found = diagnosticsOf(result.errors, "kobu");
    ASSERT_EQ(found.size(), 1u) << result.errors;
    EXPECT_EQ(found[0].file, dir.file("met"));
    EXPECT_EQ(found[0].message.rfind("no case-hour was modelled", 0), 0u);
    EXPECT_EQ(summaryValue(result.errors, "case-hours modelled"), "0");
    // With no hour modelled there is no highest value, and the summary says so in a word instead
    // of printing a zero.
    EXPECT_EQ(summaryValue(result.errors, "highest 1-hour concentration"), "none");
}

// Drives the summary by hand, without a deck or files: the start with the parameters, then
// hourRead and hourWritten for each hour, then the lines written out.
TEST(ModelDiagnostics, TheSummaryCountsTheHoursAsTheLoopHandsThemOver) {
    model::ModelSummary summary;
    model::ModelParameters p;
    p.hourlyTurbulenceY = 1;  // the first optional value is used, the others not
    summary.startExecute(p);
    model::ReceptorSet receptors;
    receptors.receptorCount = 2;
    // The blanks around the second name must be gone in the summary, which is expected to print
    // plain SECOND.
    receptors.receptorName = {"FIRST", "  SECOND  "};
    receptors.receptorX = {100.0f, 200.0f};
    receptors.receptorY = {-5.0f, 7.5f};
    model::HourInput hour;
    hour.stamp = {89, 152, 10};
    hour.missingDataCode = 2005;
    // Two optional values are flagged as substituted, but only one of them is in use under these
    // parameters, so the summary must count 1 and not 2.
    hour.optionalSubstituted = 1u | 2u;
    // A plain count, not a set of flags: the summary must show these 3 as they are.
    hour.emissionsSubstituted = 3;
    model::HourResult result;
    result.chi[0] = 1.0e-5f;
    // Index 1 is the highest, and the summary must call it receptor 2, as receptors are numbered
    // from 1.
    result.chi[1] = 2.0e-5f;
    summary.hourRead(hour);
    summary.hourWritten(hour, result, receptors);
    hour.stamp = {89, 152, 11};
    hour.missingDataCode = 40;
    // The same HourInput is used again, so the counts of the first hour must be cleared, or the 3
    // emission values would be added a second time.
    hour.optionalSubstituted = 0;
    hour.emissionsSubstituted = 0;
    // Hours 10 and 11 follow each other, so the one gap expected comes from this flag and not from
    // comparing the stamps.
    hour.sequenceInterrupted = true;
    result.chi[0] = 2.0e-5f;  // equal to the highest so far: the earlier hour stays
    summary.hourRead(hour);
    summary.hourWritten(hour, result, receptors);

    common::RunSummary lines;
    std::ostringstream out;
    common::Diagnostics diagnostics(&out, "kobu");
    summary.write(lines, diagnostics, "met");
    // Two hours were modelled, so the warning about a run without case-hours must not be written.
    EXPECT_EQ(out.str(), "");
    const std::string text = lines.text("kobu");
    // Each line is searched for with its newline, so a count of 2 cannot pass for 20. The blanks
    // after the colon are part of the match and hold the values to their column. The stamp
    // expected is hour 10, the earlier of the two equal highest hours.
    for (const char* line : {"case-hours read:              2", "case-hours modelled:          2",
                             "missing wind direction:       0", "missing wind speed:           1",
                             "missing stability class:      1", "missing ambient temperature:  1",
                             "missing optional values:      1", "missing emission values:      3",
                             "gaps in the hour sequence:    1", "highest 1-hour concentration: 2.00000E-05 g/m**3",
                             "highest receptor:             2", "highest receptor name:        SECOND",
                             "highest receptor x, y (m):    200.0 7.5", "highest year, day, hour:      89 152 10"})
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
}

}  // namespace
