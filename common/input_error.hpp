// Fatal input errors as values: the message a program writes to its listing
// for the error, kept as one line of text, and the card and field at fault.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/errors.hpp"
#include "common/listing.hpp"
#include "common/record.hpp"
#include "common/text_io.hpp"

namespace common {

// The message records as one line: carriage control dropped, blank records
// left out, every record trimmed of blanks and framing asterisks, the rest
// joined by one blank.
std::string messageText(std::span<const std::string> records);

// Writes the message records of `layout` with `args` to the listing, exactly
// as Listing::write does, and returns their text (see messageText).
template <WritableValue... Args>
std::string writeMessage(Listing& listing, LayoutFor<std::type_identity_t<Args>...> layout, const Args&... args) {
    const std::array<ValueRef, sizeof...(Args)> values{ValueRef::of(args)...};
    std::vector<std::string> records;
    formatRecords(layout.layout(), values, [&records](std::string_view record) { records.emplace_back(record); });
    for (const std::string& record : records) listing.writeRecord(record);
    return messageText(records);
}

// The field of `layout` that reads value `index` (from 0): its columns in the
// record it falls in (a layout may cover several records) and its descriptor.
InputField layoutField(const LayoutView& layout, std::size_t index);

// The card last read from `input` as the card at fault, with no field.
InputError atLastCard(const TextInput& input);

// The card last read from `input`, with the field of `layout` that reads
// value `index` at fault.
InputError atField(const TextInput& input, const LayoutView& layout, std::size_t index);

// Where a READ by `layout` with its own error path failed: the field that
// could not be converted, or the end of the file.
InputError atFailedRead(const TextInput& input, const ReadResult& result, const LayoutView& layout);

// The card and columns of value `index` of the free-format read `result`
// from `input`; the card last read when the read kept no place for it.
InputError atFreeValue(const TextInput& input, const ReadResult& result, std::size_t index);

// `at` (a card kept from an earlier read) with the field of `layout` that
// reads value `index` at fault.
InputError withField(InputError at, const LayoutView& layout, std::size_t index);

// The end of file `unit` after `records` records, where one more was needed.
InputError atFileEnd(int unit, long records);

// A data file as a whole (no record): unit and its name when known.
InputError atFile(int unit, std::string fileName = {});

// Writes the message records of `layout` with `args` to the listing and
// stops the program with the fatal input error `at`, their text its message.
template <WritableValue... Args>
[[noreturn]] void stopWithMessage(Listing& listing, InputError at,
                                  LayoutFor<std::type_identity_t<Args>...> layout, const Args&... args) {
    at.message = writeMessage<Args...>(listing, layout, args...);
    stopProgram(std::move(at));
}

}  // namespace common
