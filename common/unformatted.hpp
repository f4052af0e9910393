// Unformatted files: logical records of raw 32-bit values, least significant
// byte first, stored in marked segments.  The file begins with the byte 75;
// a record is cut into segments of 128 data bytes marked 129 and one last
// segment of 1 to 128 bytes marked with its count, each segment written as
// length byte, data, length byte; a file that was written is closed with the
// byte 130.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

namespace common {

inline constexpr unsigned char fileStartByte = 75;
inline constexpr unsigned char continuedSegmentByte = 129;
inline constexpr unsigned char fileEndByte = 130;
inline constexpr std::size_t segmentBytes = 128;

class UnformattedOutput {
public:
    // Writes the start byte at once.
    UnformattedOutput(std::ostream& out, int unit);
    void writeRecord(std::span<const std::byte> record) { writeRecord(record, {}); }
    // Writes one record made of the bytes of `head` followed by those of
    // `tail` (a fixed part and its values, each where the caller keeps it).
    void writeRecord(std::span<const std::byte> head, std::span<const std::byte> tail);
    // Appends the end byte and flushes.
    void close();

    // Records written since the file was opened.
    long recordsWritten() const { return recordsWritten_; }

private:
    void check();
    std::ostream& out_;
    int unit_;
    bool closed_ = false;
    long recordsWritten_ = 0;
    std::vector<char> buffer_;
};

class UnformattedInput {
public:
    UnformattedInput(std::istream& in, int unit);
    // Reads the next record into `into`.  Returns false at the end of the
    // file (the end byte, or the physical end where a record should begin).
    // A longer record is accepted and its rest passed over; a shorter one, a
    // wrong start byte, a bad segment or a file that ends inside a record is
    // a run-time error.
    bool readRecord(std::span<std::byte> into) { return readRecord(into, {}); }
    // The same into `head` and then `tail`, as one record of head.size() +
    // tail.size() bytes.
    bool readRecord(std::span<std::byte> head, std::span<std::byte> tail) {
        const std::size_t length = takeRecord(head, tail);
        if (length == noRecord) return false;
        if (length < head.size() + tail.size()) fail("record shorter than requested");
        ++record_;
        ++recordsRead_;
        return true;
    }
    // Reads the next record whatever its length: its first bytes, as many as
    // `into` holds, go to `into` and the rest is passed over.  Returns the
    // record's length in bytes, or nothing at the end of the file.  Framing
    // errors are run-time errors as for readRecord.
    std::optional<std::size_t> readRecordUpTo(std::span<std::byte> into) {
        const std::size_t length = takeRecord(into, {});
        if (length == noRecord) return std::nullopt;
        ++record_;
        ++recordsRead_;
        return length;
    }
    void rewind();

    // Called once, the first time the file is found to end where a record
    // should begin without its end byte: the program that wrote it was
    // perhaps cut short, and what is there may be only the first records.
    void onEndWithoutMark(std::function<void()> call) { onEndWithoutMark_ = std::move(call); }
    // The file ended so at least once.
    bool endedWithoutMark() const { return endedWithoutMark_; }

    int unit() const { return unit_; }
    // Records read since the last rewind (the number of the last record read).
    long recordNumber() const { return record_; }
    // Records read since the file was opened, rewinds included.
    long recordsRead() const { return recordsRead_; }

private:
    static constexpr std::size_t bufferBytes = 1 << 16;
    static constexpr std::size_t noRecord = static_cast<std::size_t>(-1);
    [[noreturn]] void fail(const char* what) const;
    // Every read in one: the next record's first bytes into `head` and then
    // `tail`, and its length, or noRecord at the end of the file.  The record
    // is counted by the caller, after its own check.
    std::size_t takeRecord(std::span<std::byte> head, std::span<std::byte> tail);
    // Bytes ready in the buffer, after reading more when fewer than `wanted`
    // are there (fewer only at the end of the file).
    std::size_t available(std::size_t wanted) {
        const std::size_t have = end_ - pos_;
        return have >= wanted ? have : refill(wanted);
    }
    std::size_t refill(std::size_t wanted);

    std::istream& in_;
    int unit_;
    bool started_ = false;
    bool endedWithoutMark_ = false;
    std::function<void()> onEndWithoutMark_;
    long record_ = 0;
    long recordsRead_ = 0;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// Packing of 32-bit values into record bytes, least significant byte first.
class RecordBuilder {
public:
    void clear() { bytes_.clear(); }
    void putInteger(std::int32_t value);
    void putReal(float value);
    std::span<const std::byte> bytes() const { return bytes_; }

private:
    std::vector<std::byte> bytes_;
};

std::int32_t integerAt(std::span<const std::byte> bytes, std::size_t index);
float realAt(std::span<const std::byte> bytes, std::size_t index);

}  // namespace common
