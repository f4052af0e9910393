// The day-record weather file read by prekobu (file 2): a 16-byte header
// record, then one 684-byte record per day with 24 hourly values of each
// quantity, all 32-bit values least significant byte first, stored in the
// unformatted record framing of the record layer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

#include "common/unformatted.hpp"

namespace pre {

inline constexpr int hoursPerDay = 24;
inline constexpr std::size_t headerRecordBytes = 16;
inline constexpr std::size_t dayRecordBytes = 684;

// The header record: four 32-bit fields that prekobu reads and passes over.
using DayFileHeader = std::array<std::int32_t, 4>;

// One day of weather, in the order of the record's bytes.
struct DayRecord {
    std::int32_t year = 0;         // year of the century
    std::int32_t unused = 0;       // not used (kept as its raw 32 bits)
    float dayValue = 0.0f;         // day of the year, as a real
    std::array<std::int32_t, hoursPerDay> stabilityClass{};
    std::array<float, hoursPerDay> windSpeed{};      // m/s
    std::array<float, hoursPerDay> temperature{};    // K
    std::array<std::int32_t, hoursPerDay> unusedHourly{};  // not used (raw 32 bits)
    std::array<float, hoursPerDay> flowDirection{};  // degrees, the direction toward which the air moves
    std::array<std::array<float, 2>, hoursPerDay> mixingHeight{};  // m, two per hour; the first is used

    bool operator==(const DayRecord&) const = default;
};

// The 684 bytes of `day`, appended to `into` (which is cleared first).
void encodeDayRecord(const DayRecord& day, common::RecordBuilder& into);

// The day held in the first 684 bytes of `bytes` (which must hold that many).
DayRecord decodeDayRecord(std::span<const std::byte> bytes);

// Writes a day-record weather file: the header record when it is opened, then
// one record per day; `close` (or the destructor) ends the file with the end
// byte of the framing.  Failures to open or write are std::runtime_error
// (common::RuntimeError for the writes, reported as unit 2).
class DayRecordWriter {
public:
    DayRecordWriter(const std::string& path, const DayFileHeader& header);
    ~DayRecordWriter();
    DayRecordWriter(const DayRecordWriter&) = delete;
    DayRecordWriter& operator=(const DayRecordWriter&) = delete;

    void write(const DayRecord& day);
    void close();

private:
    std::ofstream stream_;
    common::UnformattedOutput file_;
    common::RecordBuilder builder_;
    bool closed_ = false;
};

// A whole file: the header and `days`, in order.
void writeDayRecordFile(const std::string& path, const DayFileHeader& header, std::span<const DayRecord> days);

}  // namespace pre
