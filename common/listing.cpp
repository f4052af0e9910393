/*
 * Turns records into output bytes, letting each record's first character choose the line movement
 * written before its text. A line's ending is left to whatever is written next, and pending_
 * remembers that it is owed. Page counting is separate: writing a record leaves lineCount_ alone,
 * so callers announce their lines through reserveLines.
 */
#include "common/listing.hpp"

#include "common/errors.hpp"

namespace common {

Listing::Listing(std::ostream& out, int unit) : out_(out), unit_(unit) {}

void Listing::writeValues(const LayoutView& layout, std::span<const ValueRef> values) {
    formatRecords(layout, values, [this](std::string_view record) { writeRecord(record); });
}

void Listing::writeValues(const LayoutView& layout, std::span<const Value> values) {
    formatRecords(layout, values, [this](std::string_view record) { writeRecord(record); });
}

void Listing::put(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) throw RuntimeError(unit_, "write error on the listing");
}

void Listing::writeRecord(std::string_view record) {
    const char control = record.empty() ? ' ' : record.front();
    const std::string_view text = record.empty() ? record : record.substr(1);
    // The control sequences begin by ending the current line; when no line is
    // pending (the very first record, or after endLine) that part is left out,
    // except that a new page always writes its whole sequence.
    const bool lineOpen = pending_;
    switch (control) {
        case '0':
            put(lineOpen ? "\r\n\r\n" : "\r\n");
            break;
        case '1':
            // The leading CR LF is dropped only when earlier output has already had its line
            // ended; the very first record keeps it.
            put(started_ && !lineOpen ? "\f\b \r" : "\r\n\f\b \r");
            break;
        case '+':
            // While the previous line is still open, a bare CR returns to its start.
            put("\r");
            break;
        default:
            if (lineOpen) put("\r\n");
            break;
    }
    put(text);
    started_ = true;
    pending_ = true;
}

void Listing::writeConsoleText(std::string_view text) {
    endLine();
    put(text);
    started_ = true;
    pending_ = !text.empty() && text.back() != '\n';
}

void Listing::endLine() {
    if (pending_) put("\r\n");
    pending_ = false;
}

void Listing::flush() {
    out_.flush();
    if (!out_) throw RuntimeError(unit_, "write error on the listing");
}

void Listing::resetPages() {
    pageNumber_ = 0;
    lineCount_ = 0;
}

void Listing::startPage() {
    pageNumber_ += 1;
    lineCount_ = 3;
    // Runs after both counters are set, so the header can print the new page number.
    if (pageHeader_) pageHeader_(*this);
}

bool Listing::reserveLines(std::int32_t count) {
    lineCount_ += count;
    // From 61, 2 more lines make 63 and stay; from 62 they make 64, so a new page starts at 3 and
    // reaches 5 if the header counts none.
    if (lineCount_ > 63) {
        startPage();
        lineCount_ += count;
        return true;
    }
    return false;
}

}  // namespace common
