// Text files of fixed-column records: input decks, hourly data files, the
// hourly meteorological file that the preprocessor writes.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "common/errors.hpp"
#include "common/record.hpp"

namespace common {

// What the observer of an input (see TextInput::observeCards) is shown of a
// read: the whole use of each record; the same without the columns the
// layout skips (a card whose skipped columns are known to hold something
// else, as the EXECUTE data card that is a record of the hourly file); or
// only its characters (keyword cards, whose columns after the keyword are
// free).
enum class CardCheck { columns, readColumns, charactersOnly };

class TextInput {
public:
    TextInput(std::istream& in, int unit, std::string name = {});

    // The next line, without its line end (LF, or CR LF); empty at the end.
    // Not counted as a record read (see takeLine).
    std::optional<std::string> nextRecord();
    // The next line, counted as a record read: a line taken whole, such as a
    // file name typed at the prompt.
    std::optional<std::string> takeLine();

    // A READ with its own error path: the caller sees the status.
    ReadResult read(const CompiledLayout& layout, int count = -1, CardCheck check = CardCheck::columns) {
        return readBy(layout, count, check);
    }
    ReadResult read(const Layout& layout, int count = -1) { return readBy(layout, count, CardCheck::columns); }
    // A READ with only an end-of-file path: an unconvertible field is a
    // run-time error.
    ReadResult readOrEnd(const CompiledLayout& layout, int count = -1, CardCheck check = CardCheck::columns);
    // A READ with neither: both are run-time errors.
    ReadResult readRequired(const CompiledLayout& layout, int count = -1, CardCheck check = CardCheck::columns);
    // Free-format READ (values separated by blanks or commas).
    ReadResult readFree(std::span<const FreeItem> items);

    // Every record a read takes is shown to `observer` once the read is done
    // with it (see CardUse), for the warnings about cards.
    void observeCards(CardObserver observer) { observer_ = std::move(observer); }

    // Goes back to the first record.  Only possible on a file.
    void rewind();

    int unit() const { return unit_; }
    // The file's name; empty for the input deck.
    const std::string& name() const { return name_; }
    long recordNumber() const { return recordNumber_; }
    // The bytes of the records taken so far, line ends included, and the
    // size of the file when it is known: how far through the file a reader is.
    std::uint64_t bytesRead() const { return bytesRead_; }
    std::uint64_t fileSize() const { return fileSize_; }
    void setFileSize(std::uint64_t bytes) { fileSize_ = bytes; }
    // Records taken since the file was opened, rewinds included.
    long recordsTaken() const { return recordsTaken_; }
    // The text of the last record taken, for messages about it.
    const std::string& lastRecord() const { return lastRecord_; }

    // Where the last read failed: the record and field that could not be
    // converted, or the end of the file.  Empty after a read that succeeded.
    const std::optional<InputError>& lastFailure() const { return lastFailure_; }

private:
    ReadResult readBy(const LayoutView& layout, int count, CardCheck check);
    [[noreturn]] void fail(const ReadResult& result) const;

    std::istream& in_;
    int unit_;
    std::string name_;
    long recordNumber_ = 0;
    long recordsTaken_ = 0;
    std::string lastRecord_;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t fileSize_ = 0;
    CardObserver observer_;
    std::optional<InputError> lastFailure_;
};

// A text file whose records are written unchanged, each ended by CR LF.
class TextOutput {
public:
    TextOutput(std::ostream& out, int unit);

    // Writes `args` by a layout checked against their types when the
    // program is compiled.
    template <WritableValue... Args>
    void write(LayoutFor<std::type_identity_t<Args>...> layout, const Args&... args) {
        const std::array<ValueRef, sizeof...(Args)> values{ValueRef::of(args)...};
        writeValues(layout.layout(), values);
    }
    void writeRecord(std::string_view record);
    void flush();

    // Records written since the file was opened.
    long recordsWritten() const { return recordsWritten_; }

private:
    void writeValues(const LayoutView& layout, std::span<const ValueRef> values);
    void check();

    std::ostream& out_;
    int unit_;
    long recordsWritten_ = 0;
};

}  // namespace common
