// The listing: records whose first character is a carriage-control
// character, and the page state of the program that writes it.
#pragma once

#include <cstdint>
#include <array>
#include <functional>
#include <ostream>
#include <span>
#include <string_view>

#include "common/record.hpp"

namespace common {

class Listing {
public:
    explicit Listing(std::ostream& out, int unit = 6);

    // Writes `args` by a layout checked against their types when the
    // program is compiled.
    template <WritableValue... Args>
    void write(LayoutFor<std::type_identity_t<Args>...> layout, const Args&... args) {
        const std::array<ValueRef, sizeof...(Args)> values{ValueRef::of(args)...};
        writeValues(layout.layout(), values);
    }
    // Writes a list of values made at run time (table rows whose length
    // depends on the data); their types are checked as they are written.
    void write(const CompiledLayout& layout, std::span<const Value> values) { writeValues(layout, values); }
    void write(const Layout& layout, std::span<const Value> values) { writeValues(layout, values); }

    // One record; its first character is the carriage control (blank: next
    // line, "0": one blank line first, "1": new page, "+": overprint).  An
    // empty record is a blank line.
    void writeRecord(std::string_view record);

    // Console text outside the record structure (file-name prompts): ends the
    // pending line first, then writes `text` as it is.
    void writeConsoleText(std::string_view text);

    // Ends the pending line with CR LF, when one is pending.
    void endLine();
    void flush();

    // Page state: the number of the current page (0 before the first page
    // header) and the lines counted on it.  The page header is the
    // program's own record.
    std::int32_t pageNumber() const { return pageNumber_; }
    std::int32_t lineCount() const { return lineCount_; }
    void setPageHeader(std::function<void(Listing&)> header) { pageHeader_ = std::move(header); }
    // Clears the page state at the start of a run.
    void resetPages();
    // Adds 1 to the page number, sets the line count to 3 and writes the
    // page header.
    void startPage();
    // A page that the program writes whole, without the page header, still
    // counts as a page.
    void countPageWithoutHeader() { pageNumber_ += 1; }
    // Adds `count` to the line count; when that passes 63 lines, starts a new
    // page, counts `count` again on it, and returns true.
    bool reserveLines(std::int32_t count);

private:
    void writeValues(const LayoutView& layout, std::span<const ValueRef> values);
    void writeValues(const LayoutView& layout, std::span<const Value> values);
    void put(std::string_view bytes);

    std::int32_t pageNumber_ = 0;
    std::int32_t lineCount_ = 0;

    std::ostream& out_;
    int unit_;
    bool started_ = false;
    bool pending_ = false;
    std::function<void(Listing&)> pageHeader_;
};

}  // namespace common
