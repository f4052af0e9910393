/*
 * Writes the source, stack, receptor and terrain cards of a model deck as fixed-column records. A
 * section is written in two steps: its numbers are first tried in their field to find how many
 * decimals fit, then one layout is built from those decimals and used for the section's cards. The
 * trial goes through the same formatter that writes the cards, so rounding and overflow come out
 * alike in both. The functions share no state; the records go to the caller's output in call
 * order, and a value too large for its field is thrown as a SiteError.
 */
#include "site/deck_sections.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/record.hpp"
#include "site/diagnostics.hpp"

namespace site {

namespace {

using common::literals::operator""_layout;

// "F10.3" and the like.
std::string fixed(int width, int decimals) { return "F" + std::to_string(width) + "." + std::to_string(decimals); }

// Returns the last record the formatter hands over, because each one replaces the text before it.
// The layout must therefore describe a single record; one with a slash would lose its first lines.
std::string format(const std::string& layoutText, std::span<const common::Value> values) {
    const common::Layout layout(layoutText);
    std::string text;
    common::formatRecords(layout.view(), values, [&text](std::string_view record) { text = record; });
    return text;
}

// Only lengthens: text already longer than the width comes back uncut.
std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

void writeCard(common::TextOutput& out, const common::Layout& layout, std::span<const common::Value> values) {
    common::formatRecords(layout.view(), values, [&out](std::string_view record) { out.writeRecord(record); });
}

// The layout of a card whose reals are written with the decimals chosen
// for their columns: `head`, then one F`width`.d per column, then `tail`.
common::Layout cardLayout(const std::string& head, int width, std::span<const int> decimals, const std::string& tail) {
    // With head "A4, 6X", width 10, decimals 3 and 1 and tail "A32" the text becomes "A4, 6X,
    // F10.3, F10.1, A32". An empty head gets no comma after it, so the list can begin with a
    // number field.
    std::string text = head;
    for (const int d : decimals) text += (text.empty() ? "" : ", ") + fixed(width, d);
    if (!tail.empty()) text += ", " + tail;
    return common::Layout(text);
}

}  // namespace

// Tries 3 decimals first and takes the first text that has the exact width, a leading blank and no
// overflow asterisks. For 123456.789 in 10 columns, F10.3 fills the field and is refused, while
// F10.2 gives " 123456.79", so the result is 2.
int fieldDecimals(float value, int width, const std::string& what) {
    for (int decimals = 3; decimals >= 0; --decimals) {
        const common::Value values[] = {value};
        const std::string text = format(fixed(width, decimals), values);
        if (text.size() == static_cast<std::size_t>(width) && text.front() == ' ' && text.find('*') == std::string::npos)
            return decimals;
    }
    throw SiteError(what + " (" + std::to_string(value) + ") is too large for the card's " + std::to_string(width) +
                    " columns; choose larger user units (--horizontal-scale, --vertical-scale)");
}

// The largest value decides for the whole column: 12.5 and 123456.789 in 10 columns are both
// written with 2 decimals. An empty column keeps 3.
int columnDecimals(std::span<const float> values, int width, const std::string& what) {
    int decimals = 3;
    for (const float value : values) decimals = std::min(decimals, fieldDecimals(value, width, what));
    return decimals;
}

// Writes the value and parses the text again, so the result has the rounding of the card:
// 1234.5678 with 3 decimals comes back as the float nearest to 1234.568.
float asWritten(float value, int width, int decimals) {
    const common::Value values[] = {value};
    std::optional<std::string> record = format(fixed(width, decimals), values);
    long number = 0;
    // Zero implied decimals do no harm here, since a decimal point in the field overrides those of
    // the layout.
    const common::Layout reading(fixed(width, 0));
    // The reader callback gives the one record on its first call and nothing afterwards, which
    // ends the input.
    const common::ReadResult read = common::parseRecords(
        reading.view(), 1, [&record] { return std::exchange(record, std::nullopt); }, number);
    return read.real(0);
}

// Each number has its own decimals, as there is no column of cards to agree with. An x of
// 500000.25 would fill F10.3 and so gets F10.2, while a small base height beside it keeps 3.
std::string sourceCardText(const SourceCard& source) {
    const int decimals[] = {fieldDecimals(source.x, 10, "the source's x"), fieldDecimals(source.y, 10, "the source's y"),
                            fieldDecimals(source.baseHeight, 10, "the stack base height")};
    const common::Layout layout = cardLayout("", 10, decimals, "A4");
    const common::Value values[] = {source.x, source.y, source.baseHeight, padded(source.pollutant, 4)};
    return format(layout.source(), values);
}

void writeStacksSection(common::TextOutput& out, const SourceCard& source, std::span<const StackCard> stacks) {
    out.writeRecord("STACKS");
    out.writeRecord(sourceCardText(source));
    // A4, 6X, 5F10.3: code name, stack height, diameter, exit velocity,
    // temperature, emission rate.
    std::array<std::vector<float>, 5> columns;
    // All stacks are gathered before the first card is written, because one layout serves them
    // all. The order of the values here, of the decimals below and of the card's values must stay
    // the same.
    for (const StackCard& stack : stacks) {
        const float values[] = {stack.height, stack.diameter, stack.velocity, stack.temperature, stack.rate};
        for (std::size_t k = 0; k < columns.size(); ++k) columns[k].push_back(values[k]);
    }
    const int decimals[] = {columnDecimals(columns[0], 10, "a stack height"),
                            columnDecimals(columns[1], 10, "a stack diameter"),
                            columnDecimals(columns[2], 10, "an exit velocity"),
                            columnDecimals(columns[3], 10, "a stack temperature"),
                            columnDecimals(columns[4], 10, "an emission rate")};
    const common::Layout layout = cardLayout("A4, 6X", 10, decimals, "");
    for (const StackCard& stack : stacks) {
        const common::Value values[] = {padded(stack.name, 4), stack.height,      stack.diameter,
                                         stack.velocity,        stack.temperature, stack.rate};
        writeCard(out, layout, values);
    }
    // The record 9999 closes the list, also when there are no stacks.
    out.writeRecord("9999");
}

void writePointsSection(common::TextOutput& out, std::span<const ReceptorCard> receptors) {
    out.writeRecord("POINTS");
    // A4, 6X, 3F10.0, 8A4: code, x, y, height, and the 32-character name
    // from column 41, as the model reads it (a blank before it would be
    // part of the name, and every join by name would miss it).
    std::array<std::vector<float>, 3> columns;
    // As for the stacks, the columns are collected first so that one large coordinate sets the
    // decimals of its column on all cards.
    for (const ReceptorCard& receptor : receptors) {
        columns[0].push_back(receptor.x);
        columns[1].push_back(receptor.y);
        columns[2].push_back(receptor.height);
    }
    const int decimals[] = {columnDecimals(columns[0], 10, "a receptor's x"),
                            columnDecimals(columns[1], 10, "a receptor's y"),
                            columnDecimals(columns[2], 10, "a receptor's height")};
    const common::Layout layout = cardLayout("A4, 6X", 10, decimals, "A32");
    // The codes R1, R2 and so on follow the order of the span, so reordering the receptors changes
    // their codes.
    std::int32_t number = 0;
    for (const ReceptorCard& receptor : receptors) {
        ++number;
        const common::Value values[] = {padded("R" + std::to_string(number), 4), receptor.x, receptor.y,
                                         receptor.height, padded(receptor.name, 32)};
        writeCard(out, layout, values);
    }
    out.writeRecord("9999");
}

void writeTerrainSection(common::TextOutput& out, const TerrainCards& terrain) {
    out.writeRecord("TERRAIN");
    // The two header values get their decimals separately, and a value that does not fit is
    // reported before the header card is written.
    const int decimals[] = {fieldDecimals(terrain.beginningHeight, 10, "the first contour's height"),
                            fieldDecimals(terrain.contourIncrement, 10, "the contour increment")};
    const common::Value header[] = {terrain.beginningHeight, terrain.contourIncrement};
    writeCard(out, cardLayout("", 10, decimals, ""), header);
    for (std::size_t i = 0; i < terrain.hundredths.size(); ++i) {
        // The integers are hundredths, so 1234 becomes 12.34 and prints as "  12.34" in F7.2. The
        // array has terrainContours elements, but the layout and the argument list spell out 20
        // and must change with that constant.
        std::array<float, terrainContours> km{};
        for (std::size_t j = 0; j < km.size(); ++j) km[j] = static_cast<float>(terrain.hundredths[i][j]) / 100.0f;
        // The slash makes two records per direction: the first has the direction and ten
        // distances, the second has ten blanks and the other ten. Index 0 is direction 10, index 1
        // is direction 20.
        out.write(R"~(I3, 7X, 10F7.2, /, 10X, 10F7.2)~"_layout, static_cast<std::int32_t>(10 * (i + 1)), km[0], km[1],
                  km[2], km[3], km[4], km[5], km[6], km[7], km[8], km[9], km[10], km[11], km[12], km[13], km[14],
                  km[15], km[16], km[17], km[18], km[19]);
    }
}

}  // namespace site
