/*
 * Turns values into text records and text records into values by walking the steps of a layout.
 * Writing and reading follow the same plan: a value step takes the next value, other steps fill or
 * skip columns or change the record, and when the steps run out with values still due, the cursor
 * reverts and a new record begins. Records leave through a sink and arrive through a supplier, so
 * neither side knows about files. Bad input is reported in the result's status beside the values
 * converted before it, while a layout that does not suit its values throws std::logic_error.
 * parseFree works without a layout and splits records at separators.
 */
#include "common/record.hpp"

#include <stdexcept>

#include "common/conversion.hpp"

namespace common {

namespace {

// The message counts values from 1, so index 0 is named as value 1.
[[noreturn]] void typeMismatch(const LayoutView& layout, std::size_t index) {
    throw std::logic_error("layout \"" + std::string(layout.source) + "\": value " + std::to_string(index + 1) +
                           " does not match its descriptor");
}

// The two overloads let format be written once for both element types; a Value becomes a ValueRef
// when its turn comes, so no second array is built.
ValueRef refOf(const ValueRef& value) { return value; }
ValueRef refOf(const Value& value) {
    return std::visit([](const auto& held) { return ValueRef::of(held); }, value);
}

void appendValue(std::string& record, const LayoutView& layout, const Primitive& step, const ValueRef& value,
                 std::size_t index) {
    using Kind = ValueRef::Kind;
    // Kinds must match exactly. An integer given to a fixed or exponent step throws and is not
    // converted to a real.
    switch (step.kind) {
        case StepKind::integer:
            if (value.kind != Kind::integer) typeMismatch(layout, index);
            appendInteger(record, value.integer, step.width);
            return;
        case StepKind::fixed:
            if (value.kind != Kind::real) typeMismatch(layout, index);
            appendFixed(record, value.real, step.width, step.decimals);
            return;
        case StepKind::exponent:
            if (value.kind != Kind::real) typeMismatch(layout, index);
            record += formatExponent(value.real, step.width, step.decimals);
            return;
        case StepKind::text:
            if (value.kind != Kind::text) typeMismatch(layout, index);
            // A width of zero stands for a text step without a width, which writes the text at its
            // own length.
            if (step.width == 0) record += value.text;
            else record += formatText(value.text, step.width);
            return;
        case StepKind::logical:
            if (value.kind != Kind::logical) typeMismatch(layout, index);
            record += formatLogical(value.logical, step.width);
            return;
        default:
            throw std::logic_error("not a value descriptor");
    }
}

void appendLiteral(std::string& record, const Primitive& step) {
    // With doubledQuotes set, the literal still holds two quotes for each one meant. The loop
    // copies the first and steps over the second, so a""b is written as a"b; it relies on the
    // quotes coming in pairs.
    if (!step.doubledQuotes) {
        record += step.literal;
        return;
    }
    for (std::size_t i = 0; i < step.literal.size(); ++i) {
        record.push_back(step.literal[i]);
        if (step.literal[i] == '"') ++i;
    }
}

// `first` counts from 0 and the text from 1: first 8 with width 6 gives "columns 9-14".
std::string columnsText(std::size_t first, int width) {
    return "columns " + std::to_string(first + 1) + "-" + std::to_string(first + static_cast<std::size_t>(width));
}

template <class V>
void format(const LayoutView& layout, std::span<const V> values, const RecordSink& emit) {
    if (!values.empty() && !layout.hasValueSteps())
        throw std::logic_error("layout \"" + std::string(layout.source) + "\" takes no values");
    // One buffer for every record of the run: no allocation per record.
    static thread_local std::string buffer;
    // The buffer is moved out while in use, so a sink that formats another record on this thread
    // cannot overwrite this one. It comes back holding the last record's text, hence the clear.
    std::string record = std::move(buffer);
    record.clear();
    std::size_t next = 0;
    LayoutCursor cursor(layout);
    Primitive step;
    while (true) {
        if (!cursor.next(step)) {
            if (next == values.size()) break;
            // If the part to be repeated takes no value, reverting would emit records for ever
            // without using up the values left.
            if (layout.reversionValueSteps == 0)
                throw std::logic_error("layout \"" + std::string(layout.source) +
                                       "\" cannot take up its remaining values again");
            // Reversion ends the current record first: three values under a layout of one I2 give
            // three records.
            emit(record);
            record.clear();
            cursor.revert();
            continue;
        }
        if (isValueStep(step.kind)) {
            // Stopping at the first value step without a value, and not right after the last
            // value, lets the blanks and literals between them still be written.
            if (next == values.size()) break;
            appendValue(record, layout, step, refOf(values[next]), next);
            ++next;
        } else if (step.kind == StepKind::newRecord) {
            emit(record);
            record.clear();
        } else if (step.kind == StepKind::skip) {
            record.append(static_cast<std::size_t>(step.width), ' ');
        } else {
            appendLiteral(record, step);
        }
    }
    // The pending record goes out even when it is empty, so a call without values still emits one,
    // and a new-record step at the end of a layout adds an empty record.
    emit(record);
    buffer = std::move(record);
}

}  // namespace

void formatRecords(const LayoutView& layout, std::span<const Value> values, const RecordSink& emit) {
    format(layout, values, emit);
}

void formatRecords(const LayoutView& layout, std::span<const ValueRef> values, const RecordSink& emit) {
    format(layout, values, emit);
}

std::vector<std::string> formatRecords(const LayoutView& layout, std::span<const Value> values) {
    std::vector<std::string> records;
    // The sink is handed a view of a buffer that is used again for the next record, so the text
    // has to be copied here.
    formatRecords(layout, values, [&](std::string_view record) { records.emplace_back(record); });
    return records;
}

// These accessors do not convert: an index past the values read throws std::out_of_range, and a
// value of another type throws std::bad_variant_access.
std::int32_t ReadResult::integer(std::size_t index) const { return std::get<std::int32_t>(values.at(index)); }
float ReadResult::real(std::size_t index) const { return std::get<float>(values.at(index)); }
const std::string& ReadResult::text(std::size_t index) const { return std::get<std::string>(values.at(index)); }
bool ReadResult::logical(std::size_t index) const { return std::get<bool>(values.at(index)); }

// The target keeps what it held when there is no such value, so a caller can set defaults
// beforehand. A value of the wrong type still throws.
void ReadResult::assign(std::size_t index, std::int32_t& target) const {
    if (has(index)) target = integer(index);
}
void ReadResult::assign(std::size_t index, float& target) const {
    if (has(index)) target = real(index);
}
void ReadResult::assign(std::size_t index, std::string& target) const {
    if (has(index)) target = text(index);
}
void ReadResult::assign(std::size_t index, bool& target) const {
    if (has(index)) target = logical(index);
}

namespace {

// What a read has used of the record it is on, for an observer.
class CardTrace {
public:
    // A null observer turns the trace off, and the other methods then do nothing. Otherwise field
    // and skip collect spans until done reports them with their record.
    explicit CardTrace(const CardObserver* observe) : observe_(observe) {}

    bool on() const { return observe_ != nullptr; }
    void field(std::size_t column, int width, StepKind kind, int decimals) {
        if (on()) fields_.push_back({column, static_cast<std::size_t>(width), kind, decimals});
    }
    void skip(std::size_t column, int width) {
        if (on() && width > 0) skipped_.push_back({column, static_cast<std::size_t>(width), StepKind::skip, 0});
    }
    // The read is done with `record`, having gone up to column `end`.
    void done(const std::string& record, long number, std::size_t end, bool complete, bool freeFormat = false) {
        if (!on()) return;
        CardUse use;
        use.record = record;
        use.recordNumber = number;
        use.fields = fields_;
        use.skipped = skipped_;
        use.end = end;
        use.complete = complete;
        use.freeFormat = freeFormat;
        (*observe_)(use);
        // Cleared after the observer has returned, so that the next record starts with no spans of
        // this one.
        fields_.clear();
        skipped_.clear();
    }

private:
    const CardObserver* observe_;
    std::vector<CardSpan> fields_;
    std::vector<CardSpan> skipped_;
};

}  // namespace

ReadResult parseRecords(const LayoutView& layout, int count, const RecordSupplier& next, long& recordNumber,
                        const CardObserver* observe) {
    ReadResult result;
    // A negative count asks for as many values as the layout has value steps. A larger count makes
    // the layout revert and read further records.
    const std::size_t wanted =
        count < 0 ? static_cast<std::size_t>(layout.valueSteps) : static_cast<std::size_t>(count);
    if (wanted > 0 && !layout.hasValueSteps())
        throw std::logic_error("layout \"" + std::string(layout.source) + "\" reads no values");
    result.values.reserve(wanted);

    CardTrace trace(observe);
    std::string record;
    std::size_t column = 0;
    bool haveRecord = false;
    auto take = [&]() -> bool {
        // The record being left is reported before the supplier is asked for another, while text,
        // number and column still belong to it. It therefore counts as complete even if the file
        // ends here.
        if (haveRecord) trace.done(record, recordNumber, column, true);
        auto line = next();
        if (!line) {
            haveRecord = false;
            result.status = ReadStatus::endOfFile;
            result.problem = "end of file";
            return false;
        }
        ++recordNumber;
        record = std::move(*line);
        haveRecord = true;
        return true;
    };
    // A record is taken even when no values are wanted, so such a read moves the file on by one
    // record.
    if (!take()) return result;

    LayoutCursor cursor(layout);
    Primitive step;
    while (true) {
        if (!cursor.next(step)) {
            if (result.values.size() == wanted) break;
            if (!take()) return result;
            // Set back after take and not before, because take reports the old column as the end
            // of the record just left.
            column = 0;
            cursor.revert();
            continue;
        }
        if (isValueStep(step.kind)) {
            // The steps after the last wanted value still run up to the next value step, so a
            // new-record step there takes another record.
            if (result.values.size() == wanted) break;
            if (step.width == 0) throw std::logic_error("an A without a width cannot be read");
            const auto width = static_cast<std::size_t>(step.width);
            std::string field;
            if (column < record.size()) field = record.substr(column, width);
            // A short record reads as if filled with blanks: at column 4 with width 6, a record of
            // 7 characters gives 3 characters and 3 blanks. The test before it is needed because
            // substr throws when the column lies beyond the end.
            field.resize(width, ' ');
            bool converted = true;
            switch (step.kind) {
                case StepKind::integer:
                    if (auto v = parseInteger(field)) result.values.emplace_back(*v);
                    else converted = false;
                    break;
                case StepKind::fixed:
                case StepKind::exponent:
                    if (auto v = parseReal(field, step.decimals)) result.values.emplace_back(*v);
                    else converted = false;
                    break;
                case StepKind::logical:
                    if (auto v = parseLogical(field)) result.values.emplace_back(*v);
                    else converted = false;
                    break;
                default:
                    // A text value keeps the full width of its field, trailing blanks included.
                    result.values.emplace_back(field);
                    break;
            }
            // Noted before the outcome is looked at, so the observer also sees the field that
            // failed.
            trace.field(column, step.width, step.kind, step.decimals);
            if (!converted) {
                result.status = ReadStatus::conversionError;
                result.problem = "cannot convert \"" + field + "\" in " + columnsText(column, step.width) +
                                 " of record " + std::to_string(recordNumber);
                // The column has not yet moved past the failed field, so its width is added to
                // give the end.
                trace.done(record, recordNumber, column + width, false);
                return result;
            }
            column += width;
        } else if (step.kind == StepKind::newRecord) {
            if (!take()) return result;
            column = 0;
        } else {
            // nX skips columns; a text has no meaning on input and skips its own width.
            trace.skip(column, step.width);
            column += static_cast<std::size_t>(step.width);
        }
    }
    trace.done(record, recordNumber, column, true);
    return result;
}

// Items may be spread over several records, and blank records are passed over. What follows the
// last item on its record is dropped, as the next call begins with a new record. An empty item
// list reads nothing.
ReadResult parseFree(std::span<const FreeItem> items, const RecordSupplier& next, long& recordNumber,
                     const CardObserver* observe) {
    ReadResult result;
    result.values.reserve(items.size());
    CardTrace trace(observe);
    std::string record;
    std::size_t column = 0;
    bool haveRecord = false;
    while (result.values.size() < items.size()) {
        if (!haveRecord || column >= record.size()) {
            if (haveRecord) trace.done(record, recordNumber, record.size(), true, true);
            auto line = next();
            if (!line) {
                result.status = ReadStatus::endOfFile;
                result.problem = "end of file";
                return result;
            }
            ++recordNumber;
            record = std::move(*line);
            column = 0;
            haveRecord = true;
        }
        // A run of separators counts as one, so "1,,2" holds two items and no empty one between
        // them.
        auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
        while (column < record.size() && separator(record[column])) ++column;
        // Nothing but separators was left; the test at the head of the loop then takes the next
        // record.
        if (column >= record.size()) continue;
        const std::size_t start = column;
        while (column < record.size() && !separator(record[column])) ++column;
        const std::string item = record.substr(start, column - start);
        // Places count columns from 1: in "3, 4.5" the second item is at 4 with length 3. The
        // place is stored before conversion, so after a failure the last place is that of the item
        // at fault.
        result.places.push_back({recordNumber, record, static_cast<int>(start) + 1, static_cast<int>(column - start)});
        const FreeItem kind = items[result.values.size()];
        bool converted = true;
        if (kind == FreeItem::integer) {
            if (auto v = parseFreeInteger(item)) result.values.emplace_back(*v);
            else converted = false;
        } else {
            if (auto v = parseFreeReal(item)) result.values.emplace_back(*v);
            else converted = false;
        }
        // Free items have no descriptor, so a real is reported to the observer as a fixed field
        // without decimals.
        trace.field(start, static_cast<int>(column - start),
                    kind == FreeItem::integer ? StepKind::integer : StepKind::fixed, 0);
        if (!converted) {
            result.status = ReadStatus::conversionError;
            result.problem = "cannot convert \"" + item + "\" in record " + std::to_string(recordNumber);
            trace.done(record, recordNumber, column, false, true);
            return result;
        }
    }
    // The last record is reported only as far as its last item, unlike the used-up records before
    // it, which are reported to their full length.
    if (haveRecord) trace.done(record, recordNumber, column, true, true);
    return result;
}

}  // namespace common
