#include "tools/csv.hpp"

#include "tools/text.hpp"

namespace tools {

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\n\r") == std::string_view::npos &&
        (text.empty() || (text.front() != ' ' && text.back() != ' ')))
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

bool CsvReader::nextLine(std::string& line) {
    if (!std::getline(in_, line)) return false;
    ++line_;
    // A byte-order mark, which some spreadsheets put before the first line
    // of a UTF-8 file, is not part of the first field.
    if (line_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    lineEnd_ = "\n";
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        lineEnd_ = "\r\n";
    }
    return true;
}

std::optional<CsvRecord> CsvReader::next() {
    CsvRecord record;
    std::string& text = record.text;
    while (true) {
        if (!nextLine(text)) return std::nullopt;
        if (!skipComments_) break;
        const std::string shown = trimmed(text);
        if (!shown.empty() && shown.front() != '#') break;
    }
    record.line = line_;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (true) {
        CsvField field;
        field.start = at;
        std::size_t first = at;
        while (first < text.size() && blank(text[first])) ++first;
        if (first < text.size() && text[first] == '"') {
            field.quoted = true;
            at = first + 1;
            // To the closing quote, over line ends (kept as the file has
            // them); "" is a quote.
            while (true) {
                if (at == text.size()) {
                    const std::string end = lineEnd_;
                    std::string more;
                    if (!nextLine(more)) break;
                    text += end + more;
                    continue;
                }
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        field.text += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field.text += text[at++];
            }
            // After the closing quote: blanks, then the comma; anything
            // else up to the comma stands in the field as typed.
            std::size_t rest = at;
            while (rest < text.size() && blank(text[rest])) ++rest;
            if (rest < text.size() && text[rest] != ',') {
                const std::size_t comma = text.find(',', rest);
                const std::size_t end = comma == std::string::npos ? text.size() : comma;
                field.text += text.substr(at, end - at);
                rest = end;
            }
            at = rest;
        } else {
            const std::size_t comma = text.find(',', at);
            const std::size_t end = comma == std::string::npos ? text.size() : comma;
            field.text = text.substr(at, end - at);
            at = end;
        }
        record.fields.push_back(std::move(field));
        if (at >= text.size()) break;
        ++at;  // the comma
    }
    return record;
}

}  // namespace tools
