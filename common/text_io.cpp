/*
 * Reads and writes records over standard streams and turns failures into errors that name the
 * unit, the record and the field. On input the parsers pull lines through nextRecord, which keeps
 * the last one; once the parse is over, readBy and readFree store what failed in lastFailure_, and
 * fail builds the exception from it, so it has to run after them. On output, formatted values go
 * record by record through writeRecord, which checks the stream.
 */
#include "common/text_io.hpp"

#include "common/errors.hpp"
#include "common/input_error.hpp"

namespace common {

TextInput::TextInput(std::istream& in, int unit, std::string name)
    : in_(in), unit_(unit), name_(std::move(name)) {}

std::optional<std::string> TextInput::nextRecord() {
    std::string line;
    if (!std::getline(in_, line)) {
        // A stream that is merely at its end has no bad bit set, so the end comes back as an empty
        // optional and only a failing stream throws.
        if (in_.bad()) throw RuntimeError(unit_, "read error");
        return std::nullopt;
    }
    // getline drops the LF, so a byte is added back for it; a last line without one sets eof and
    // adds nothing. Counting comes before the CR is cut: "AB" ended by CR LF counts 4.
    bytesRead_ += line.size() + (in_.eof() ? 0 : 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lastRecord_ = line;
    ++recordsTaken_;
    return line;
}

std::optional<std::string> TextInput::takeLine() {
    auto line = nextRecord();
    // The parsers advance recordNumber_ themselves through the reference they are given, so
    // nextRecord leaves it alone and a line taken outside them is counted here.
    if (line) ++recordNumber_;
    return line;
}

ReadResult TextInput::readBy(const LayoutView& layout, int count, CardCheck check) {
    const RecordSupplier next = [this] { return nextRecord(); };
    ReadResult result;
    if (!observer_) {
        result = parseRecords(layout, count, next, recordNumber_);
    } else if (check == CardCheck::columns) {
        result = parseRecords(layout, count, next, recordNumber_, &observer_);
    } else if (check == CardCheck::readColumns) {
        const CardObserver read = [this](const CardUse& use) {
            // The use arrives const, so a copy is changed; its fields and `end` stay as the parser
            // set them.
            CardUse fields = use;
            fields.skipped = {};
            observer_(fields);
        };
        result = parseRecords(layout, count, next, recordNumber_, &read);
    } else {
        // Only the characters count: the record is shown as used whole, with
        // no fields.
        const CardObserver characters = [this](const CardUse& use) {
            CardUse whole;
            whole.record = use.record;
            whole.recordNumber = use.recordNumber;
            whole.end = use.record.size();
            whole.complete = use.complete;
            observer_(whole);
        };
        result = parseRecords(layout, count, next, recordNumber_, &characters);
    }
    // Cleared after every parse, so that a read that succeeds does not leave the failure of an
    // earlier one behind.
    lastFailure_.reset();
    if (result.endOfFile()) {
        InputError error;
        error.unit = unit_;
        error.fileName = name_;
        error.line = recordNumber_ + 1;
        error.endOfFile = true;
        lastFailure_ = std::move(error);
    } else if (result.conversionError()) {
        InputError error;
        error.unit = unit_;
        error.fileName = name_;
        error.line = recordNumber_;
        error.card = lastRecord_;
        // The result holds the values before the failing one, so their number is also the index,
        // from 0, of the field that failed.
        error.field = layoutField(layout, result.values.size());
        lastFailure_ = std::move(error);
    }
    return result;
}

ReadResult TextInput::readOrEnd(const CompiledLayout& layout, int count, CardCheck check) {
    ReadResult result = readBy(layout, count, check);
    if (result.conversionError()) fail(result);
    return result;
}

ReadResult TextInput::readRequired(const CompiledLayout& layout, int count, CardCheck check) {
    ReadResult result = readBy(layout, count, check);
    if (!result.ok()) fail(result);
    return result;
}

ReadResult TextInput::readFree(std::span<const FreeItem> items) {
    const RecordSupplier next = [this] { return nextRecord(); };
    ReadResult result = parseFree(items, next, recordNumber_, observer_ ? &observer_ : nullptr);
    lastFailure_.reset();
    if (!result.ok()) {
        InputError error;
        error.unit = unit_;
        error.fileName = name_;
        error.line = recordNumber_ + (result.endOfFile() ? 1 : 0);
        error.endOfFile = result.endOfFile();
        if (!error.endOfFile) error.card = lastRecord_;
        // The value that could not be converted, in its columns.
        if (result.conversionError() && result.places.size() > result.values.size()) {
            const FreePlace& place = result.places[result.values.size()];
            error.field = InputField{place.column, place.width, ""};
        }
        lastFailure_ = std::move(error);
    }
    return result;
}

void TextInput::rewind() {
    // The read that met the end left the fail bit set, and seekg does nothing on a failed stream,
    // so the state is cleared first.
    in_.clear();
    in_.seekg(0);
    recordNumber_ = 0;
    bytesRead_ = 0;
    lastRecord_.clear();
    lastFailure_.reset();
}

void TextInput::fail(const ReadResult& result) const {
    std::string where = name_.empty() ? std::string() : " (file " + name_ + ")";
    InputError at = lastFailure_.value_or(InputError{});
    if (result.endOfFile()) {
        at.message = "end of file";
        throw RuntimeError(unit_, "end of file" + where, std::move(at));
    }
    if (at.field) {
        // Columns count from 1, and a field may reach past the end of a short card. Column 8,
        // width 5, on a card of 9 characters gives the last two, padded with three blanks, so the
        // message shows the field at its full width.
        const auto from = static_cast<std::size_t>(at.field->column - 1);
        std::string text = from < at.card.size() ? at.card.substr(from, static_cast<std::size_t>(at.field->width)) : "";
        text.resize(static_cast<std::size_t>(at.field->width), ' ');
        at.message = "cannot convert \"" + text + "\"";
    } else {
        at.message = result.problem;
    }
    throw RuntimeError(unit_, result.problem + where, std::move(at));
}

TextOutput::TextOutput(std::ostream& out, int unit) : out_(out), unit_(unit) {}

void TextOutput::writeValues(const LayoutView& layout, std::span<const ValueRef> values) {
    formatRecords(layout, values, [this](std::string_view record) { writeRecord(record); });
}

void TextOutput::writeRecord(std::string_view record) {
    out_ << record << "\r\n";
    // Checked before the count goes up, so a record whose write failed is not counted.
    check();
    ++recordsWritten_;
}

void TextOutput::flush() {
    // The stream may hold records back in its buffer, so a failed write can show up only here.
    out_.flush();
    check();
}

void TextOutput::check() {
    if (!out_) throw RuntimeError(unit_, "write error");
}

}  // namespace common
