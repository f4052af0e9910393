/*
 * Turns the state of a read into an InputError: which unit, record, card and field a diagnostic
 * should point at. The functions for card input start from the last card taken and add a field,
 * computed from the layout or taken from the places a free-form read noted. End of file and
 * whole-file locations carry no card. None of them fills in the message; the caller sets it, and
 * messageText can make it from listing records.
 */
#include "common/input_error.hpp"

#include <stdexcept>

namespace common {

namespace {

std::string descriptorText(const Primitive& step) {
    switch (step.kind) {
        case StepKind::integer:
            return "I" + std::to_string(step.width);
        case StepKind::fixed:
            return "F" + std::to_string(step.width) + "." + std::to_string(step.decimals);
        case StepKind::exponent:
            return "E" + std::to_string(step.width) + "." + std::to_string(step.decimals);
        case StepKind::logical:
            return "L" + std::to_string(step.width);
        default:
            return "A" + std::to_string(step.width);
    }
}

}  // namespace

std::string messageText(std::span<const std::string> records) {
    std::string text;
    for (const std::string& record : records) {
        // The first character is carriage control and is dropped; an empty record has none to
        // drop.
        std::string_view body = record.empty() ? std::string_view() : std::string_view(record).substr(1);
        // A record of stars and blanks alone is a rule; stars that frame the
        // text ("**** READ ERROR ****") are its frame; any other star is the
        // text's own (a value too wide for its field).
        if (body.find_first_not_of(" *") == std::string_view::npos) continue;
        // Needs a character that is not blank, or substr would throw; the check above guarantees
        // one, and it survives the removal of the frame.
        const auto trim = [](std::string_view t) {
            const std::size_t first = t.find_first_not_of(' ');
            return t.substr(first, t.find_last_not_of(' ') - first + 1);
        };
        body = trim(body);
        const std::size_t lead = body.find_first_not_of('*');
        const std::size_t trail = body.find_last_not_of('*');
        // Both ends must have stars with a blank inside them, so "**** READ ERROR ****" becomes
        // "READ ERROR" while "*** 12" stays whole.
        if (lead > 0 && trail + 1 < body.size() && body[lead] == ' ' && body[trail] == ' ')
            body = trim(body.substr(lead, trail - lead + 1));
        if (!text.empty()) text += ' ';
        text += body;
    }
    return text;
}

// Walks the layout to value `index` (from 0), adding up widths. With I5 then F10.3, index 1 gives
// column 6, width 10, "F10.3".
InputField layoutField(const LayoutView& layout, std::size_t index) {
    // Without these two checks the loop below would never reach `index` in such a layout.
    if (!layout.hasValueSteps())
        throw std::logic_error("layout \"" + std::string(layout.source) + "\" reads no values");
    // The columns advance as a READ advances them (see parseRecords): a new
    // record at "/" and at the reversion point.
    if (index >= static_cast<std::size_t>(layout.valueSteps) && layout.reversionValueSteps == 0)
        throw std::logic_error("layout \"" + std::string(layout.source) + "\" repeats no values");
    LayoutCursor cursor(layout);
    Primitive step;
    std::size_t column = 0;
    std::size_t values = 0;
    while (true) {
        if (!cursor.next(step)) {
            column = 0;
            cursor.revert();
            continue;
        }
        if (isValueStep(step.kind)) {
            if (values == index) return {static_cast<int>(column) + 1, step.width, descriptorText(step)};
            ++values;
            column += static_cast<std::size_t>(step.width);
        } else if (step.kind == StepKind::newRecord) {
            column = 0;
        } else {
            column += static_cast<std::size_t>(step.width);
        }
    }
}

InputError atLastCard(const TextInput& input) {
    InputError error;
    error.unit = input.unit();
    error.line = input.recordNumber();
    error.card = input.lastRecord();
    return error;
}

// A free-form value may lie on an earlier card than the last, so its own record and card replace
// those. An index without a noted place gives the last card alone.
InputError atFreeValue(const TextInput& input, const ReadResult& result, std::size_t index) {
    InputError error = atLastCard(input);
    if (index >= result.places.size()) return error;
    const FreePlace& place = result.places[index];
    error.line = place.record;
    error.card = place.card;
    error.field = InputField{place.column, place.width, ""};
    return error;
}

InputError atField(const TextInput& input, const LayoutView& layout, std::size_t index) {
    InputError error = atLastCard(input);
    error.field = layoutField(layout, index);
    return error;
}

InputError atFailedRead(const TextInput& input, const ReadResult& result, const LayoutView& layout) {
    if (result.endOfFile()) {
        InputError error;
        error.unit = input.unit();
        error.line = input.recordNumber() + 1;
        error.endOfFile = true;
        return error;
    }
    // The values converted before the failure number the same as the index of the one that failed:
    // after 3 good values, index 3 is at fault.
    return atField(input, layout, result.values.size());
}

InputError withField(InputError at, const LayoutView& layout, std::size_t index) {
    at.field = layoutField(layout, index);
    return at;
}

InputError atFileEnd(int unit, long records) {
    InputError error;
    error.unit = unit;
    // After 12 records the missing one is number 13.
    error.line = records + 1;
    error.endOfFile = true;
    return error;
}

InputError atFile(int unit, std::string fileName) {
    InputError error;
    error.unit = unit;
    error.fileName = std::move(fileName);
    return error;
}

}  // namespace common
