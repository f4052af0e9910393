// Helpers for the post-processor's tests: concentration files built and read
// with the record layer's unformatted framing, card images, whole runs and
// listings compared with golden files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/unformatted.hpp"
#include "post/concentration_records.hpp"
#include "post/driver.hpp"
#include "support/golden.hpp"
#include "support/run_program.hpp"

namespace post_testing {

struct Record {
    post::RecordHeader header{};
    std::vector<float> values;
    bool operator==(const Record&) const = default;
};

inline void PrintTo(const Record& record, std::ostream* out) {
    *out << "{" << record.header[0] << " " << record.header[1] << " " << record.header[2] << " " << record.header[3]
         << " |";
    for (float value : record.values) *out << " " << value;
    *out << "}";
}

inline void writeConcentrationFile(const std::string& path, const std::vector<Record>& records) {
    std::ofstream out(path, std::ios::binary);
    records::UnformattedOutput file(out, 8);
    records::RecordBuilder builder;
    for (const Record& record : records) {
        builder.clear();
        for (std::int32_t field : record.header) builder.putInteger(field);
        for (float value : record.values) builder.putReal(value);
        file.writeRecord(builder.bytes());
    }
    file.close();
}

// Reads every record of a concentration file as four integers and
// `receptors` values (framedFileBytes gives the size that proves the
// records hold no more).
inline std::vector<Record> readConcentrationFile(const std::string& path, std::size_t receptors) {
    std::ifstream in(path, std::ios::binary);
    records::UnformattedInput file(in, 8);
    std::vector<Record> result;
    std::vector<std::byte> exact(16 + 4 * receptors);
    while (true) {
        if (!file.readRecord(exact)) break;
        Record record;
        for (std::size_t i = 0; i < 4; ++i) record.header[i] = records::integerAt(exact, i);
        for (std::size_t r = 0; r < receptors; ++r) record.values.push_back(records::realAt(exact, 4 + r));
        result.push_back(record);
    }
    return result;
}

// The size of a file of `count` records of `receptors` values, written and
// closed by the record layer.
inline std::size_t framedFileBytes(std::size_t count, std::size_t receptors) {
    const std::size_t data = 16 + 4 * receptors;
    const std::size_t segments = (data + 127) / 128;
    return 1 + count * (data + 2 * segments) + 1;
}

inline Record record(std::int32_t mix, std::int32_t dir, std::int32_t stab, std::int32_t spd,
                     std::vector<float> values) {
    return Record{{mix, dir, stab, spd}, std::move(values)};
}

// `text` right-justified in `width` columns (a card field).
inline std::string field(std::string_view text, std::size_t width) {
    std::string result(width > text.size() ? width - text.size() : 0, ' ');
    result += text;
    return result;
}
inline std::string blanks(std::size_t width) { return std::string(width, ' '); }

inline testing_support::ProgramResult runPost(const std::string& deck, std::vector<std::string> arguments = {}) {
    return testing_support::runWithDeck(post::runPostProcessor, deck, std::move(arguments));
}

inline std::string pageHeader(int page) {
    return "\f\b \r      POST-PROCESSING ANALYSIS PROGRAM     VERSION 2.3      LEVEL 851125" + blanks(22) + "PAGE " +
           field(std::to_string(page), 3);
}

// The listing's opening, split by testing_support::lines: the CR LF before
// the first page, the banner and the header of page 1, each with its blank
// line.
inline std::vector<std::string> openingLines() {
    return {"", "\f\b \r" + blanks(21) + "POSTKOBU3.2           (DATED 89226)", "", pageHeader(1), ""};
}

// Compares a listing with tests/golden/post/<name>.txt (see
// support/golden.hpp); every golden file is checked by hand before it is
// committed.
inline void expectGolden(const std::string& listing, const std::string& name) {
    testing_support::expectGoldenText("post/" + name + ".txt", testing_support::transcript(listing));
}

}  // namespace post_testing
