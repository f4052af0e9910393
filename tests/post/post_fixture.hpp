// Helpers for the post-processor's tests: concentration files built and read
// with the record layer's concentration record codec, card images, whole runs and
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

#include "common/concentration_record.hpp"
#include "common/unformatted.hpp"
#include "post/driver.hpp"
#include "support/golden.hpp"
#include "support/run_program.hpp"

namespace post_testing {

struct Record {
    common::ConcentrationHeader header{};
    std::vector<float> values;
    bool operator==(const Record&) const = default;
};

inline void PrintTo(const Record& record, std::ostream* out) {
    *out << "{" << record.header.mix << " " << record.header.dir << " " << record.header.stab << " "
         << record.header.spd << " |";
    for (float value : record.values) *out << " " << value;
    *out << "}";
}

inline void writeConcentrationFile(const std::string& path, const std::vector<Record>& records) {
    std::ofstream out(path, std::ios::binary);
    common::UnformattedOutput file(out, 8);
    for (const Record& record : records) common::writeConcentrationRecord(file, record.header, record.values);
    file.close();
}

// Reads every record of a concentration file as four integers and
// `receptors` values (framedFileBytes gives the size that proves the
// records hold no more).
inline std::vector<Record> readConcentrationFile(const std::string& path, std::size_t receptors) {
    std::ifstream in(path, std::ios::binary);
    common::UnformattedInput file(in, 8);
    std::vector<Record> result;
    Record record;
    record.values.resize(receptors);
    while (common::readConcentrationRecord(file, record.header, record.values)) result.push_back(record);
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
