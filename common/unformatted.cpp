/*
 * Cuts byte records into marked segments on output, joins them again on input, and packs 32-bit
 * values into such bytes. The writer puts the start byte when constructed, builds each record in a
 * buffer before handing it to the stream, and puts the end byte in close. The reader does its work
 * in takeRecord: pos_ and end_ bound the unread bytes of its buffer, available and refill top them
 * up, and a segment's framing is checked before its data is copied.
 */
#include "common/unformatted.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/errors.hpp"

namespace common {

UnformattedOutput::UnformattedOutput(std::ostream& out, int unit) : out_(out), unit_(unit) {
    out_.put(static_cast<char>(fileStartByte));
    check();
}

void UnformattedOutput::writeRecord(std::span<const std::byte> head, std::span<const std::byte> tail) {
    const std::size_t size = head.size() + tail.size();
    // An empty record would come out as a segment marked 0, which the reader rejects as a bad
    // length byte.
    if (size == 0) throw std::logic_error("an unformatted record holds at least one byte");
    // Bytes `at` to `at` + `count` of head and tail together, to the buffer.
    auto append = [this, head, tail](std::size_t at, std::size_t count) {
        // A segment may straddle both parts: with a head of 100 bytes, a first segment of 128
        // takes 100 from the head and 28 from the tail.
        if (at < head.size()) {
            const std::size_t n = std::min(count, head.size() - at);
            const char* data = reinterpret_cast<const char*>(head.data()) + at;
            buffer_.insert(buffer_.end(), data, data + n);
            at += n;
            count -= n;
        }
        if (count > 0) {
            const char* data = reinterpret_cast<const char*>(tail.data()) + (at - head.size());
            buffer_.insert(buffer_.end(), data, data + count);
        }
    };
    buffer_.clear();
    std::size_t offset = 0;
    do {
        const std::size_t left = size - offset;
        // A full segment can be the last one: 128 bytes give a single segment marked 128, while
        // 300 bytes give 128, 128 and 44, marked 129, 129 and 44.
        const bool last = left <= segmentBytes;
        const std::size_t count = last ? left : segmentBytes;
        const char mark = static_cast<char>(last ? static_cast<unsigned char>(count) : continuedSegmentByte);
        buffer_.push_back(mark);
        append(offset, count);
        buffer_.push_back(mark);
        offset += count;
    } while (offset < size);
    // Handed over in pieces smaller than the stream's own buffer: a single
    // large write would bypass the buffer and cost a system call a record.
    constexpr std::size_t piece = 512;
    for (std::size_t at = 0; at < buffer_.size(); at += piece)
        out_.write(buffer_.data() + at, static_cast<std::streamsize>(std::min(piece, buffer_.size() - at)));
    check();
    ++recordsWritten_;
}

void UnformattedOutput::close() {
    if (closed_) return;
    // Set before writing, so a second call does not add another end byte, even when the first one
    // threw. Records have to be written before close, as the reader stops at the end byte.
    closed_ = true;
    out_.put(static_cast<char>(fileEndByte));
    out_.flush();
    check();
}

void UnformattedOutput::check() {
    if (!out_) throw RuntimeError(unit_, "write error");
}

UnformattedInput::UnformattedInput(std::istream& in, int unit) : in_(in), unit_(unit) {
    buffer_.resize(bufferBytes);
}

void UnformattedInput::fail(const char* what) const {
    InputError where;
    where.unit = unit_;
    where.line = record_ + 1;
    where.message = what;
    // record_ counts the records already finished, so the one being read is the next.
    throw RuntimeError(unit_, std::string(what) + " in record " + std::to_string(record_ + 1), std::move(where));
}

std::size_t UnformattedInput::refill(std::size_t wanted) {
    const std::size_t have = end_ - pos_;
    // The unread bytes move to the front to free the rest of the buffer; source and target may
    // overlap, hence memmove. `wanted` must not exceed the buffer's size; the largest request is
    // 130 bytes, a full segment and its two marks.
    std::memmove(buffer_.data(), buffer_.data() + pos_, have);
    pos_ = 0;
    end_ = have;
    std::streambuf& stream = *in_.rdbuf();
    while (end_ < wanted) {
        const std::streamsize got =
            stream.sgetn(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
        if (got <= 0) break;
        end_ += static_cast<std::size_t>(got);
    }
    return end_ - pos_;
}

std::size_t UnformattedInput::takeRecord(std::span<std::byte> head, std::span<std::byte> tail) {
    // The file is read in large blocks into a buffer of this reader's own,
    // and the segments are taken from there.
    if (!started_) {
        if (available(1) == 0) return noRecord;  // an empty file
        if (static_cast<unsigned char>(buffer_[pos_]) != fileStartByte) {
            constexpr const char* what = "not an unformatted file (wrong first byte)";
            InputError where;
            where.unit = unit_;
            where.message = what;
            throw RuntimeError(unit_, what, std::move(where));
        }
        ++pos_;
        started_ = true;
    }
    if (available(1) == 0) {
        // The flag is set before the call and survives rewind, so the callback is not run again
        // when the file is read a second time.
        if (!endedWithoutMark_) {
            endedWithoutMark_ = true;
            if (onEndWithoutMark_) onEndWithoutMark_();
        }
        return noRecord;
    }
    // The end byte is left in place: a later read meets the end again.
    if (static_cast<unsigned char>(buffer_[pos_]) == fileEndByte) return noRecord;
    std::size_t length = 0;
    while (true) {
        if (available(1) == 0) fail("file ends inside a record");
        const auto mark = static_cast<unsigned char>(buffer_[pos_]);
        // The end byte, 130, is refused here too: it is accepted only where a record would begin.
        if (mark == 0 || mark > continuedSegmentByte) fail("bad segment length byte");
        const std::size_t count = mark == continuedSegmentByte ? segmentBytes : mark;
        if (available(count + 2) < count + 2) fail("file ends inside a record");
        // Taken only after available, because refill moves the unread bytes and would leave an
        // earlier pointer at the wrong data.
        const char* data = buffer_.data() + pos_ + 1;
        if (static_cast<unsigned char>(data[count]) != mark) fail("segment length bytes differ");
        // The segment's bytes go where they fall: the head, the tail, or
        // beyond both (passed over).
        std::size_t at = length;
        // With a head of 100 and a tail of 60, a record of 128 and 72 bytes fills the head and 28
        // bytes of the tail, then the other 32; the last 40 are passed over.
        std::size_t left = count;
        if (at < head.size()) {
            const std::size_t n = std::min(left, head.size() - at);
            std::memcpy(head.data() + at, data, n);
            at += n;
            left -= n;
        }
        // `left` is tested first: when bytes remain, `at` has reached the end of the head, so the
        // subtraction cannot wrap below zero.
        if (left > 0 && at - head.size() < tail.size()) {
            const std::size_t into = at - head.size();
            std::memcpy(tail.data() + into, data + (count - left), std::min(left, tail.size() - into));
        }
        // Bytes passed over count as well, so callers can compare the record's true length with
        // the room they gave.
        length += count;
        pos_ += count + 2;
        if (mark != continuedSegmentByte) break;
    }
    return length;
}

void UnformattedInput::rewind() {
    in_.clear();
    in_.seekg(0);
    // Bytes buffered from the old position are dropped, and started_ goes back to false because
    // the start byte comes up again.
    pos_ = 0;
    end_ = 0;
    started_ = false;
    record_ = 0;
}

void RecordBuilder::putInteger(std::int32_t value) {
    // Shifting the unsigned pattern gives the same bytes on any machine: 258 becomes 2, 1, 0, 0.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::byte bytes[4] = {static_cast<std::byte>(bits & 0xFFu), static_cast<std::byte>((bits >> 8) & 0xFFu),
                                static_cast<std::byte>((bits >> 16) & 0xFFu), static_cast<std::byte>(bits >> 24)};
    bytes_.insert(bytes_.end(), bytes, bytes + 4);
}

// The bit pattern is stored, not a converted number: 1.0 is written as the hex bytes 00 00 80 3F.
void RecordBuilder::putReal(float value) { putInteger(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value))); }

// `index` counts values, not bytes: index 2 reads bytes 8 to 11, highest first, so that the first
// byte ends up lowest. The span must hold them all, as no bounds are checked.
std::int32_t integerAt(std::span<const std::byte> bytes, std::size_t index) {
    std::uint32_t bits = 0;
    for (int k = 3; k >= 0; --k)
        bits = (bits << 8) | std::to_integer<std::uint32_t>(bytes[index * 4 + static_cast<std::size_t>(k)]);
    return static_cast<std::int32_t>(bits);
}

float realAt(std::span<const std::byte> bytes, std::size_t index) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(integerAt(bytes, index)));
}

}  // namespace common
