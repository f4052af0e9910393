/*
 * Checks the byte framing of unformatted files by writing them in memory, comparing offsets and
 * sizes, and reading them back. A file is a start byte of 75, its records, and an end byte of 130
 * that close adds. A record is cut into segments of at most 128 data bytes with the same length
 * byte before and after; 129 marks a full segment that more data follows. Some cases damage or
 * shorten such a file to check that the reader tells a normal end from an error.
 */
#include "common/unformatted.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/errors.hpp"

namespace {

using common::UnformattedInput;
using common::UnformattedOutput;

// The bytes count up from start and wrap after 255, so data that is shifted or taken from the
// neighbouring segment shows up in a comparison.
std::vector<std::byte> bytesOf(std::size_t count, int start = 0) {
    std::vector<std::byte> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::byte>((start + i) & 0xFF);
    return bytes;
}

std::string written(const std::vector<std::size_t>& sizes) {
    std::ostringstream out;
    UnformattedOutput file(out, 9);
    for (std::size_t size : sizes) file.writeRecord(bytesOf(size));
    // This writes the end byte, so the text must be taken afterwards.
    file.close();
    return out.str();
}

TEST(Framing, SegmentsAndFileBytes) {
    const std::string file = written({16});
    ASSERT_EQ(file.size(), 1u + 18u + 1u);
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 75);
    EXPECT_EQ(static_cast<unsigned char>(file[1]), 16);
    EXPECT_EQ(static_cast<unsigned char>(file[18]), 16);
    EXPECT_EQ(static_cast<unsigned char>(file[19]), 130);

    const std::string big = written({684});
    // 684 is five full segments of 128 and one of 44: 5 * 130 + 46 = 696 bytes between the start
    // and end bytes.
    ASSERT_EQ(big.size(), 1u + 696u + 1u);
    for (int segment = 0; segment < 5; ++segment) {
        EXPECT_EQ(static_cast<unsigned char>(big[1 + segment * 130]), 129);
        EXPECT_EQ(static_cast<unsigned char>(big[1 + segment * 130 + 129]), 129);
    }
    EXPECT_EQ(static_cast<unsigned char>(big[1 + 650]), 44);
    EXPECT_EQ(static_cast<unsigned char>(big[1 + 650 + 45]), 44);
    // Exactly 128 bytes: one segment marked 128; 1616 bytes: twelve of 128 and one of 80.
    EXPECT_EQ(written({128}).size(), 1u + 130u + 1u);
    EXPECT_EQ(written({1616}).size(), 1u + 12u * 130u + 82u + 1u);
}

TEST(Framing, ReadsBackWhatWasWritten) {
    std::istringstream in(written({16, 684, 128, 20}));
    UnformattedInput file(in, 8);
    std::vector<std::byte> record(16);
    ASSERT_TRUE(file.readRecord(record));
    EXPECT_EQ(record, bytesOf(16));
    std::vector<std::byte> big(684);
    ASSERT_TRUE(file.readRecord(big));
    EXPECT_EQ(big, bytesOf(684));
    std::vector<std::byte> part(4);
    ASSERT_TRUE(file.readRecord(part));  // the rest of a longer record is passed over
    EXPECT_EQ(part, bytesOf(4));
    // This read finds the 20-byte record, which shows that the 124 unread bytes of the one before
    // were skipped.
    ASSERT_TRUE(file.readRecord(part));
    EXPECT_FALSE(file.readRecord(part));
    EXPECT_FALSE(file.readRecord(part));  // still at the end
    file.rewind();
    ASSERT_TRUE(file.readRecord(record));
    EXPECT_EQ(record, bytesOf(16));
}

TEST(Framing, RecordsInTwoParts) {
    // A 300-byte record in segments of 128, 128 and 44, split between head
    // and tail inside a segment, at a segment's end, and at either end.
    const std::vector<std::byte> whole = bytesOf(300);
    std::ostringstream expected;
    UnformattedOutput inOnePart(expected, 9);
    inOnePart.writeRecord(whole);
    inOnePart.writeRecord(bytesOf(20, 7));
    inOnePart.close();
    for (std::size_t split : {0, 1, 16, 127, 128, 129, 256, 299, 300}) {
        const std::span<const std::byte> head(whole.data(), split);
        const std::span<const std::byte> tail(whole.data() + split, 300 - split);
        std::ostringstream out;
        UnformattedOutput file(out, 9);
        file.writeRecord(head, tail);
        file.writeRecord(bytesOf(20, 7));
        file.close();
        EXPECT_EQ(out.str(), expected.str()) << split;

        std::istringstream in(out.str());
        UnformattedInput reader(in, 8);
        // One byte is left unread, so the reader has to skip it to reach the next record. At a
        // split of 300 rest is already empty, and taking one more off the unsigned size would wrap
        // around.
        std::vector<std::byte> first(split), rest(300 - split - (split < 300 ? 1 : 0));
        ASSERT_TRUE(reader.readRecord(first, rest)) << split;  // one byte fewer: passed over
        EXPECT_EQ(first, std::vector<std::byte>(whole.begin(), whole.begin() + static_cast<long>(split))) << split;
        EXPECT_EQ(rest, std::vector<std::byte>(whole.begin() + static_cast<long>(split),
                                                whole.begin() + static_cast<long>(split + rest.size())))
            << split;
        // Each part alone is shorter than the record; it is their sum that exceeds it.
        std::vector<std::byte> next(4), more(17);
        EXPECT_THROW(reader.readRecord(next, more), common::RuntimeError) << split;  // 21 bytes of 20
    }
}

TEST(Framing, RecordsOfAnyLengthReportTheirLength) {
    std::istringstream in(written({16, 684, 20}));
    UnformattedInput file(in, 8);
    std::vector<std::byte> part(20, std::byte{0xEE});
    EXPECT_EQ(file.readRecordUpTo(part), 16u);  // shorter than the buffer: the rest of it untouched
    EXPECT_EQ(std::vector<std::byte>(part.begin(), part.begin() + 16), bytesOf(16));
    EXPECT_EQ(std::vector<std::byte>(part.begin() + 16, part.end()), std::vector<std::byte>(4, std::byte{0xEE}));
    EXPECT_EQ(file.readRecordUpTo(part), 684u);  // longer: its first 20 bytes, the rest passed over
    EXPECT_EQ(part, bytesOf(20));
    // The result is the length of the record, not the number of bytes copied, so an empty buffer
    // measures a record and passes over it.
    EXPECT_EQ(file.readRecordUpTo({}), 20u);
    EXPECT_EQ(file.readRecordUpTo(part), std::nullopt);
    EXPECT_EQ(file.readRecordUpTo(part), std::nullopt);  // still at the end
    // The records read count for the record number of an error.
    std::string bad = written({16, 16});
    // Offset 36 is the closing length byte of the second record: it follows the start byte, 18
    // bytes of the first record, and a length byte with 16 data bytes.
    bad[1 + 18 + 17] = 15;
    std::istringstream badIn(bad);
    UnformattedInput badFile(badIn, 8);
    EXPECT_EQ(badFile.readRecordUpTo(part), 16u);
    try {
        badFile.readRecordUpTo(part);
        FAIL() << "no error";
    } catch (const common::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "unit 8: segment length bytes differ in record 2");
    }
}

// Input that stops between records is a normal end, with or without the end byte, and so is a file
// without records.
TEST(Framing, EndOfFileForms) {
    std::vector<std::byte> record(4);
    std::istringstream empty("");
    EXPECT_FALSE(UnformattedInput(empty, 8).readRecord(record));
    std::istringstream onlyStart("K");
    EXPECT_FALSE(UnformattedInput(onlyStart, 8).readRecord(record));
    std::string unclosed = written({4});
    unclosed.pop_back();  // a file whose writer never closed it
    std::istringstream physical(unclosed);
    UnformattedInput reader(physical, 8);
    EXPECT_TRUE(reader.readRecord(record));
    EXPECT_FALSE(reader.readRecord(record));
}

TEST(Framing, ReadErrors) {
    std::vector<std::byte> record(16);
    const std::string good = written({16});
    std::string wrongStart = good;
    wrongStart[0] = 'X';
    std::string wrongTrailer = good;
    wrongTrailer[18] = 15;
    std::string badLength = good;
    badLength[1] = 0;
    std::string badLength2 = good;
    badLength2[1] = static_cast<char>(200);
    // Cut inside a segment, after the start byte, the length byte and eight data bytes; unlike a
    // cut between records, this is an error.
    const std::string truncated = good.substr(0, 10);
    // This file and the next are well formed, but readRecord needs a record at least as long as
    // the buffer, where readRecordUpTo accepts a shorter one.
    const std::string shorter = written({12});
    const std::string oneShort = written({15});
    for (const std::string& bad : {wrongStart, wrongTrailer, badLength, badLength2, truncated, shorter, oneShort}) {
        std::istringstream in(bad);
        UnformattedInput file(in, 8);
        EXPECT_THROW(file.readRecord(record), common::RuntimeError);
    }
}

TEST(Framing, PackingIsLittleEndian) {
    common::RecordBuilder builder;
    builder.putInteger(9999);
    builder.putInteger(-1);
    builder.putReal(1.5f);
    const auto bytes = builder.bytes();
    // 9999 is 0x270F, stored as 0F 27 00 00; 1.5f is 0x3FC00000, whose high byte 3F comes last, at
    // offset 11.
    EXPECT_EQ(std::to_integer<int>(bytes[0]), 0x0F);
    EXPECT_EQ(std::to_integer<int>(bytes[1]), 0x27);
    EXPECT_EQ(std::to_integer<int>(bytes[4]), 0xFF);
    EXPECT_EQ(std::to_integer<int>(bytes[11]), 0x3F);
    EXPECT_EQ(common::integerAt(bytes, 0), 9999);
    EXPECT_EQ(common::integerAt(bytes, 1), -1);
    // The index counts four-byte values, not bytes: 2 means offset 8.
    EXPECT_EQ(common::realAt(bytes, 2), 1.5f);
}

}  // namespace
