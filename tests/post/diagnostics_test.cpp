// What a postkobu run says on standard error: the exit status and the one
// diagnostic of every way a run ends, the warning about a file shorter than
// the hours asked for or that ends without its end mark, and the run
// summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "post/post_fixture.hpp"
#include "support/diagnostics.hpp"
#include "support/golden.hpp"
#include "support/run_program.hpp"

namespace {

using post_testing::record;
using post_testing::writeConcentrationFile;
using testing_support::caretColumns;
using testing_support::diagnosticsOf;
using testing_support::summaryValue;
using testing_support::TempDir;

// Runs the post-processor in process with the deck as its standard input. The name "postkobu" is
// the one that errorsOf and diagnosticsOf are given below to pick its diagnostics out of the
// captured text, so the two must stay equal.
testing_support::ProgramResult postkobu(const std::string& deck, std::vector<std::string> arguments) {
    return testing_support::runWithDeck(post::runPostProcessor, deck, std::move(arguments), "postkobu");
}

// Cards of the commands for two receptors, each line ended.
const std::string peak1 = "              1       1.0       0.0       0.0         1\n";
// The fields stand in fixed columns, which the carets expected below rely on: NR takes columns
// 41-45, so replacing "    2" by "  401" has to keep the width of five for the caret at 41-45 to
// hold.
const std::string peak2 = "           1000000.0UG/M**3            F    2       1.0\n";
// NM stands in columns 21-25 and the hours to analyse in columns 36-45, where 0.0 takes the file
// to its end.
const std::string topval1 = "              1    1    2       0.0       0.0\n";
const std::string topval2 = "                   2 1000000.0\n";
// The 30 leading blanks put the hours to analyse in columns 31-40, NLEV in 71-75 and NR in 76-80.
// NLEV is 2 here, matching the two values of the levels card that has to follow.
const std::string cumfreq = std::string(30, ' ') + "       0.0       0.0 1000000.0         1    2    2\n";
const std::string levels = "                 1.0       2.0\n";

// One row of the table: a deck and how its run must end. With status 0 the row expects no error,
// and the remaining fields are not looked at.
struct EndCase {
    const char* name;
    std::string deck;
    int status;
    std::string file;  // of the error diagnostic: "<stdin>", "conc", or "" for none
    // Counted from 1: the card within the deck, or the record within a concentration file. An
    // AVERAGE window of 24 over five records fails at 6, the first record that is not there; 0
    // stands for a diagnostic without a position.
    long line;
    const char* message;  // how its text begins
    // Both stay 0 for a diagnostic without a caret, as for a missing card, and caretColumns must
    // then give the pair (0, 0).
    int first = 0;        // the columns under its caret, when it has one
    int last = 0;
};

// The rows cover three exit statuses: 0 for a normal end, 2 for input that a command rejects and 1
// for a run-time error of the record layer. Errors alone are counted, so a warning given on the
// way does not fail a row.
TEST(PostDiagnostics, EveryWayARunEndsHasItsStatusAndOneDiagnostic) {
    const std::vector<EndCase> cases = {
        {"empty deck", "", 0, "", 0, ""},
        {"END card", "PEAK\n" + peak1 + peak2 + "END\n", 0, "", 0, ""},
        {"unrecognised keyword", "PEEK\n", 2, "<stdin>", 1, "KEYWORD NOT AMONG THOSE EXPECTED: PEEK", 1, 4},
        // PEAK.
        {"PEAK card 1 unreadable", "PEAK\n          x\n", 2, "<stdin>", 2, "ILLEGAL DATA LINE.", 11, 15},
        {"PEAK card 2 missing", "PEAK\n" + peak1, 2, "<stdin>", 3, "ILLEGAL DATA LINE."},
        {"PEAK NR out of range", "PEAK\n" + peak1 + "           1000000.0UG/M**3            F  401       1.0\n", 2,
         "<stdin>", 3, "# OF RECEPTORS SPECIFIED IS OUT OF RANGE (1-400):   401", 41, 45},
        {"PEAK NHR out of range", "PEAK\n             25       1.0       0.0       0.0         1\n" + peak2, 2,
         "<stdin>", 2, "NHR IS OUT OF RANGE (1-24):   25", 11, 15},
        {"PEAK THR not above 0", "PEAK\n              1       0.0       0.0       0.0         1\n" + peak2, 2,
         "<stdin>", 2, "THR IS OUT OF BOUNDS ( >0 ):   .0000E+00", 16, 25},
        {"PEAK over an empty file", "PEAK\n" + peak1 + peak2, 2, "empty", 1, "UNEXPECTED END OF FILE."},
        // TOPVAL.
        {"TOPVAL card 2 unreadable", "TOPV\n" + topval1 + "                   x\n", 2, "<stdin>", 3,
         "ILLEGAL DATA LINE.", 11, 20},
        {"TOPVAL NR out of range", "TOPV\n" + topval1 + "                   0 1000000.0\n", 2, "<stdin>", 3,
         "NR OUT OF RANGE (1-400):     0", 11, 20},
        {"TOPVAL NM out of range", "TOPV\n              1    1    0       0.0       0.0\n" + topval2, 2, "<stdin>", 2,
         "NM*NR OUT OF RANGE ( <=2500): NM =     0, NR =     2", 21, 25},
        {"TOPVAL over an empty file", "TOPV\n" + topval1 + topval2, 2, "empty", 1,
         "UNEXPECTED END OF CONCENTRATION FILE."},
        // CUMFREQ.
        {"CUMFREQ card missing", "CUMF\n", 2, "<stdin>", 2, "FIRST DATA LINE FORMAT ERROR."},
        {"CUMFREQ NLEV out of range", "CUMF\n" + std::string(30, ' ') + "       0.0       0.0 1000000.0         1   21    2\n", 2,
         "<stdin>", 2, "NLEV OUT OF RANGE (1-20).", 71, 75},
        {"CUMFREQ NR out of range", "CUMF\n" + std::string(30, ' ') + "       0.0       0.0 1000000.0         1    2  401\n", 2,
         "<stdin>", 2, "NR OUT OF RANGE (1-400).", 76, 80},
        {"CUMFREQ over a short file", "CUMF\n" + std::string(30, ' ') + "       0.0       0.0 1000000.0         9    2    2\n" + levels,
         2, "conc", 0, "INPUT FILE TOO SHORT."},
        // AVERAGE.
        {"AVERAGE card unreadable", "AVER\n    x    2\n", 2, "<stdin>", 2, "ILLEGAL CARD FORMAT FOR DATA.", 1, 5},
        {"AVERAGE window out of range", "AVER\n   25    2\n", 2, "<stdin>", 2, "NUMBER OF HOURS OUT OF RANGE (1-24).",
         1, 5},
        {"AVERAGE NR out of range", "AVER\n    2    0\n", 2, "<stdin>", 2,
         "NUMBER OF RECEPTORS OUT OF RANGE (1-400).", 6, 10},
        {"AVERAGE over a file shorter than its window", "AVER\n   24    2\n", 2, "conc", 6, "UNEXPECTED END OF FILE."},
        // SEQADD.
        {"SEQADD counts unreadable", "SEQA\n1 x\n", 2, "<stdin>", 2,
         "FORMAT ERROR IN READING NUMBER OF FILES, RECEPTORS.", 3, 3},
        {"SEQADD file count out of range", "SEQA\n6 2\n", 2, "<stdin>", 2, "# OF INPUT FILES NOT BETWEEN 1 AND 5.",
         1, 1},
        {"SEQADD NR out of range", "SEQA\n1 401\n", 2, "<stdin>", 2, "# OF RECEPTORS NOT BETWEEN 1 AND 400.", 3, 5},
        // Free-format values may stand on several cards: each is pointed at
        // on its own.
        {"SEQADD file count out of range, NR on the next card", "SEQA\n  12,\n 3\n", 2, "<stdin>", 2,
         "# OF INPUT FILES NOT BETWEEN 1 AND 5.", 3, 4},
        {"SEQADD NR out of range on the next card", "SEQA\n 2\n   0\n", 2, "<stdin>", 3,
         "# OF RECEPTORS NOT BETWEEN 1 AND 400.", 4, 4},
        {"SEQADD factors missing", "SEQA\n1 2\n", 2, "<stdin>", 3, "FORMAT ERROR IN READING SCALE FACTORS."},
        // Run-time errors of the record layer.
        {"CUMFREQ level card missing", "CUMF\n" + cumfreq, 1, "<stdin>", 3, "end of file"},
        {"records shorter than NR", "TOPV\n" + topval1 + "                   3 1000000.0\n", 1, "conc", 1,
         "record shorter than requested"},
    };
    TempDir dir;
    // Five records of two receptors, and several rows depend on both counts: a window of 24 or a 9
    // in columns 61-70 of the CUMFREQ card asks for more records than there are, and NR 3 asks for
    // more values than a record holds.
    writeConcentrationFile(dir.file("conc"), {record(500, 270, 4, 5, {1.0f, 2.0f}), record(500, 270, 4, 5, {1.0f, 2.0f}),
                                              record(500, 270, 4, 5, {1.0f, 2.0f}), record(500, 270, 4, 5, {1.0f, 2.0f}),
                                              record(500, 270, 4, 5, {1.0f, 2.0f})});
    // The file exists but holds no records, so a command meets its end at record 1 instead of
    // failing to open it.
    writeConcentrationFile(dir.file("empty"), {});
    for (const EndCase& c : cases) {
        // The name "empty" does two jobs: it selects the input of the run and it is the file the
        // error must point at. Rows that name "<stdin>" or nothing run over "conc".
        const bool empty = std::string(c.file) == "empty";
        // The second name is for the output of AVERAGE. Were it missing, the name would be taken
        // from the next line of the deck, which would shift the cards that follow.
        const auto result = postkobu(c.deck, {dir.file(empty ? "empty" : "conc"), dir.file("out")});
        EXPECT_EQ(result.status, c.status) << c.name;
        const std::vector<testing_support::Diagnostic> errors = testing_support::errorsOf(result.errors, "postkobu");
        if (c.status == 0) {
            EXPECT_TRUE(errors.empty()) << c.name << "\n" << result.errors;
        } else {
            // An assertion, because errors[0] is read below. When it fails it leaves the whole
            // test, so the rows after this one go unchecked.
            ASSERT_EQ(errors.size(), 1u) << c.name << "\n" << result.errors;
            const std::string file = c.file == "<stdin>" ? c.file : dir.file(c.file);
            EXPECT_EQ(errors[0].file, file) << c.name;
            EXPECT_EQ(errors[0].line, c.line) << c.name;
            // Searching backwards from position 0 can match at the start alone, so this compares
            // the beginning of the message and lets a row leave out what follows.
            EXPECT_EQ(errors[0].message.rfind(c.message, 0), 0u) << c.name << ": " << errors[0].message;
            EXPECT_EQ(caretColumns(errors[0].caret), std::make_pair(c.first, c.last)) << c.name << ": " << errors[0].caret;
        }
        // Statuses 0 and 2 are stated in the summary. After a run-time error, status 1, the
        // summary has no such value and summaryValue gives an empty string.
        EXPECT_EQ(summaryValue(result.errors, "exit status"), c.status == 1 ? "" : std::to_string(c.status))
            << c.name;
    }
}

// Several commands, two of them over hours the file does not hold, and a
// fatal error at the last one.
TEST(PostDiagnostics, GoldenStandardErrorOfCommandsAndTheirSummary) {
    TempDir dir;
    std::vector<post_testing::Record> records;
    // With the factor 1000000.0 of the cards, receptor 1 runs through 0, 1, 2, 3, 4 and receptor 2
    // stays at 2, values on both sides of the levels 1.0 and 2.0 that CUMFREQ is given.
    for (int k = 0; k < 5; ++k) records.push_back(record(500, 270, 4, 5, {1.0e-6f * static_cast<float>(k), 2.0e-6f}));
    writeConcentrationFile(dir.file("conc.bin"), records);
    // PEAK asks for 48 hours and CUMFREQ for 100 of a file with five, which gives the two
    // warnings; AVERAGE between them runs through. TOPVAL comes last because its NR of 500 is
    // above 400 and ends the run with status 2.
    const std::string deck = "PEAK      48 HOURS\n              1       1.0      48.0       0.0         1\n" + peak2 +
                             "AVER\n    2    2\n" + "CUMFREQ   100 HOURS\n" + std::string(30, ' ') +
                             "     100.0       0.0 1000000.0         1    2    2\n" + levels + "TOPVAL\n" + topval1 +
                             "                 500 1000000.0\n";
    const auto result = postkobu(deck, {dir.file("conc.bin"), dir.file("avg.bin")});
    EXPECT_EQ(result.status, 2);
    // The elapsed time and the temporary directory differ from run to run, so both are replaced
    // before the text is compared with the stored one.
    std::string errors = testing_support::maskedWallTime(result.errors);
    // The search starts again from the beginning after each replacement and ends when the path is
    // found no more; "DIR" does not contain the path, so the loop cannot feed itself.
    for (std::size_t at; (at = errors.find(dir.path().string())) != std::string::npos;)
        errors.replace(at, dir.path().string().size(), "DIR");
    testing_support::expectGoldenFile("stderr/postkobu_commands.txt", errors);
}

// The name of an output file missing from the command line is taken from
// the next line of the deck, which is counted as a card.
TEST(PostDiagnostics, ANameTakenByThePromptIsWarnedAboutAndCounted) {
    TempDir dir;
    writeConcentrationFile(dir.file("conc"), {record(500, 270, 4, 5, {1.0f, 2.0f}), record(500, 270, 4, 5, {1.0f, 2.0f})});
    // The cards are AVER (1), its data (2), the output name (3) and PEEK (4). One file name is
    // given, which goes to the input, file 8, so file 9 has none when AVERAGE comes to write.
    const auto result = postkobu("AVER\n    1    2\n" + dir.file("avg") + "\nPEEK\n", {dir.file("conc")});
    EXPECT_EQ(result.status, 2);
    const auto found = diagnosticsOf(result.errors, "postkobu");
    ASSERT_EQ(found.size(), 2u) << result.errors;
    EXPECT_EQ(found[0].severity, "warning");
    EXPECT_EQ(found[0].line, 3);
    EXPECT_NE(found[0].message.find("the name of file 9 was taken from standard input"), std::string::npos);
    EXPECT_EQ(found[1].severity, "error");
    // The error is at 4 because the line taken as a name was counted; left out of the count, PEEK
    // would be reported at 3.
    EXPECT_EQ(found[1].line, 4);
    EXPECT_EQ(found[1].card, "PEEK");
}

TEST(PostDiagnostics, EachCommandThatCountsHoursWarnsWhenTheFileEndsFirst) {
    TempDir dir;
    std::vector<post_testing::Record> records(5, record(500, 270, 4, 5, {1.0f, 2.0f}));
    writeConcentrationFile(dir.file("conc"), records);
    struct Case {
        const char* command;
        std::string asking;  // its cards, asking for 10 hours
        std::string whole;   // its cards, asking for the whole file
    };
    // The hours stand in columns 26-35 for PEAK, 36-45 for TOPVAL and 31-40 for CUMFREQ: 10.0 in
    // the first deck, 0.0 in the second. The order matters, as the run over the cut file below
    // takes PEAK and TOPVAL by index.
    const Case cases[] = {
        {"PEAK", "PEAK\n              1       1.0      10.0       0.0         1\n" + peak2, "PEAK\n" + peak1 + peak2},
        {"TOPVAL", "TOPV\n              1    1    2       0.0      10.0\n" + topval2, "TOPV\n" + topval1 + topval2},
        {"CUMFREQ", "CUMF\n" + std::string(30, ' ') + "      10.0       0.0 1000000.0         1    2    2\n" + levels,
         "CUMF\n" + cumfreq + levels},
    };
    for (const Case& c : cases) {
        const auto asking = postkobu(c.asking, {dir.file("conc")});
        EXPECT_EQ(asking.status, 0) << c.command;
        const auto found = diagnosticsOf(asking.errors, "postkobu");
        ASSERT_EQ(found.size(), 1u) << c.command << "\n" << asking.errors;
        EXPECT_EQ(found[0].file, dir.file("conc")) << c.command;
        // Records and hours agree at 5 because these cards have one hour to a record.
        EXPECT_EQ(found[0].message,
                  std::string(c.command) + " asks for 10 hours, but the file ends after 5 records: 5 hours analysed");
        const auto whole = postkobu(c.whole, {dir.file("conc")});
        EXPECT_EQ(whole.status, 0) << c.command;
        // With 0.0 hours the end of the file is where the analysis is meant to stop, so reaching
        // it after the same five records gives no warning.
        EXPECT_TRUE(diagnosticsOf(whole.errors, "postkobu").empty()) << c.command << "\n" << whole.errors;
    }
    // A file cut short where a record ends, without its end byte: one warning
    // however often the file is read, and the records there are analysed.
    std::string bytes = testing_support::readFile(dir.file("conc"));
    // The end mark is the last byte of the file, so dropping one byte leaves the five records
    // complete.
    bytes.pop_back();
    testing_support::writeFile(dir.file("cut"), bytes);
    // Two commands in one run read the file from its start, so the missing mark is met twice, yet
    // one warning is expected and the summary must count it as one.
    const auto cut = postkobu(cases[0].whole + cases[1].whole, {dir.file("cut")});
    EXPECT_EQ(cut.status, 0);
    const auto warned = diagnosticsOf(cut.errors, "postkobu");
    ASSERT_EQ(warned.size(), 1u) << cut.errors;
    EXPECT_EQ(warned[0].file, dir.file("cut"));
    EXPECT_EQ(warned[0].severity, "warning");
    EXPECT_EQ(warned[0].message, "the file ends without its end mark (the byte 130): the run that wrote it may have "
                                 "been cut short, and its last records may be missing");
    EXPECT_EQ(summaryValue(cut.errors, "warnings"), "1");

    // A keyword in lower case: the hint, then the error.
    const auto lower = postkobu("peak\n", {});
    EXPECT_EQ(lower.status, 2);
    const auto found = diagnosticsOf(lower.errors, "postkobu");
    ASSERT_EQ(found.size(), 2u) << lower.errors;
    EXPECT_EQ(found[0].message, "the keyword \"PEAK\" is not in upper case: keywords are compared exactly");
    EXPECT_EQ(found[1].message, "KEYWORD NOT AMONG THOSE EXPECTED: peak");
}

}  // namespace
