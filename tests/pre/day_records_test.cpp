/*
 * Checks the binary day record at two levels. One test encodes a single day and compares each
 * field at its byte offset, then decodes it back. The next writes a whole file and reads it again
 * through the record layer, so framing and record order are covered too. The last covers a path
 * that cannot be opened.
 */
#include "pre/day_records.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "pre_fixture.hpp"

namespace {

using pre::DayRecord;
using testing_support::TempDir;

// Every field different, so that a value in the wrong place shows.
DayRecord distinctDay() {
    DayRecord day;
    day.year = 89;
    day.unused = -123;
    day.dayValue = 46.25f;
    for (std::size_t h = 0; h < pre::hoursPerDay; ++h) {
        const float x = static_cast<float>(h);
        // Classes run 1 to 6 and repeat, so index 7 gives class 2; the other hourly arrays differ
        // in every hour.
        day.stabilityClass[h] = static_cast<std::int32_t>(h % 6 + 1);
        day.windSpeed[h] = 1.5f + x;
        day.temperature[h] = 270.0f + x;
        day.unusedHourly[h] = -1000 - static_cast<std::int32_t>(h);
        day.flowDirection[h] = 10.0f * x;
        day.mixingHeight[h] = {100.0f + x, 2000.0f + x};
    }
    return day;
}

TEST(DayRecords, ByteLayout) {
    const DayRecord day = distinctDay();
    common::RecordBuilder builder;
    pre::encodeDayRecord(day, builder);
    const auto bytes = builder.bytes();
    ASSERT_EQ(bytes.size(), 684u);
    // Offsets in bytes, as the file is described; integerAt/realAt count words.
    auto integerAtByte = [&](std::size_t offset) { return common::integerAt(bytes, offset / 4); };
    auto realAtByte = [&](std::size_t offset) { return common::realAt(bytes, offset / 4); };
    EXPECT_EQ(integerAtByte(0), 89);
    EXPECT_EQ(integerAtByte(4), -123);
    EXPECT_EQ(realAtByte(8), 46.25f);
    EXPECT_EQ(std::to_integer<int>(bytes[8 + 3]), 0x42);  // 46.25f is 0x42390000, least significant byte first
    for (std::size_t h = 0; h < 24; ++h) {
        EXPECT_EQ(integerAtByte(12 + 4 * h), day.stabilityClass[h]);
        EXPECT_EQ(realAtByte(108 + 4 * h), day.windSpeed[h]);
        EXPECT_EQ(realAtByte(204 + 4 * h), day.temperature[h]);
        EXPECT_EQ(integerAtByte(300 + 4 * h), day.unusedHourly[h]);
        EXPECT_EQ(realAtByte(396 + 4 * h), day.flowDirection[h]);
        // The two heights of an hour lie side by side, not in two arrays: index 1 has them at
        // bytes 500 and 504.
        EXPECT_EQ(realAtByte(492 + 8 * h), day.mixingHeight[h][0]);
        EXPECT_EQ(realAtByte(496 + 8 * h), day.mixingHeight[h][1]);
    }
    EXPECT_EQ(pre::decodeDayRecord(bytes), day);
    // The builder is cleared for the next record.
    pre::encodeDayRecord(day, builder);
    // A builder that kept the first record would hold 1368 bytes here.
    EXPECT_EQ(builder.bytes().size(), 684u);
}

TEST(DayRecords, FileOfHeaderAndDaysInTheFraming) {
    TempDir dir;
    const std::vector<DayRecord> days{distinctDay(), pre_testing::plainDay(89, 47.0f)};
    pre::writeDayRecordFile(dir.file("days.bin"), {7, -8, 9, 24}, days);
    // A segment holds at most 128 data bytes between two length bytes, so 684 bytes take six
    // segments and 684 + 12 = 696.
    const std::string bytes = testing_support::readFile(dir.file("days.bin"));
    // Start byte, 18 bytes of header, 696 per day, end byte.
    ASSERT_EQ(bytes.size(), 1u + 18u + 2u * 696u + 1u);
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), common::fileEndByte);

    std::ifstream in(dir.file("days.bin"), std::ios::binary);
    common::UnformattedInput file(in, 2);
    std::array<std::byte, 684> record{};
    // The header fills only the first 16 bytes of the buffer, which are words 0 to 3.
    ASSERT_TRUE(file.readRecord(std::span<std::byte>(record.data(), 16)));
    EXPECT_EQ(common::integerAt(record, 0), 7);
    EXPECT_EQ(common::integerAt(record, 1), -8);
    EXPECT_EQ(common::integerAt(record, 3), 24);
    for (const DayRecord& day : days) {
        ASSERT_TRUE(file.readRecord(record));
        EXPECT_EQ(pre::decodeDayRecord(record), day);
    }
    // After the last day the end byte must give a plain false, not an exception.
    EXPECT_FALSE(file.readRecord(record));
}

TEST(DayRecords, WriterReportsAFileItCannotOpen) {
    TempDir dir;
    EXPECT_THROW(pre::DayRecordWriter(dir.file("no/such/dir/days.bin"), {}), std::runtime_error);
}

}  // namespace
