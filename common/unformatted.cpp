#include "common/unformatted.hpp"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "common/errors.hpp"

namespace records {

UnformattedOutput::UnformattedOutput(std::ostream& out, int unit) : out_(out), unit_(unit) {
    out_.put(static_cast<char>(fileStartByte));
    check();
}

void UnformattedOutput::writeRecord(std::span<const std::byte> record) {
    if (record.empty()) throw std::logic_error("an unformatted record holds at least one byte");
    buffer_.clear();
    std::size_t offset = 0;
    do {
        const std::size_t left = record.size() - offset;
        const bool last = left <= segmentBytes;
        const std::size_t count = last ? left : segmentBytes;
        const char mark = static_cast<char>(last ? static_cast<unsigned char>(count) : continuedSegmentByte);
        buffer_.push_back(mark);
        const char* data = reinterpret_cast<const char*>(record.data()) + offset;
        buffer_.insert(buffer_.end(), data, data + count);
        buffer_.push_back(mark);
        offset += count;
    } while (offset < record.size());
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    check();
}

void UnformattedOutput::close() {
    if (closed_) return;
    closed_ = true;
    out_.put(static_cast<char>(fileEndByte));
    out_.flush();
    check();
}

void UnformattedOutput::check() {
    if (!out_) throw RuntimeError(unit_, "write error");
}

UnformattedInput::UnformattedInput(std::istream& in, int unit) : in_(in), unit_(unit) {}

void UnformattedInput::fail(const char* what) const {
    throw RuntimeError(unit_, std::string(what) + " in record " + std::to_string(record_ + 1));
}

bool UnformattedInput::readByte(unsigned char& byte) {
    const int c = in_.get();
    if (c == std::char_traits<char>::eof()) {
        if (in_.bad()) throw RuntimeError(unit_, "read error");
        return false;
    }
    byte = static_cast<unsigned char>(c);
    return true;
}

void UnformattedInput::readBytes(char* into, std::size_t count) {
    in_.read(into, static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(in_.gcount()) != count) fail("file ends inside a record");
}

bool UnformattedInput::readRecord(std::span<std::byte> into) {
    unsigned char mark = 0;
    if (!started_) {
        if (!readByte(mark)) return false;  // an empty file
        if (mark != fileStartByte) throw RuntimeError(unit_, "not an unformatted file (wrong first byte)");
        started_ = true;
    }
    const int next = in_.peek();
    if (next == std::char_traits<char>::eof() || next == fileEndByte) {
        in_.clear(in_.rdstate() & ~std::ios::eofbit);
        return false;  // left in place: a later read meets the end again
    }
    std::size_t filled = 0;
    char scratch[segmentBytes];
    while (true) {
        if (!readByte(mark)) fail("file ends inside a record");
        if (mark == 0 || mark > continuedSegmentByte) fail("bad segment length byte");
        const std::size_t count = mark == continuedSegmentByte ? segmentBytes : mark;
        const std::size_t wanted = filled < into.size() ? std::min(count, into.size() - filled) : 0;
        if (wanted > 0) readBytes(reinterpret_cast<char*>(into.data()) + filled, wanted);
        if (count > wanted) readBytes(scratch, count - wanted);
        filled += wanted;
        unsigned char trailing = 0;
        if (!readByte(trailing)) fail("file ends inside a record");
        if (trailing != mark) fail("segment length bytes differ");
        if (mark != continuedSegmentByte) break;
    }
    if (filled < into.size()) fail("record shorter than requested");
    ++record_;
    return true;
}

void UnformattedInput::rewind() {
    in_.clear();
    in_.seekg(0);
    started_ = false;
    record_ = 0;
}

void RecordBuilder::putInteger(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::byte>((bits >> shift) & 0xFFu));
}

void RecordBuilder::putReal(float value) { putInteger(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value))); }

std::int32_t integerAt(std::span<const std::byte> bytes, std::size_t index) {
    std::uint32_t bits = 0;
    for (int k = 3; k >= 0; --k)
        bits = (bits << 8) | std::to_integer<std::uint32_t>(bytes[index * 4 + static_cast<std::size_t>(k)]);
    return static_cast<std::int32_t>(bits);
}

float realAt(std::span<const std::byte> bytes, std::size_t index) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(integerAt(bytes, index)));
}

}  // namespace records
