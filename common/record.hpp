// Turning values into records and records into values by a layout.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/layout.hpp"

namespace common {

// A value of a record: a 32-bit integer (Iw), a 32-bit real (Fw.d, Ew.d), a
// character string (Aw) or a logical (Lw).
using Value = std::variant<std::int32_t, float, std::string, bool>;

// A value written, as the write call gave it: nothing is copied.
struct ValueRef {
    enum class Kind : std::uint8_t { integer, real, text, logical };
    Kind kind;
    union {
        std::int32_t integer;
        float real;
        bool logical;
        std::string_view text;
    };

    static ValueRef of(std::int32_t value) {
        ValueRef ref{Kind::integer};
        ref.integer = value;
        return ref;
    }
    static ValueRef of(float value) {
        ValueRef ref{Kind::real};
        ref.real = value;
        return ref;
    }
    static ValueRef of(bool value) {
        ValueRef ref{Kind::logical};
        ref.logical = value;
        return ref;
    }
    static ValueRef of(std::string_view value) {
        ValueRef ref{Kind::text};
        ref.text = value;
        return ref;
    }
    static ValueRef of(const std::string& value) { return of(std::string_view(value)); }
    static ValueRef of(const char* value) { return of(std::string_view(value)); }

private:
    explicit ValueRef(Kind k) : kind(k), text() {}
};

using RecordSink = std::function<void(std::string_view)>;

// Writes `values` by `layout` and hands each finished record to `emit`.
// When the values run out, the layout goes on up to its next value
// descriptor and stops there; when the layout runs out while values remain,
// the record ends and the layout is taken up again at its reversion point.
// A value whose type does not match its descriptor is a programming error
// (std::logic_error); a layout checked by LayoutFor cannot have one.
void formatRecords(const LayoutView& layout, std::span<const Value> values, const RecordSink& emit);
void formatRecords(const LayoutView& layout, std::span<const ValueRef> values, const RecordSink& emit);
std::vector<std::string> formatRecords(const LayoutView& layout, std::span<const Value> values);

enum class ReadStatus { ok, endOfFile, conversionError };

// Where a value of a free-format read stood: its record (counted as the
// reader counts them), the record's text and its columns (from 1).
struct FreePlace {
    long record = 0;
    std::string card;
    int column = 0;
    int width = 0;
};

struct ReadResult {
    ReadStatus status = ReadStatus::ok;
    // The values read, in order.  When the read failed, the values before the
    // failing field (those a program has already assigned).
    std::vector<Value> values;
    // What failed: the field's columns and text, or the end of the file.
    std::string problem;
    // Of a free-format read: where each value stood, and the value that
    // could not be converted after them.  Empty for other reads.
    std::vector<FreePlace> places;

    bool ok() const { return status == ReadStatus::ok; }
    bool endOfFile() const { return status == ReadStatus::endOfFile; }
    bool conversionError() const { return status == ReadStatus::conversionError; }
    bool has(std::size_t index) const { return index < values.size(); }

    std::int32_t integer(std::size_t index) const;
    float real(std::size_t index) const;
    const std::string& text(std::size_t index) const;
    bool logical(std::size_t index) const;

    // Assigns value `index` to `target` when it was read; leaves it otherwise.
    void assign(std::size_t index, std::int32_t& target) const;
    void assign(std::size_t index, float& target) const;
    void assign(std::size_t index, std::string& target) const;
    void assign(std::size_t index, bool& target) const;
};

// Supplies input records one after the other; an empty optional at the end.
using RecordSupplier = std::function<std::optional<std::string>()>;

// Columns of a record that a read used (from 0): a value field with its
// descriptor, or columns it passed over (nX, or a text of the layout).
struct CardSpan {
    std::size_t column = 0;
    std::size_t width = 0;
    StepKind kind = StepKind::skip;
    int decimals = 0;
};

// How a read used one record: the fields it read from it, the columns it
// passed over, and how far it went.  Columns from `end` on were not looked
// at.  `complete` is false for the record on which a read stopped at a
// field it could not convert.
struct CardUse {
    std::string_view record;
    long recordNumber = 0;
    std::span<const CardSpan> fields;
    std::span<const CardSpan> skipped;
    std::size_t end = 0;
    bool complete = true;
    bool freeFormat = false;
};

// Looks at each record a read takes, once the read is done with it.
using CardObserver = std::function<void(const CardUse&)>;

// Reads `count` values by `layout` from records taken from `next` (the first
// record is taken at once).  Short records read as if padded with blanks;
// columns beyond the layout are ignored.  `count` below 0 means one value per
// value descriptor of the layout.  `recordNumber` counts the records taken,
// for messages.  `observe`, when given, sees every record taken.
ReadResult parseRecords(const LayoutView& layout, int count, const RecordSupplier& next,
                        long& recordNumber, const CardObserver* observe = nullptr);

// Free-format reading: values separated by blanks or commas, over as many
// records as needed; the rest of the last record is ignored.
enum class FreeItem { integer, real };
ReadResult parseFree(std::span<const FreeItem> items, const RecordSupplier& next, long& recordNumber,
                     const CardObserver* observe = nullptr);

}  // namespace common
