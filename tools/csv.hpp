// CSV as the tools write and read it: one record a line, fields separated
// by commas, LF line ends (a CR before the LF is taken away when read).  A
// field that holds a comma, a quote or a line end, or begins or ends with a
// blank (which a spreadsheet would drop), is written between quotes with
// each quote doubled ("a ""b"", c"); a quoted field may run over several
// lines, whose line ends it keeps as the file has them.  Reading is lenient
// about what people type: blanks before the opening quote and after the
// closing one are not part of the field, nor is a UTF-8 byte-order mark at
// the start of the text.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// `text` as a field of a record: as it is, or quoted where it must be.
std::string csvField(std::string_view text);

struct CsvField {
    std::string text;         // quotes taken away; an unquoted field as it stands, blanks included
    bool quoted = false;
    std::size_t start = 0;    // where the field begins in the record's text (after the comma before it)
};

struct CsvRecord {
    long line = 0;            // the line it begins on, from 1
    std::string text;         // the record as it stands, without its line end
    std::vector<CsvField> fields;
};

class CsvReader {
public:
    // With `skipComments`, blank lines and lines whose first character
    // other than a blank or tab is "#" are passed over.
    explicit CsvReader(std::istream& in, bool skipComments = false) : in_(in), skipComments_(skipComments) {}

    // The next record, or nothing at the end of the text.
    std::optional<CsvRecord> next();

private:
    bool nextLine(std::string& line);

    std::istream& in_;
    bool skipComments_;
    long line_ = 0;
    std::string lineEnd_;  // of the line read last: LF or CR LF
};

}  // namespace tools
