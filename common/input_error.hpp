// Fatal input errors as values: the message a program writes to its listing
// for the error, kept as one line of text, and the card and field at fault.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.hpp"
#include "common/listing.hpp"
#include "common/record.hpp"
#include "common/text_io.hpp"
#include "common/value_list.hpp"

namespace records {

// The message records as one line: carriage control dropped, blank records
// left out, every record trimmed of blanks and framing asterisks, the rest
// joined by one blank.
std::string messageText(std::span<const std::string> records);

// Writes the message records of `layout` with `args` to the listing, exactly
// as Listing::write does, and returns their text (see messageText).
template <class... Args>
std::string writeMessage(Listing& listing, std::string_view layout, const Args&... args) {
    const ValueList<sizeof...(Args)> values{args...};
    const std::vector<std::string> records = formatRecords(Layout::of(layout), values.span());
    for (const std::string& record : records) listing.writeRecord(record);
    return messageText(records);
}

// The field of `layout` that reads value `index` (from 0): its columns in the
// record it falls in (a layout may cover several records) and its descriptor.
InputField layoutField(const Layout& layout, std::size_t index);
inline InputField layoutField(std::string_view layout, std::size_t index) {
    return layoutField(Layout::of(layout), index);
}

// The card last read from `input` as the card at fault, with no field.
InputError atLastCard(const TextInput& input);

// The card last read from `input`, with the field of `layout` that reads
// value `index` at fault.
InputError atField(const TextInput& input, std::string_view layout, std::size_t index);

// Where a READ by `layout` with its own error path failed: the field that
// could not be converted, or the end of the file.
InputError atFailedRead(const TextInput& input, const ReadResult& result, std::string_view layout);

}  // namespace records
