// Concentration records over the unformatted framing: layout, lengths, the
// first N receptors of a longer record, short records and the end of file.
#include "post/concentration_records.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "post_fixture.hpp"

namespace {

using namespace post_testing;
using testing_support::TempDir;

// A run-wide file set over the given file names, as the program has it.
struct Files {
    // Members are built in the order declared below, whatever the initialiser list says: out and
    // console have to stay above listing and files, which are constructed from them.
    explicit Files(std::vector<std::string> names) : listing(out), files(std::move(names), listing, console) {}
    std::ostringstream out;
    std::istringstream console;
    records::Listing listing;
    records::FileSet files;
};

TEST(ConcentrationRecords, WrittenRecordsHaveTheSharedLayoutAndFraming) {
    TempDir dir;
    std::vector<float> values(400);
    for (std::size_t r = 0; r < values.size(); ++r) values[r] = static_cast<float>(r) * 0.5f - 7.0f;
    {
        Files run({dir.file("out")});
        // The count sets the length of a record, not the size of the array: four header numbers
        // and 400 values take 16 + 1600 = 1616 bytes, and the same array with a count of 1 takes
        // 20.
        post::writeConcentrationRecord(run.files, {9999, 360, 6, 1}, values, 400, 9);
        post::writeConcentrationRecord(run.files, {-1, 0, 1, 2}, values, 1, 9);
        run.files.closeAll();
    }
    const std::string bytes = testing_support::readFile(dir.file("out"));
    // 1616 bytes in twelve segments of 128 and one of 80; then 20 bytes.
    ASSERT_EQ(bytes.size(), 1u + (1616 + 26) + (20 + 2) + 1);
    EXPECT_EQ(bytes.front(), 'K');
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 129);
    // A full segment takes 130 bytes with its two length bytes, so the thirteenth starts at 1 + 12
    // * 130 = 1561. Its length byte gives the real 80, while the first segment, with 128 bytes, is
    // marked 129.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1 + 12 * 130]), 80);
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 130);
    // MIX 9999, little-endian, right after the first length byte.
    EXPECT_EQ(bytes.substr(2, 4), std::string("\x0f\x27\x00\x00", 4));
    const auto records = readConcentrationFile(dir.file("out"), 1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], record(9999, 360, 6, 1, {-7.0f}));
    EXPECT_EQ(records[1], record(-1, 0, 1, 2, {-7.0f}));
}

TEST(ConcentrationRecords, ReadsTheFirstReceptorsOfLongerRecordsAndMeetsTheEndAgain) {
    TempDir dir;
    std::vector<Record> input;
    for (int k = 1; k <= 3; ++k) {
        std::vector<float> values;
        // Each value names its place: 203 is record 2, receptor 3.
        for (int r = 1; r <= 25; ++r) values.push_back(static_cast<float>(100 * k + r));
        input.push_back(record(k, 2 * k, 3, 4, values));
    }
    writeConcentrationFile(dir.file("conc"), input);
    Files run({dir.file("conc")});
    post::RecordHeader header{};
    std::array<float, post::maxReceptors> values{};
    values[10] = -1.0f;
    // Starts out true so that the first read has to clear it.
    bool endOfFile = true;
    for (int k = 1; k <= 3; ++k) {
        post::readConcentrationRecord(run.files, header, values, 10, 8, endOfFile);
        ASSERT_FALSE(endOfFile);
        EXPECT_EQ(header, (post::RecordHeader{k, 2 * k, 3, 4}));
        EXPECT_EQ(values[0], static_cast<float>(100 * k + 1));
        EXPECT_EQ(values[9], static_cast<float>(100 * k + 10));
        EXPECT_EQ(values[10], -1.0f);  // beyond the count: untouched
    }
    // A second read at the end reports the end again instead of raising an error, and the header
    // keeps the numbers of record 3.
    for (int again = 0; again < 2; ++again) {
        post::readConcentrationRecord(run.files, header, values, 10, 8, endOfFile);
        EXPECT_TRUE(endOfFile);
        EXPECT_EQ(header, (post::RecordHeader{3, 6, 3, 4}));
    }
    // Rewinding makes record 1 readable again after the end was met. A count of 25 takes the whole
    // record, whose last value is 100 + 25 = 125.
    run.files.rewind(8);
    post::readConcentrationRecord(run.files, header, values, 25, 8, endOfFile);
    EXPECT_FALSE(endOfFile);
    EXPECT_EQ(values[24], 125.0f);
}

TEST(ConcentrationRecords, RecordShorterThanTheCountIsARunTimeError) {
    TempDir dir;
    // Two values make a record of 24 bytes, where a count of 3 needs 28.
    writeConcentrationFile(dir.file("conc"), {record(1, 2, 3, 4, {1.0f, 2.0f})});
    Files run({dir.file("conc")});
    post::RecordHeader header{};
    std::array<float, post::maxReceptors> values{};
    bool endOfFile = false;
    // The error is caught by hand because its unit and message are checked, not just its type.
    try {
        post::readConcentrationRecord(run.files, header, values, 3, 8, endOfFile);
        FAIL() << "no error";
    } catch (const records::RuntimeError& error) {
        EXPECT_EQ(error.unit(), 8);
        EXPECT_NE(std::string(error.what()).find("shorter"), std::string::npos) << error.what();
    }
}

}  // namespace
