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

#include "common/record.hpp"

namespace records {

class TextInput {
public:
    TextInput(std::istream& in, int unit, std::string name = {});

    // The next line, without its line end (LF, or CR LF); empty at the end.
    std::optional<std::string> nextRecord();

    // A READ with its own error path: the caller sees the status.
    ReadResult read(const CompiledLayout& layout, int count = -1) { return readBy(layout, count); }
    ReadResult read(const Layout& layout, int count = -1) { return readBy(layout, count); }
    // A READ with only an end-of-file path: an unconvertible field is a
    // run-time error.
    ReadResult readOrEnd(const CompiledLayout& layout, int count = -1);
    // A READ with neither: both are run-time errors.
    ReadResult readRequired(const CompiledLayout& layout, int count = -1);
    // Free-format READ (values separated by blanks or commas).
    ReadResult readFree(std::span<const FreeItem> items);

    // Goes back to the first record.  Only possible on a file.
    void rewind();

    int unit() const { return unit_; }
    long recordNumber() const { return recordNumber_; }
    // The bytes of the records taken so far, line ends included, and the
    // size of the file when it is known: how far through the file a reader is.
    std::uint64_t bytesRead() const { return bytesRead_; }
    std::uint64_t fileSize() const { return fileSize_; }
    void setFileSize(std::uint64_t bytes) { fileSize_ = bytes; }
    // The text of the last record taken, for messages about it.
    const std::string& lastRecord() const { return lastRecord_; }

private:
    ReadResult readBy(const LayoutView& layout, int count);
    [[noreturn]] void fail(const ReadResult& result) const;

    std::istream& in_;
    int unit_;
    std::string name_;
    long recordNumber_ = 0;
    std::string lastRecord_;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t fileSize_ = 0;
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

private:
    void writeValues(const LayoutView& layout, std::span<const ValueRef> values);
    void check();

    std::ostream& out_;
    int unit_;
};

}  // namespace records
