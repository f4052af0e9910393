// The concentration record codec: byte layout, lengths, the first N
// receptors of a longer record, short records, the end of file, and records
// whose receptor count the reader is not told.
#include "common/concentration_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/errors.hpp"

namespace common {

// Failures show the header and the values, not the bytes of the whole array.
void PrintTo(const ConcentrationHeader& header, std::ostream* out) {
    *out << "{" << header.mix << " " << header.dir << " " << header.stab << " " << header.spd << "}";
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in namespace
// common beside the record type. In the unnamed namespace below it would not be found, and a
// failure would fall back on the library's own way of printing.
void PrintTo(const ConcentrationRecord& record, std::ostream* out) {
    PrintTo(record.header, out);
    *out << " " << record.receptorCount << " receptors:";
    for (float value : record.values()) *out << " " << value;
}

}  // namespace common

namespace {

using common::ConcentrationHeader;
using common::ConcentrationRecord;
using common::UnformattedInput;
using common::UnformattedOutput;

// A closed file of the given records, as its writer leaves it.
std::string fileOf(const std::vector<std::pair<ConcentrationHeader, std::vector<float>>>& contents) {
    std::ostringstream out;
    UnformattedOutput file(out, 9);
    for (const auto& [header, values] : contents) common::writeConcentrationRecord(file, header, values);
    // Closing comes before the text is taken, since the returned string must hold the end byte
    // 0x82 that the tests expect.
    file.close();
    return out.str();
}

// A closed file of raw records of the given lengths.
std::string rawFileOf(const std::vector<std::size_t>& lengths) {
    std::ostringstream out;
    UnformattedOutput file(out, 9);
    for (std::size_t length : lengths) {
        std::vector<std::byte> bytes(length);
        // Byte i holds i modulo 256, so a value read back tells which offset of the record it came
        // from.
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::byte>(i & 0xFF);
        file.writeRecord(bytes);
    }
    file.close();
    return out.str();
}

// Consecutive values from `start`: 25 of them from 101 end at 125, so a value shows both its
// record and its place in it.
std::vector<float> counting(std::size_t count, float start) {
    std::vector<float> values(count);
    for (std::size_t r = 0; r < count; ++r) values[r] = start + static_cast<float>(r);
    return values;
}

// K opens the file, 0x18 (24) stands before and after the segment, and 0x82 ends the file. DIR 360
// is 0x168, hence the bytes 68 01.
TEST(ConcentrationRecord, BytesOfATinyRecord) {
    // MIX 9999, DIR 360, STAB 5, SPD 1, then 1.5 and -2.0: each value least
    // significant byte first, 24 bytes in one segment marked 24.
    const std::string expected = std::string("K\x18", 2) +
                                 std::string("\x0f\x27\x00\x00" "\x68\x01\x00\x00" "\x05\x00\x00\x00"
                                             "\x01\x00\x00\x00" "\x00\x00\xc0\x3f" "\x00\x00\x00\xc0", 24) +
                                 std::string("\x18\x82", 2);
    const ConcentrationHeader header{9999, 360, 5, 1};
    const std::vector<float> values{1.5f, -2.0f};
    EXPECT_EQ(fileOf({{header, values}}), expected);

    // Longer than needed on purpose of the check below: 16 header bytes and two reals of 4 make
    // 24, so the result has to be the filled part and not all 32 bytes.
    std::array<std::byte, 32> buffer{};
    const auto bytes = common::encodeConcentrationRecord(header, values, buffer);
    ASSERT_EQ(bytes.size(), 24u);
    // Skipping the K and the leading length byte leaves the bare record: the encoder gives the
    // same bytes as the writer, without the framing.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), expected.substr(2, 24));
    ConcentrationHeader decoded;
    // The decoder learns the receptor count from the size of this span, so the vector has its two
    // elements before the call.
    std::vector<float> back(2);
    common::decodeConcentrationRecord(bytes, decoded, back);
    EXPECT_EQ(decoded, header);
    EXPECT_EQ(back, values);
}

TEST(ConcentrationRecord, WrittenRecordsHaveTheSharedLayoutAndFraming) {
    std::vector<float> values(400);
    for (std::size_t r = 0; r < values.size(); ++r) values[r] = static_cast<float>(r) * 0.5f - 7.0f;
    // Both records begin with the value -7, so below it is the header that tells which of them was
    // read.
    const std::string bytes = fileOf({{{9999, 360, 6, 1}, values}, {{-1, 0, 1, 2}, {values.front()}}});
    // 1616 bytes in twelve segments of 128 and one of 80; then 20 bytes.
    ASSERT_EQ(bytes.size(), 1u + (1616 + 26) + (20 + 2) + 1);
    // A full segment with more to follow is marked 129 rather than 128; the last one carries its
    // own length. A full segment takes 130 bytes with its two marks, so the thirteenth starts at 1
    // + 12 * 130 = 1561.
    EXPECT_EQ(bytes.front(), 'K');
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 129);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1 + 12 * 130]), 80);
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 130);
    // MIX 9999, little-endian, right after the first length byte.
    EXPECT_EQ(bytes.substr(2, 4), std::string("\x0f\x27\x00\x00", 4));
    std::istringstream in(bytes);
    UnformattedInput file(in, 8);
    ConcentrationRecord record;
    // One receptor is asked for from a record of 400. The next read must still begin at the second
    // record, so the other 399 values have to be passed over.
    ASSERT_TRUE(common::readConcentrationRecord(file, 1, record));
    EXPECT_EQ(record.header, (ConcentrationHeader{9999, 360, 6, 1}));
    EXPECT_EQ(record.chi[0], -7.0f);
    ASSERT_TRUE(common::readConcentrationRecord(file, 1, record));
    EXPECT_EQ(record.header, (ConcentrationHeader{-1, 0, 1, 2}));
    EXPECT_EQ(record.chi[0], -7.0f);
    EXPECT_FALSE(common::readConcentrationRecord(file, 1, record));
}

// The three counts give records of 16, 20 and 1616 bytes: a header alone, the smallest with a
// value, and the longest allowed.
TEST(ConcentrationRecord, RoundTripFromNoReceptorsToFourHundred) {
    for (std::int32_t receptors : {0, 1, 400}) {
        ConcentrationRecord written;
        written.header = {86, 10, 4, 3};
        written.receptorCount = receptors;
        for (std::int32_t r = 0; r < receptors; ++r)
            written.chi[static_cast<std::size_t>(r)] = 1.0e-6f * static_cast<float>(r + 1);
        std::ostringstream out;
        UnformattedOutput output(out, 9);
        // The same record goes out twice, so that one copy can be read with the count told and the
        // other with the count found from its length.
        common::writeConcentrationRecord(output, written);
        common::writeConcentrationRecord(output, written);
        output.close();
        const std::size_t length = common::concentrationRecordBytes(static_cast<std::size_t>(receptors));
        // K and the end byte are one each, and a segment adds two marks. For 400 receptors (1616 +
        // 127) / 128 is 13 segments, so the file has 1 + 2 * (1616 + 26) + 1 = 3286 bytes.
        EXPECT_EQ(out.str().size(), 1 + 2 * (length + 2 * ((length + 127) / 128)) + 1) << receptors;

        std::istringstream in(out.str());
        UnformattedInput input(in, 8);
        ConcentrationRecord told;
        ASSERT_TRUE(common::readConcentrationRecord(input, receptors, told)) << receptors;
        EXPECT_EQ(told, written) << receptors;
        ConcentrationRecord found;
        EXPECT_EQ(common::readAnyConcentrationRecord(input, found), length) << receptors;
        EXPECT_EQ(found, written) << receptors;
        EXPECT_FALSE(common::readAnyConcentrationRecord(input, found)) << receptors;
    }
}

TEST(ConcentrationRecord, ReadsTheFirstReceptorsOfLongerRecordsAndMeetsTheEndAgain) {
    std::vector<std::pair<ConcentrationHeader, std::vector<float>>> input;
    // Record k has the header k, 2k, 3, 4 and the values 100k + 1 to 100k + 25, so a read that
    // starts in the wrong place shows up in both.
    for (int k = 1; k <= 3; ++k) input.push_back({{k, 2 * k, 3, 4}, counting(25, static_cast<float>(100 * k + 1))});
    std::istringstream in(fileOf(input));
    UnformattedInput file(in, 8);
    ConcentrationHeader header{};
    std::array<float, common::maxConcentrationReceptors> values{};
    // A marker just past the ten values asked for; a read that stored more than the span holds
    // would overwrite it.
    values[10] = -1.0f;
    const std::span<float> first10(values.data(), 10);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(common::readConcentrationRecord(file, header, first10));
        EXPECT_EQ(header, (ConcentrationHeader{k, 2 * k, 3, 4}));
        EXPECT_EQ(values[0], static_cast<float>(100 * k + 1));
        EXPECT_EQ(values[9], static_cast<float>(100 * k + 10));
        EXPECT_EQ(values[10], -1.0f);  // beyond the count: untouched
    }
    // Reading at the end twice checks that the end is reported again instead of raising an error,
    // and that the header keeps what the third record left in it.
    for (int again = 0; again < 2; ++again) {
        EXPECT_FALSE(common::readConcentrationRecord(file, header, first10));
        EXPECT_EQ(header, (ConcentrationHeader{3, 6, 3, 4}));
    }
    // After a rewind the first record is read once more, now in full, and its last value is 100 +
    // 25.
    file.rewind();
    ASSERT_TRUE(common::readConcentrationRecord(file, header, std::span<float>(values.data(), 25)));
    EXPECT_EQ(values[24], 125.0f);
}

// Two values make a record of 24 bytes where three need 28. The error must name unit 8, the number
// the input was opened with.
TEST(ConcentrationRecord, RecordShorterThanTheCountIsARunTimeError) {
    std::istringstream in(fileOf({{{1, 2, 3, 4}, {1.0f, 2.0f}}}));
    UnformattedInput file(in, 8);
    ConcentrationRecord record;
    try {
        common::readConcentrationRecord(file, 3, record);
        FAIL() << "no error";
    } catch (const common::RuntimeError& error) {
        EXPECT_EQ(error.unit(), 8);
        EXPECT_NE(std::string(error.what()).find("shorter"), std::string::npos) << error.what();
    }
}

TEST(ConcentrationRecord, RecordsOfUnknownReceptorCount) {
    // Lengths of records that are concentration records and of others: too
    // short for the header, not a whole number of reals, more than 400
    // receptors; the longest is read in part and its rest passed over.
    struct Case {
        std::size_t length;
        std::int32_t receptors;
    };
    // A count of -1 marks a length that cannot be a concentration record. 28 is 16 + 3 * 4; 15 is
    // shorter than the header; 18 leaves 2 bytes over; 1620 would be 401 receptors. The good
    // record after 3000 shows that reading goes on at the right place.
    const std::vector<Case> cases{{28, 3}, {15, -1}, {18, -1}, {1616, 400}, {1620, -1}, {3000, -1}, {16, 0}};
    std::vector<std::size_t> lengths;
    for (const Case& c : cases) lengths.push_back(c.length);
    std::istringstream in(rawFileOf(lengths));
    UnformattedInput file(in, 8);
    ConcentrationRecord before;
    before.header = {7, 7, 7, 7};
    before.receptorCount = 1;
    before.chi[0] = 7.0f;
    for (const Case& c : cases) {
        // Each case starts from a record full of sevens, so a rejected one can be seen to have
        // changed nothing.
        ConcentrationRecord record = before;
        const std::optional<std::size_t> length = common::readAnyConcentrationRecord(file, record);
        // The length is reported for rejected records too; an empty result means the end of the
        // file, as checked after the loop.
        ASSERT_EQ(length, c.length);
        EXPECT_EQ(common::concentrationReceptorsIn(*length), c.receptors) << c.length;
        if (c.receptors < 0) {
            EXPECT_EQ(record, before) << c.length;  // left as it was
            continue;
        }
        EXPECT_EQ(record.receptorCount, c.receptors);
        // The raw bytes count 0, 1, 2, ...: the header's first integer is
        // 0x03020100, the first real's bytes are 16 to 19.
        EXPECT_EQ(record.header.mix, 0x03020100);
        // The record of 16 bytes has no real to look at.
        if (c.receptors > 0) {
            // The bits are compared, since the pattern is what the raw bytes fix; least
            // significant first, 0x10 to 0x13 read as 0x13121110.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(record.chi[0]), 0x13121110u);
        }
    }
    ConcentrationRecord record;
    EXPECT_FALSE(common::readAnyConcentrationRecord(file, record));
}

TEST(ConcentrationRecord, ValuesBeyondTheLimitAreTheCallersFault) {
    // One more than the 400 a record may hold. The writer must refuse it before any segment goes
    // out, which leaves just the K.
    std::vector<float> tooMany(401);
    std::ostringstream out;
    UnformattedOutput output(out, 9);
    EXPECT_THROW(common::writeConcentrationRecord(output, {}, tooMany), std::logic_error);
    EXPECT_EQ(out.str(), "K");  // nothing written
    // The file itself holds a valid record of 400, and both forms of the read then ask for 401.
    std::istringstream in(fileOf({{{}, std::vector<float>(400)}}));
    UnformattedInput input(in, 8);
    ConcentrationHeader header;
    EXPECT_THROW(common::readConcentrationRecord(input, header, tooMany), std::logic_error);
    ConcentrationRecord record;
    EXPECT_THROW(common::readConcentrationRecord(input, 401, record), std::logic_error);
    // Here the excess is in the record's own count, which the writer has to check before it takes
    // that many values.
    record.receptorCount = 401;
    EXPECT_THROW(common::writeConcentrationRecord(output, record), std::logic_error);
    // One byte less than the 24 that two values need, for the encoder as its destination and for
    // the decoder as its source.
    std::array<std::byte, 23> small{};
    EXPECT_THROW(common::encodeConcentrationRecord(header, std::vector<float>(2), small), std::logic_error);
    std::vector<float> two(2);
    EXPECT_THROW(common::decodeConcentrationRecord(small, header, two), std::logic_error);
}

}  // namespace
