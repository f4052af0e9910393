/*
 * Splits one line into fields in a single pass over its characters, with two flags to tell whether
 * the scan is inside quotes and whether the current field has had quotes at all.
 */
#include "met/csv_line.hpp"

namespace met {

namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::vector<std::string> splitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
            wasQuoted = true;
            field = trimmed(field);
        } else if (c == ',') {
            // A field that had quotes is kept as it stands, so blanks inside them survive: `" a" ,
            // b ` gives ` a` and `b`.
            fields.push_back(wasQuoted ? field : trimmed(field));
            field.clear();
            wasQuoted = false;
        } else if (!(wasQuoted && (c == ' ' || c == '\t' || c == '\r'))) {
            field += c;
        }
    }
    fields.push_back(wasQuoted ? field : trimmed(field));
    return fields;
}

}  // namespace met
