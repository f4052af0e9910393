/*
 * Runs short program bodies through common::runProgram and checks the exit status, the console
 * text and the files left behind. In most cases runWithDeck supplies the deck text and the file
 * name arguments, and the body reaches deck, listing and numbered units through its Program. A
 * unit gets its file on first use, so the order of calls in a body decides which argument it
 * takes. A body that returns or stops gives status 0 and the Stop line; a run-time error gives
 * status 1 and a message.
 */
#include "common/program.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/run_program.hpp"

namespace {

using common::Program;
using testing_support::readFile;
using testing_support::runWithDeck;
using testing_support::TempDir;
using testing_support::writeFile;

int entry(common::ProgramIo& io, const std::function<void(Program&)>& body) { return common::runProgram(io, body); }

TEST(ProgramStop, WritesTheStopTextAfterThePendingLine) {
    auto result = runWithDeck(
        [](common::ProgramIo& io) {
            return entry(io, [](Program& p) {
                // The first column is carriage control and is not printed: "1" becomes the form
                // feed sequence before X. The slash leaves an empty second record, which is the
                // blank line between X and LAST.
                p.listing().write(R"~("1", "X", /)~"_layout);
                p.listing().write(R"~(" LAST")~"_layout);
                common::stopProgram();
            });
        },
        "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "\r\n\f\b \rX\r\n\r\nLAST\r\nStop - Program terminated.\r\n");
}

TEST(ProgramStop, RuntimeErrorNamesTheUnitAndEndsWithStatusOne) {
    auto result = runWithDeck(
        [](common::ProgramIo& io) {
            return entry(io, [](Program& p) {
                p.listing().write(R"~(" A")~"_layout);
                p.deck().readRequired("I5"_layout);
            });
        },
        "12x\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output.find("Stop"), std::string::npos);
    // The short deck line is padded with blanks to the five columns of I5, hence "12x  " in the
    // message.
    EXPECT_NE(result.output.find("A\r\nRun-time error: unit 5: cannot convert \"12x  \" in columns 1-5"),
              std::string::npos)
        << result.output;

    auto atEnd = runWithDeck(
        [](common::ProgramIo& io) { return entry(io, [](Program& p) { p.deck().readRequired("A4"_layout); }); }, "");
    EXPECT_EQ(atEnd.status, 1);
    EXPECT_NE(atEnd.output.find("unit 5: end of file"), std::string::npos);
}

TEST(FileBinding, ArgumentsInOrderOfFirstUseThenPrompts) {
    TempDir dir;
    writeFile(dir.file("in.txt"), "line one\r\nline two");
    const std::string out = dir.file("out.txt");
    const std::string prompted = dir.file("typed.txt");
    // Two arguments serve three units: 7 takes in.txt, 3 takes out.txt, and 4 finds none left, so
    // its name is read from the deck and the blanks around it are dropped.
    auto result = runWithDeck(
        [](common::ProgramIo& io) {
            return entry(io, [](Program& p) {
                auto& input = p.files().textInput(7);
                const std::string first = input.readRequired("A8"_layout).text(0);
                p.files().textOutput(3).write("A8, 1X, A4"_layout, first, std::string("end"));
                p.listing().write(R"~(" BEFORE")~"_layout);
                p.files().textOutput(4).writeRecord("typed");
                EXPECT_EQ(input.readRequired("A8"_layout).text(0), "line two");
                EXPECT_TRUE(input.read("A8"_layout).endOfFile());
            });
        },
        "  " + prompted + "  \r\n", {dir.file("in.txt"), out});
    ASSERT_EQ(result.status, 0) << result.output;
    // A8 fills eight columns, 1X adds a blank and A4 sets "end" to the right as " end", which
    // makes two blanks.
    EXPECT_EQ(readFile(out), "line one  end\r\n");
    EXPECT_EQ(readFile(prompted), "typed\r\n");
    EXPECT_EQ(result.output,
              "BEFORE\r\nFile name missing or blank - please enter file name\r\nUNIT 4? \r\n"
              "Stop - Program terminated.\r\n");
}

TEST(FileBinding, BlankArgumentPromptsAndMissingInputIsAnError) {
    TempDir dir;
    // An argument of blanks counts as missing, so the name comes from the deck. The file it names
    // does not exist, and opening it for input must not create it.
    auto result = runWithDeck(
        [](common::ProgramIo& io) { return entry(io, [](Program& p) { p.files().textInput(7); }); },
        dir.file("absent.txt") + "\n", {"   "});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("UNIT 7? "), std::string::npos);
    EXPECT_NE(result.output.find("unit 7: file " + dir.file("absent.txt") + " does not exist"), std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.txt")));

    auto noAnswer = runWithDeck(
        [](common::ProgramIo& io) { return entry(io, [](Program& p) { p.files().textInput(7); }); }, "");
    EXPECT_EQ(noAnswer.status, 1);
    EXPECT_NE(noAnswer.output.find("unit 7: no file name given"), std::string::npos);
}

TEST(FileBinding, AFileInUseIsNeverOpenedAgainForWriting) {
    TempDir dir;
    // The literal is split because a hex escape takes in all hex digits that follow it, and a to d
    // are hex digits. The bytes are the start byte, a four-byte record between its length bytes,
    // and the end byte.
    writeFile(dir.file("conc.bin"), "K\x04" "abcd" "\x04\x82");
    auto result = runWithDeck(
        [](common::ProgramIo& io) {
            return entry(io, [](Program& p) {
                std::vector<std::byte> record(4);
                p.files().unformattedInput(8).readRecord(record);
                // The same file under another spelling, so comparing names as text would miss it.
                // The refusal must come before an open for writing could empty the file.
                p.files().unformattedOutput(10);
            });
        },
        "", {dir.file("conc.bin"), dir.path().string() + "/./conc.bin"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("unit 10: file " + dir.path().string() + "/./conc.bin is already in use as unit 8"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(readFile(dir.file("conc.bin")), "K\x04" "abcd" "\x04\x82");  // untouched
}

TEST(FileBinding, RewindOfAnUnopenedFileDoesNothing) {
    // With no argument and an empty deck, a rewind that tried to open unit 8 would end with status
    // 1.
    auto result = runWithDeck(
        [](common::ProgramIo& io) { return entry(io, [](Program& p) { p.files().rewind(8); }); }, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "Stop - Program terminated.\r\n");
}

TEST(FileBinding, UnformattedFilesWrittenGetTheirEndByteAfterAnError) {
    TempDir dir;
    const std::string path = dir.file("conc.bin");
    auto result = runWithDeck(
        [](common::ProgramIo& io) {
            return entry(io, [](Program& p) {
                common::RecordBuilder record;
                record.putInteger(1);
                p.files().unformattedOutput(9).writeRecord(record.bytes());
                p.deck().readRequired("I5"_layout);  // end of the deck: a run-time error
            });
        },
        "", {path});
    EXPECT_EQ(result.status, 1);
    const std::string bytes = readFile(path);
    // Start byte, a four-byte integer with a length byte on either side, and the end byte, which
    // is needed although the body was cut short.
    ASSERT_EQ(bytes.size(), 1u + 6u + 1u);
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 130);
}

TEST(FileBinding, AFileWrittenIntoTheCallersStreamTakesNoNameAndIsCompletedThere) {
    TempDir dir;
    std::ostringstream records;
    std::istringstream deck;
    std::ostringstream listing;
    common::ProgramIo io{deck, listing, deck, {dir.file("hourly.txt")}};
    io.outputStreams[9] = &records;
    std::vector<common::FileUse> uses;
    const int status = entry(io, [&uses](Program& p) {
        common::RecordBuilder record;
        record.putInteger(7);
        p.files().unformattedOutput(9).writeRecord(record.bytes());
        // The argument is still the next named file's.
        p.files().textOutput(3).writeRecord("x");
        uses = p.files().uses();
    });
    EXPECT_EQ(status, 0);
    // The length is given because the record holds zero bytes; without it the string would end
    // after the 7.
    EXPECT_EQ(records.str(), std::string("K\x04\x07\0\0\0\x04\x82", 8));
    EXPECT_EQ(readFile(dir.file("hourly.txt")), "x\r\n");
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].name, "<unit 9>");
    EXPECT_EQ(uses[0].records, 1);
    // Nothing was asked for on the console.
    EXPECT_EQ(listing.str(), "Stop - Program terminated.\r\n");

    // A stream that cannot be written is a write error of its unit.
    std::ostringstream broken;
    // The stream is bad before the unit is opened and the body writes no record, so the error has
    // to come from opening or completing the file.
    broken.setstate(std::ios::badbit);
    std::ostringstream brokenListing;
    common::ProgramIo failing{deck, brokenListing, deck, {}};
    failing.outputStreams[9] = &broken;
    EXPECT_EQ(entry(failing, [](Program& p) { p.files().unformattedOutput(9); }), 1);
    EXPECT_NE(brokenListing.str().find("unit 9: write error"), std::string::npos) << brokenListing.str();
}

TEST(FileBinding, WriteErrorsAreRunTimeErrors) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    auto result = runWithDeck(
        [](common::ProgramIo& io) {
            return entry(io, [](Program& p) {
                auto& out = p.files().textOutput(3);
                // 25 characters and a two-byte line end, 100000 times, make 2.7 million bytes, far
                // more than a usual stream buffer holds, so data reaches the device while the loop
                // runs.
                for (int i = 0; i < 100000; ++i) out.writeRecord("a line of the hourly file");
            });
        },
        "", {"/dev/full"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("unit 3: write error"), std::string::npos) << result.output;
}

}  // namespace
