/*
 * Turns the whole text into records through the tools' CSV reader, pulling them one at a time
 * until it returns none.
 */
#include "met/csv_lines.hpp"

#include <sstream>

#include "tools/csv.hpp"
#include "tools/text.hpp"

namespace met {

std::vector<CsvLine> csvLines(const std::string& text) {
    std::istringstream in(text);
    tools::CsvReader reader(in);
    std::vector<CsvLine> lines;
    while (std::optional<tools::CsvRecord> record = reader.next()) {
        // A skipped line shifts nothing, since each record brings its own line number.
        if (tools::trimmed(record->text).empty()) continue;
        CsvLine line{record->line, record->text, {}};
        for (const tools::CsvField& field : record->fields)
            line.fields.push_back(field.quoted ? field.text : tools::trimmed(field.text));
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace met
