/*
 * Converts day records to and from their 684-byte form and writes them to a framed file. Encoding
 * depends on the order of the put calls, while decoding finds each field by its word offset, so a
 * change of layout must be made in both. The writer fills one record builder again for each
 * record, the header first and then the days.
 */
#include "pre/day_records.hpp"

#include <stdexcept>

#include "common/errors.hpp"

namespace pre {

namespace {

// The day-record file is file 2 of prekobu; write errors name that unit.
constexpr int dayRecordUnit = 2;

// Word offsets of the day record's fields (32-bit words).
constexpr std::size_t yearWord = 0;
constexpr std::size_t unusedWord = 1;
constexpr std::size_t dayWord = 2;
constexpr std::size_t stabilityWord = 3;
// Each hourly block starts 24 words after the one before it: speed at word 27, temperature at 51,
// direction at 99, mixing heights at 123.
constexpr std::size_t speedWord = stabilityWord + hoursPerDay;
constexpr std::size_t temperatureWord = speedWord + hoursPerDay;
constexpr std::size_t unusedHourlyWord = temperatureWord + hoursPerDay;
constexpr std::size_t directionWord = unusedHourlyWord + hoursPerDay;
constexpr std::size_t mixingWord = directionWord + hoursPerDay;
// Mixing heights take two words an hour, so the record ends at word 123 + 48 = 171, and 171 * 4 =
// 684 bytes.
static_assert((mixingWord + 2 * hoursPerDay) * 4 == dayRecordBytes);

std::ofstream openForWriting(const std::string& path) {
    std::ofstream stream(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream.is_open()) throw std::runtime_error("cannot open " + path + " for writing");
    return stream;
}

}  // namespace

void encodeDayRecord(const DayRecord& day, common::RecordBuilder& into) {
    into.clear();
    into.putInteger(day.year);
    into.putInteger(day.unused);
    into.putReal(day.dayValue);
    for (std::int32_t value : day.stabilityClass) into.putInteger(value);
    for (float value : day.windSpeed) into.putReal(value);
    for (float value : day.temperature) into.putReal(value);
    for (std::int32_t value : day.unusedHourly) into.putInteger(value);
    for (float value : day.flowDirection) into.putReal(value);
    for (const auto& pair : day.mixingHeight) {
        into.putReal(pair[0]);
        into.putReal(pair[1]);
    }
}

DayRecord decodeDayRecord(std::span<const std::byte> bytes) {
    // A longer span is accepted and the bytes past the record are ignored.
    if (bytes.size() < dayRecordBytes) throw std::logic_error("a day record holds 684 bytes");
    DayRecord day;
    day.year = common::integerAt(bytes, yearWord);
    day.unused = common::integerAt(bytes, unusedWord);
    day.dayValue = common::realAt(bytes, dayWord);
    for (std::size_t h = 0; h < hoursPerDay; ++h) {
        day.stabilityClass[h] = common::integerAt(bytes, stabilityWord + h);
        day.windSpeed[h] = common::realAt(bytes, speedWord + h);
        day.temperature[h] = common::realAt(bytes, temperatureWord + h);
        day.unusedHourly[h] = common::integerAt(bytes, unusedHourlyWord + h);
        day.flowDirection[h] = common::realAt(bytes, directionWord + h);
        // The two heights of an hour lie side by side: h = 5 reads words 133 and 134.
        day.mixingHeight[h][0] = common::realAt(bytes, mixingWord + 2 * h);
        day.mixingHeight[h][1] = common::realAt(bytes, mixingWord + 2 * h + 1);
    }
    return day;
}

DayRecordWriter::DayRecordWriter(const std::string& path, const DayFileHeader& header)
    : stream_(openForWriting(path)), file_(stream_, dayRecordUnit) {
    // The builder is still empty here, so the header needs no clear; encodeDayRecord clears it
    // before each day.
    for (std::int32_t field : header) builder_.putInteger(field);
    file_.writeRecord(builder_.bytes());
}

DayRecordWriter::~DayRecordWriter() {
    try {
        close();
    } catch (const std::exception&) {
        // A destructor cannot report; a caller that wants to know closes first.
    }
}

void DayRecordWriter::write(const DayRecord& day) {
    if (closed_) throw std::logic_error("writing to a closed day-record file");
    encodeDayRecord(day, builder_);
    file_.writeRecord(builder_.bytes());
}

void DayRecordWriter::close() {
    if (closed_) return;
    // Set before the steps that can throw, so that the destructor does not try again after a
    // failed close.
    closed_ = true;
    // The framing's end byte goes through the stream, so this must come before the stream is
    // closed.
    file_.close();
    stream_.close();
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if (stream_.fail()) throw common::RuntimeError(dayRecordUnit, "write error");
}

void writeDayRecordFile(const std::string& path, const DayFileHeader& header, std::span<const DayRecord> days) {
    DayRecordWriter writer(path, header);
    for (const DayRecord& day : days) writer.write(day);
    // Closed explicitly so that a failure reaches the caller; the destructor would swallow it.
    writer.close();
}

}  // namespace pre
