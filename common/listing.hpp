// The listing: records whose first character is a carriage-control
// character, and the page state of the program that writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string_view>

#include "common/record.hpp"
#include "common/value_list.hpp"

namespace records {

class Listing {
public:
    explicit Listing(std::ostream& out, int unit = 6);

    void write(const Layout& layout, std::span<const Value> values);
    template <class... Args>
    void write(std::string_view layout, const Args&... args) {
        const ValueList<sizeof...(Args)> values{args...};
        write(Layout::of(layout), values.span());
    }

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

    // Page state.  The page header is the program's own record.
    std::int32_t pageNumber = 0;
    std::int32_t lineCount = 0;
    void setPageHeader(std::function<void(Listing&)> header) { pageHeader_ = std::move(header); }
    void startPage();
    // Adds `count` to the line count; when that passes 63 lines, starts a new
    // page, counts `count` again on it, and returns true.
    bool reserveLines(std::int32_t count);

private:
    void put(std::string_view bytes);

    std::ostream& out_;
    int unit_;
    bool started_ = false;
    bool pending_ = false;
    std::function<void(Listing&)> pageHeader_;
};

}  // namespace records
