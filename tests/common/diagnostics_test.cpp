// Diagnostics on standard error: their form, the warnings about cards, the
// keyword hints, the run summary, and how a program ends (status,
// diagnostic, summary).
#include "common/diagnostics.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/card_check.hpp"
#include "common/input_error.hpp"
#include "common/program.hpp"
#include "common/run_summary.hpp"
#include "support/diagnostics.hpp"
#include "support/run_program.hpp"

namespace {

using testing_support::diagnosticsOf;
using testing_support::runWithDeck;

// Builds the error that the form tests share, with a fixed message, so that a case varies only in
// line, card and field. A line of 0 leaves the line number out of the location, and an absent
// field gives no caret line.
common::InputError at(long line, std::string card, std::optional<common::InputField> field) {
    common::InputError error;
    error.message = "READ ERROR IN POINTS";
    error.line = line;
    error.card = std::move(card);
    error.field = std::move(field);
    return error;
}

// A diagnostic is built from the outside in: program, file and line, severity and message on the
// first line, then the card as it was read, then the caret line under it. Each part that is absent
// takes its separator with it, which the later cases check one at a time.
TEST(DiagnosticForm, LocationSeverityTextCardAndCaret) {
    using common::Severity;
    // Column 11 and width 10 give ten blanks, a caret and nine tildes; the last column named is 11
    // + 10 - 1 = 20.
    EXPECT_EQ(common::formatDiagnostic("kobu", Severity::error, at(12, "R1        12x", common::InputField{11, 10, "F10.0"}),
                                        "<stdin>"),
              "kobu: <stdin>:12: error: READ ERROR IN POINTS\n"
              "R1        12x\n"
              "          ^~~~~~~~~~ F10.0 in columns 11-20\n");
    // A control character shows as a blank, so that the caret stays under
    // its column; a field of one column is "column".
    EXPECT_EQ(common::formatDiagnostic("kobu", Severity::warning, at(3, "\tAB", common::InputField{1, 1, ""}),
                                        "<stdin>"),
              "kobu: <stdin>:3: warning: READ ERROR IN POINTS\n AB\n^ column 1\n");
    // At the end of the file there is no card to show.
    common::InputError end = at(7, "", std::nullopt);
    // The line number 7 is still shown, but neither a card line nor a caret line follows the
    // message.
    end.endOfFile = true;
    EXPECT_EQ(common::formatDiagnostic("postkobu", Severity::error, end, "<stdin>"),
              "postkobu: <stdin>:7: error: READ ERROR IN POINTS\n");
    // A file as a whole, and no file at all.
    EXPECT_EQ(common::formatDiagnostic("kobu", Severity::error, at(0, "", std::nullopt), "met.txt"),
              "kobu: met.txt: error: READ ERROR IN POINTS\n");
    // With an empty file name the whole location goes, its colon included, so the severity follows
    // the program's name directly.
    EXPECT_EQ(common::formatDiagnostic("kobu", Severity::error, at(0, "", std::nullopt), ""),
              "kobu: error: READ ERROR IN POINTS\n");
}

// The columns of a field are the card's bytes; its caret stands where a
// terminal shows them.
TEST(DiagnosticForm, CaretStandsWhereTheTerminalShowsTheField) {
    // Here column and width count bytes from 1, while caret is the whole expected line, whose
    // blanks and tildes count terminal columns.
    struct Case {
        const char* what;
        const char* card;
        int column;
        int width;
        const char* descriptor;
        const char* caret;
    };
    // In the second case the two-byte letter puts byte 11 in terminal column 10, so nine blanks
    // come before the caret, yet the text still names columns 11-13. The three-byte sign and the
    // digit after it fill four bytes but only two terminal columns, hence one caret and one tilde.
    // A byte-order mark takes no terminal column, a stray byte takes one, and each byte position
    // past the end of the card counts as one.
    const Case cases[] = {
        {"ASCII", "R1        12x", 11, 10, "F10.0", "          ^~~~~~~~~~ F10.0 in columns 11-20"},
        {"a two-byte letter before the field", "Z\xc3\xbc" "rich   12x", 11, 3, "F3.0",
         "         ^~~ F3.0 in columns 11-13"},
        {"a three-byte sign in the field", "AB\xe2\x82\xac" "5", 3, 4, "A4", "  ^~ A4 in columns 3-6"},
        {"a byte-order mark", "\xef\xbb\xbf" "STACKS x", 8, 1, "", "    ^ column 8"},
        {"a stray byte", "A\xe9" "B x", 5, 1, "", "    ^ column 5"},
        {"a field past the end of the card", "\xc3\xa9", 4, 3, "I3", "  ^~~ I3 in columns 4-6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(common::caretLine(common::InputField{c.column, c.width, c.descriptor}, c.card), c.caret) << c.what;
}

// The location comes from the unit number through the function given to nameFiles, so one
// Diagnostics object can report on several files.
TEST(DiagnosticForm, FilesAreNamedByTheirUnit) {
    std::ostringstream out;
    common::Diagnostics diagnostics(&out, "kobu");
    // An empty name from this function means that the unit has none, and the diagnostic falls back
    // to "unit 9".
    diagnostics.nameFiles([](int unit) { return unit == 7 ? std::string("met.txt") : std::string(); });
    common::InputError error;
    error.message = "x";
    error.unit = 7;
    error.line = 301;
    error.card = "card";
    diagnostics.error(error);
    error.unit = 9;
    error.line = 0;
    diagnostics.warning(error);
    EXPECT_EQ(out.str(), "kobu: met.txt:301: error: x\ncard\nkobu: unit 9: warning: x\n");
    // The count is of warnings alone; the error reported first does not add to it.
    EXPECT_EQ(diagnostics.warnings(), 1);
}

// The problems a read finds in one card.
std::vector<common::CardProblem> problemsOf(const std::string& layout, const std::string& card, int count = -1) {
    // Runs one card through the same parsers that programs read with and gathers what checkCard
    // says of it. The parsed values are dropped, since only the observer's findings matter here.
    std::vector<common::CardProblem> found;
    // The parser hands over a CardUse, which tells how the card was read, and checkCard turns it
    // into problems. The observer holds a reference to found and is itself passed by pointer, so
    // both must live until the parse returns.
    const common::CardObserver observe = [&found](const common::CardUse& use) {
        for (auto& problem : common::checkCard(use)) found.push_back(problem);
    };
    std::vector<std::string> records{card};
    std::size_t next = 0;
    long number = 0;
    // Supplies the one card and then nullopt, which stands for the end of the input, so a layout
    // that asks for a second record cannot run on.
    const common::RecordSupplier supply = [&]() -> std::optional<std::string> {
        if (next < records.size()) return records[next++];
        return std::nullopt;
    };
    // "free" is a word of this helper and not a layout: it selects a free-format read of two
    // integers, so a third item on the card is left over.
    if (layout == "free") {
        const common::FreeItem items[] = {common::FreeItem::integer, common::FreeItem::integer};
        common::parseFree(items, supply, number, &observe);
    } else {
        // The count limits how many values are read. With 3 for "10X, 6F10.1, 10X" the read ends
        // at column 10 + 3 * 10 = 40, and what follows can be reported as unread.
        common::parseRecords(common::Layout(layout), count, supply, number, &observe);
    }
    return found;
}

// Each card has at most one mistake, so that a check which also fires on a neighbouring one shows
// up as a second problem.
TEST(CardChecks, CommonMistakesAndTheirColumns) {
    // The columns first and last are inclusive and count from 1. For a card with no expected
    // warning they are 0 and are not compared.
    struct Case {
        const char* name;
        const char* layout;
        std::string card;
        const char* text;  // a part of the one warning expected, or "" for none
        int first;
        int last;
        int count = -1;  // values read
    };
    // Implied decimals scale a number written without a point: "200" under F10.3 is 200 / 1000 =
    // 0.200, and "12E2" is 12 / 1000 * 100 = 1.200. A number runs across a boundary when its
    // characters touch on both sides of it, as "1204.0" does in columns 3-8 where the first field
    // of 2F6.0 ends at 6. The cases that expect no warning have such contact too, but there each
    // field holds a complete number of its own, as with "4.5" beside "10000.".
    const Case cases[] = {
        {"implied decimals", "3F10.3, A4", "    10.000    20.000       200SO2", "\"200\" read as 0.200", 21, 30},
        {"implied decimal of a level", "10X, 6F10.1, 10X", "                 250", "\"250\" read as 25.0", 11, 20},
        {"a point: nothing implied", "3F10.3", "      120.", "", 0, 0},
        {"no decimals: nothing implied", "F10.0", "       120", "", 0, 0},
        {"exponent form", "F10.3", "      12E2", "\"12E2\" read as 1.200", 1, 10},
        {"skipped columns", "A4, 6X, 5F10.3", "STACK1     100.000", "skips (6X in columns 5-10)", 5, 6},
        {"past the last field", "2I5", "    3    2    7", "the card is read up to column 10", 15, 15},
        {"past the fields read", "10X, 6F10.1, 10X", "                 1.0       2.0       3.0       4.0",
         "up to column 40", 48, 50, 3},
        {"after a free-format read", "free", "1 117 0.8", "after the last value read", 7, 9},
        {"a number across two fields", "A4, 6X, 2F10.3", "ST1           100.000  4.000",
         "\"100.000\" runs across the boundary of two fields (F10.3 up to column 20, F10.3 from column 21)", 15,
         21},
        {"a number cut by a shift", "2F6.0", "  1204.0", "\"1204.0\" runs across the boundary", 3, 8},
        {"packed integers of a date", "I2, I3, I2, 1X, 12F6.0", "8915210  220.0   9.0   900", "", 0, 0},
        {"two whole numbers side by side", "2F6.1", "   4.510000.", "", 0, 0},
        {"an integer then a real", "10X, I5, 3F10.0", "              3100.0", "", 0, 0},
        {"tab", "A4, 6X, F10.0", "R1\t          1.", "a tab in column 3", 3, 3},
        {"byte-order mark", "A8", "\xEF\xBB\xBFPARA", "byte-order mark", 1, 3},
        {"non-ASCII byte", "A4, 6X, 3F10.0, 8A4", "R1            1.        2.        3.STRA\xC3\x9F" "E",
         "non-ASCII byte (0xC3) in column 41", 41, 41},
        {"control character", "A4", "AB\x0C", "control character (0x0C)", 3, 3},
        // A read that stops at a field it cannot convert says nothing of the
        // columns after it.
        {"unconvertible field", "2I5", "  12x    3 extra", "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto found = problemsOf(c.layout, c.card, c.count);
        // An empty text asks for silence, so any finding fails the case and its text is shown.
        if (std::string(c.text).empty()) {
            EXPECT_TRUE(found.empty()) << c.name << ": " << (found.empty() ? "" : found[0].text);
            continue;
        }
        // This must stop the test rather than go on, because the lines below index found[0].
        ASSERT_EQ(found.size(), 1u) << c.name << ": " << (found.empty() ? "none" : found.back().text);
        EXPECT_NE(found[0].text.find(c.text), std::string::npos) << c.name << ": " << found[0].text;
        EXPECT_EQ(found[0].field.column, c.first) << c.name;
        // A field holds its start and width, so the last column is worked out: 21 + 10 - 1 = 30 in
        // the first case.
        EXPECT_EQ(found[0].field.column + found[0].field.width - 1, c.last) << c.name;
    }
}

// A keyword card may carry free text after the keyword, so its unread columns must not be
// reported, while a tab in it still must be.
TEST(CardChecks, KeywordCardsAreCheckedForTheirCharactersOnly) {
    // The first card has text beyond the four columns of A4, which a full check would report as
    // past the last field. The second has its tab inside those columns.
    std::istringstream deck("PARAMETERS follow\nPA\tRA\n");
    common::TextInput input(deck, 5);
    std::vector<std::string> found;
    // The observer is set before the first read, so that it sees both cards; found keeps growing
    // across the two reads.
    input.observeCards([&found](const common::CardUse& use) {
        for (const auto& problem : common::checkCard(use)) found.push_back(problem.text);
    });
    input.readRequired("A4"_layout, -1, common::CardCheck::charactersOnly);
    EXPECT_TRUE(found.empty());
    input.readRequired("A4"_layout, -1, common::CardCheck::charactersOnly);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("a tab in column 3"), std::string::npos);
}

// A hint is for a card that was not accepted as a keyword but would be one after a change of case
// or of starting column.
TEST(KeywordHints, LowerCaseAndLeadingBlanks) {
    // Keywords are compared over four characters, and a shorter one is filled up with a blank.
    // "ENDS" therefore does not match "END ", and gets no hint.
    static constexpr std::string_view keywords[] = {"PARA", "EXEC", "END ", "9999"};
    struct Case {
        const char* card;
        const char* text;  // a part of the hint, or "" for none
        int first;
        int last;
    };
    // The columns cover the keyword's own characters: "param" marks 1-4, and " end" marks 2-4,
    // without the blank that fills up "END ". "EXCUTE" gets no hint, since its first four letters
    // are not those of "EXEC" and misspellings are not guessed at.
    const Case cases[] = {
        {"param", "\"PARA\" is not in upper case", 1, 4},
        {"  PARAMETERS", "\"PARA\" begins in column 3", 3, 6},
        {" end", "begins in column 2: a keyword is read from columns 1-4, and it is not in upper case", 2, 4},
        {"   9999", "\"9999\" begins in column 4", 4, 7},
        {"ENDS", "", 0, 0},
        {"EXCUTE", "", 0, 0},
        {"", "", 0, 0},
    };
    for (const Case& c : cases) {
        const auto hint = common::keywordHint(c.card, keywords);
        if (std::string(c.text).empty()) {
            EXPECT_FALSE(hint.has_value()) << c.card << ": " << (hint ? hint->text : "");
            continue;
        }
        // The hint is an optional and is dereferenced below, so an absent one has to end the test
        // here.
        ASSERT_TRUE(hint.has_value()) << c.card;
        EXPECT_NE(hint->text.find(c.text), std::string::npos) << c.card << ": " << hint->text;
        EXPECT_EQ(hint->field.column, c.first) << c.card;
        EXPECT_EQ(hint->field.column + hint->field.width - 1, c.last) << c.card;
    }
}

// Values line up one blank after the longest key and its colon: "commands run:" has 13 characters,
// so "warnings:" with 9 is followed by five blanks.
TEST(RunSummaryText, KeysThenAlignedValues) {
    common::RunSummary summary;
    summary.set("commands run", "0");
    summary.add("records read", "5 a.bin");
    summary.add("records read", "3 b.bin");
    // Setting a key again replaces its value and keeps its place, so this line stays first; add,
    // in contrast, makes a further line even for a key already there.
    summary.set("commands run", "2 PEAK TOPVAL");
    // A source is a function that supplies its lines when collect() runs, so it can report figures
    // that are known only at the end. Here that puts "warnings" after the lines set directly.
    summary.addSource([](common::RunSummary& lines) { lines.add("warnings", "1"); });
    summary.collect();
    EXPECT_EQ(summary.text("postkobu"),
              "postkobu: run summary\n"
              "commands run: 2 PEAK TOPVAL\n"
              "records read: 5 a.bin\n"
              "records read: 3 b.bin\n"
              "warnings:     1\n");
}

// The tests start every program through this function, which passes on the exit status.
int entry(common::ProgramIo& io, const std::function<void(common::Program&)>& body) {
    return common::runProgram(io, body);
}

// One stop has to show in three places: the listing gets the message, the error stream gets the
// diagnostic and then the summary, and the status is 2.
TEST(ProgramEnd, AFatalInputErrorEndsWithStatusTwoItsDiagnosticAndTheSummary) {
    const auto result = runWithDeck(
        [](common::ProgramIo& io) {
            return entry(io, [](common::Program& p) {
                static constexpr auto card = "A4, 6X, F10.3"_layout;
                // The read comes first because atField places the error on the card the deck has
                // just read. Value 1, counted from 0, is the F10.3 field, which starts in column 4
                // + 6 + 1 = 11.
                p.deck().read(card);
                common::stopWithMessage(p.listing(), common::atField(p.deck(), card, 1),
                                         R"~(/, " *** BAD VALUE ***")~"_layout);
            });
        },
        "ST1       12.0\n", {}, "prog");
    EXPECT_EQ(result.status, 2);
    // The listing is that of any program stop.
    EXPECT_EQ(result.output, "\r\n*** BAD VALUE ***\r\nStop - Program terminated.\r\n");
    // The message in the diagnostic is the listing's record without its leading blank and its
    // frame of stars.
    const auto found = diagnosticsOf(result.errors, "prog");
    ASSERT_EQ(found.size(), 1u) << result.errors;
    EXPECT_EQ(found[0].severity, "error");
    EXPECT_EQ(found[0].file, "<stdin>");
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[0].message, "BAD VALUE");
    EXPECT_EQ(found[0].card, "ST1       12.0");
    EXPECT_EQ(found[0].caret, "          ^~~~~~~~~~ F10.3 in columns 11-20");
    // The search text ends before the wall time's value, which differs from run to run.
    EXPECT_NE(result.errors.find("prog: run summary\nwarnings:    0\nexit status: 2\nwall time:   "), std::string::npos)
        << result.errors;
}

TEST(ProgramEnd, AnObserverIsShownEveryDiagnosticAsAValue) {
    // Holds copies of what the callback receives by reference, so the values can be examined after
    // the program has ended.
    struct Seen {
        common::Severity severity;
        common::InputError at;
        std::string file;
    };
    std::vector<Seen> seen;
    std::istringstream deck("ST1       12.0\n");
    std::ostringstream listing;
    // The error stream, the fifth member, is left out, so the diagnostics can reach the test only
    // through the observer.
    common::ProgramIo io{deck, listing, deck, {}};
    // Warnings about settings are known before the program's body runs, so this one arrives first,
    // and with an empty file name because it belongs to no file.
    io.settingWarnings.push_back("a setting not taken");
    io.observeDiagnostics = [&seen](common::Severity severity, const common::InputError& at, const std::string& file) {
        seen.push_back({severity, at, file});
    };
    // No error stream: the observer is shown them all the same.
    const int status = entry(io, [](common::Program& p) {
        static constexpr auto card = "A4, 6X, F10.3"_layout;
        p.deck().read(card);
        common::stopWithMessage(p.listing(), common::atField(p.deck(), card, 1), R"~(" *** BAD VALUE ***")~"_layout);
    });
    EXPECT_EQ(status, 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].severity, common::Severity::warning);
    EXPECT_EQ(seen[0].at.message, "a setting not taken");
    EXPECT_EQ(seen[0].file, "");
    EXPECT_EQ(seen[1].severity, common::Severity::error);
    EXPECT_EQ(seen[1].at.message, "BAD VALUE");
    EXPECT_EQ(seen[1].file, "<stdin>");
    EXPECT_EQ(seen[1].at.line, 1);
    EXPECT_EQ(seen[1].at.card, "ST1       12.0");
    // The field is an optional, so its presence is asserted before it is read.
    ASSERT_TRUE(seen[1].at.field.has_value());
    EXPECT_EQ(seen[1].at.field->column, 11);
    EXPECT_EQ(seen[1].at.field->width, 10);
}

// Contrasts the two other endings: a normal stop gives status 0 and a summary without diagnostics,
// and a failed conversion gives status 1, not the 2 of an error that the program itself reports.
TEST(ProgramEnd, NormalEndAndRunTimeError) {
    const auto normal = runWithDeck(
        [](common::ProgramIo& io) { return entry(io, [](common::Program&) { common::stopProgram(); }); }, "", {},
        "prog");
    EXPECT_EQ(normal.status, 0);
    EXPECT_TRUE(diagnosticsOf(normal.errors, "prog").empty());
    EXPECT_NE(normal.errors.find("exit status: 0\n"), std::string::npos);

    // A run-time error: one diagnostic where it happened, and no summary.
    const auto failed = runWithDeck(
        [](common::ProgramIo& io) {
            // The first I5 takes "    1"; the second takes columns 6-10, "  12x", and fails there,
            // so the caret stands after five blanks.
            return entry(io, [](common::Program& p) { p.deck().readRequired("2I5"_layout); });
        },
        "    1  12x\n", {}, "prog");
    EXPECT_EQ(failed.status, 1);
    // The whole error stream is compared, so a summary printed after the diagnostic would fail the
    // test.
    EXPECT_EQ(failed.errors, "prog: <stdin>:1: error: cannot convert \"  12x\"\n    1  12x\n     ^~~~~ I5 in columns 6-10\n");
}

// The console's answers and the deck come from one stream here, so a line taken as a file name
// also moves the deck's line count on by one.
TEST(ProgramEnd, ThePromptCountsItsLineAndWarnsWhenTheConsoleIsNotATerminal) {
    testing_support::TempDir dir;
    const std::string name = dir.file("typed.txt");
    const auto result = runWithDeck(
        [](common::ProgramIo& io) {
            return entry(io, [](common::Program& p) {
                // No name was given for unit 3, so opening it asks for one and takes the first
                // line of the input. It has to come before the deck read, which would otherwise
                // take that line as its card.
                p.files().textOutput(3).writeRecord("x");
                p.deck().readRequired("I5"_layout);
                common::stopWithMessage(p.listing(), common::atLastCard(p.deck()), R"~(" STOP")~"_layout);
            });
        },
        "  " + name + "\n    7\n", {}, "prog");
    EXPECT_EQ(result.status, 2);
    const auto found = diagnosticsOf(result.errors, "prog");
    ASSERT_EQ(found.size(), 2u) << result.errors;
    EXPECT_EQ(found[0].severity, "warning");
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[0].message,
              "the name of file 3 was taken from standard input, which is not a terminal: \"" + name + "\"");
    // The answer has two leading blanks, so the caret is at index 2, under the name's first
    // character. The name in the message is without those blanks.
    EXPECT_EQ(found[0].caret.find('^'), 2u);
    // The card after the answer is the deck's second line.
    EXPECT_EQ(found[1].line, 2);
    EXPECT_EQ(found[1].card, "    7");

    // Typed at a terminal, the name is what the prompt asked for.
    std::istringstream in("  " + name + "\n");
    std::ostringstream out;
    std::ostringstream errors;
    // This part sets up its own ProgramIo, since consoleIsTerminal has to be set before the
    // program starts.
    common::ProgramIo io{in, out, in, {}, &errors};
    io.program = "prog";
    io.consoleIsTerminal = true;
    // The body returns without calling a stop, which also counts as a normal end with status 0.
    EXPECT_EQ(entry(io, [](common::Program& p) { p.files().textOutput(3).writeRecord("x"); }), 0);
    EXPECT_TRUE(diagnosticsOf(errors.str(), "prog").empty()) << errors.str();
}

}  // namespace
