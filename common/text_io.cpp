#include "common/text_io.hpp"

#include "common/errors.hpp"

namespace records {

TextInput::TextInput(std::istream& in, int unit, std::string name)
    : in_(in), unit_(unit), name_(std::move(name)) {}

std::optional<std::string> TextInput::nextRecord() {
    std::string line;
    if (!std::getline(in_, line)) {
        if (in_.bad()) throw RuntimeError(unit_, "read error");
        return std::nullopt;
    }
    bytesRead_ += line.size() + (in_.eof() ? 0 : 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lastRecord_ = line;
    return line;
}

ReadResult TextInput::readBy(const LayoutView& layout, int count) {
    return parseRecords(layout, count, [this] { return nextRecord(); }, recordNumber_);
}

ReadResult TextInput::readOrEnd(const CompiledLayout& layout, int count) {
    ReadResult result = readBy(layout, count);
    if (result.conversionError()) fail(result);
    return result;
}

ReadResult TextInput::readRequired(const CompiledLayout& layout, int count) {
    ReadResult result = readBy(layout, count);
    if (!result.ok()) fail(result);
    return result;
}

ReadResult TextInput::readFree(std::span<const FreeItem> items) {
    return parseFree(items, [this] { return nextRecord(); }, recordNumber_);
}

void TextInput::rewind() {
    in_.clear();
    in_.seekg(0);
    recordNumber_ = 0;
    bytesRead_ = 0;
    lastRecord_.clear();
}

void TextInput::fail(const ReadResult& result) const {
    std::string where = name_.empty() ? std::string() : " (file " + name_ + ")";
    if (result.endOfFile()) throw RuntimeError(unit_, "end of file" + where);
    throw RuntimeError(unit_, result.problem + where);
}

TextOutput::TextOutput(std::ostream& out, int unit) : out_(out), unit_(unit) {}

void TextOutput::writeValues(const LayoutView& layout, std::span<const ValueRef> values) {
    formatRecords(layout, values, [this](std::string_view record) { writeRecord(record); });
}

void TextOutput::writeRecord(std::string_view record) {
    out_ << record << "\r\n";
    check();
}

void TextOutput::flush() {
    out_.flush();
    check();
}

void TextOutput::check() {
    if (!out_) throw RuntimeError(unit_, "write error");
}

}  // namespace records
