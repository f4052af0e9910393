// Record layouts in the edit-descriptor notation: Iw, Fw.d, Ew.d, Aw, Lw, nX,
// /, "text" (a doubled double-quote stands for one), repeat counts on
// descriptors and on parenthesised groups.
//
// A layout written in the program is parsed when the program is compiled:
// `CompiledLayout` has a consteval constructor, so a malformed layout text is
// a compile error and the parsed layout is a constant of the call site, with
// nothing parsed or looked up at run time.  `LayoutFor<Args...>` checks in
// the same way that every value written matches its descriptor (an
// std::int32_t for I, a float for F and E, a string for A, a bool for L);
// the write calls of the listing and of text files take it, as fmt's
// format_string checks the arguments of a format call.  `Layout` parses a
// text at run time (a layout that is data, as in the tests and the fuzzer)
// with the same parser, and refuses a malformed one with std::logic_error.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace common {

enum class StepKind : std::uint8_t {
    integer,    // Iw
    fixed,      // Fw.d
    exponent,   // Ew.d
    text,       // Aw
    logical,    // Lw
    skip,       // nX
    literal,    // "text"
    newRecord,  // /
};

constexpr bool isValueStep(StepKind kind) {
    return kind == StepKind::integer || kind == StepKind::fixed || kind == StepKind::exponent ||
           kind == StepKind::text || kind == StepKind::logical;
}

// One item of a parsed layout, as written: a descriptor with its repeat
// count, or the start or end of a parenthesised group.
struct LayoutItem {
    enum class Role : std::uint8_t { step, groupStart, groupEnd };
    Role role = Role::step;
    StepKind kind = StepKind::literal;
    std::uint8_t decimals = 0;       // d of Fw.d and Ew.d
    bool doubledQuotes = false;      // a text holding "" for "
    std::uint16_t width = 0;         // w, n of nX, the columns of a text; 0 for an A without a width
    std::uint16_t repeat = 1;        // of a descriptor or a group
    std::uint16_t offset = 0;        // text: where it starts in the layout text; group start: its end's
                                     // index; group end: its start's index
    std::uint16_t length = 0;        // text: its characters in the layout text
};

// A parsed layout: the layout text, its items, and what the reading and
// writing of records need to know of it.
struct LayoutView {
    std::string_view source;
    std::span<const LayoutItem> items;
    // The item where the layout is taken up again when it is used up while
    // values remain: the start of its last top-level parenthesised group, or
    // the first item.
    std::size_t reversionItem = 0;
    // Value descriptors in one pass over the layout, and from the reversion
    // point to the end.
    int valueSteps = 0;
    int reversionValueSteps = 0;

    constexpr bool hasValueSteps() const { return valueSteps > 0; }
    // A text's characters, with "" standing for ".
    constexpr std::string_view text(const LayoutItem& item) const { return source.substr(item.offset, item.length); }
};

// One step of a layout in the order it is taken: descriptors with their
// repeat counts and groups expanded.
struct Primitive {
    StepKind kind = StepKind::literal;
    int width = 0;
    int decimals = 0;
    std::string_view literal;    // as written in the layout text
    bool doubledQuotes = false;  // literal holds "" for each "
};

// Walks a layout step by step.  `next` gives the following step, or false
// at the end of the layout; `revert` goes back to the reversion point.
class LayoutCursor {
public:
    explicit constexpr LayoutCursor(const LayoutView& layout) : layout_(layout) {}

    constexpr bool next(Primitive& step) {
        const auto items = layout_.items;
        while (index_ < items.size()) {
            const LayoutItem& item = items[index_];
            switch (item.role) {
                case LayoutItem::Role::groupStart:
                    if (item.repeat == 0) {
                        index_ = static_cast<std::size_t>(item.offset) + 1;
                    } else {
                        stack_[depth_++] = {index_, item.repeat};
                        ++index_;
                    }
                    continue;
                case LayoutItem::Role::groupEnd: {
                    Frame& frame = stack_[depth_ - 1];
                    if (--frame.left > 0) {
                        index_ = frame.start + 1;
                    } else {
                        --depth_;
                        ++index_;
                    }
                    continue;
                }
                case LayoutItem::Role::step:
                    break;
            }
            if (isValueStep(item.kind)) {
                if (item.repeat == 0) {
                    ++index_;
                    continue;
                }
                if (left_ == 0) left_ = item.repeat;
                if (--left_ == 0) ++index_;
            } else {
                ++index_;
            }
            step.kind = item.kind;
            step.width = item.width;
            step.decimals = item.decimals;
            step.doubledQuotes = item.doubledQuotes;
            step.literal = item.kind == StepKind::literal ? layout_.text(item) : std::string_view();
            return true;
        }
        return false;
    }

    constexpr void revert() {
        index_ = layout_.reversionItem;
        depth_ = 0;
        left_ = 0;
    }

    static constexpr std::size_t maxDepth = 16;

private:
    struct Frame {
        std::size_t start = 0;
        std::uint32_t left = 0;
    };
    LayoutView layout_;
    std::size_t index_ = 0;
    std::uint32_t left_ = 0;
    std::size_t depth_ = 0;
    std::array<Frame, maxDepth> stack_{};
};

namespace layout_detail {

// Reports a malformed layout: at compile time, the call of this function
// (which is not constexpr) is the compile error, with `what` in the notes;
// at run time it throws std::logic_error.
[[noreturn]] void malformedLayout(std::string_view text, const char* what, std::size_t position);

inline constexpr int maxRepeat = 10000;
// Steps and columns a layout may span in one pass (widths, blanks and texts).
inline constexpr std::uint64_t maxSteps = 1000000;
inline constexpr std::uint64_t maxColumns = 10000000;
inline constexpr std::size_t maxText = 65535;

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The parser of the notation, shared by the compiled and the run-time
// layouts.  `Items` is where the items go: a fixed array for a compiled
// layout, a vector for a run-time one.
template <class Items>
class Parser {
public:
    constexpr Parser(std::string_view text, Items& items) : text_(text), items_(items) {}

    struct Result {
        std::size_t reversionItem = 0;
        int valueSteps = 0;
        int reversionValueSteps = 0;
    };

    constexpr Result parse() {
        if (text_.size() > maxText) fail("layout too long");
        const Totals totals = parseList(0);
        skipBlanks();
        if (pos_ != text_.size()) fail("unexpected character");
        Result result;
        result.reversionItem = reversionItem_;
        result.valueSteps = static_cast<int>(totals.values);
        result.reversionValueSteps = static_cast<int>(totals.values - valuesBeforeReversion_);
        return result;
    }

private:
    // What a list of items spans in one pass.
    struct Totals {
        std::uint64_t steps = 0;
        std::uint64_t columns = 0;
        std::uint64_t values = 0;
    };

    // Never returns for a message: malformedLayout throws, or is the compile
    // error.
    constexpr void fail(const char* what) const {
        if (what != nullptr) malformedLayout(text_, what, pos_);
    }

    constexpr void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    }

    constexpr bool atDigit() const { return pos_ < text_.size() && isDigit(text_[pos_]); }

    constexpr int number() {
        if (!atDigit()) fail("number expected");
        int value = 0;
        while (atDigit()) {
            value = value * 10 + (text_[pos_] - '0');
            if (value > maxRepeat) fail("number too large");
            ++pos_;
        }
        return value;
    }

    constexpr void add(Totals& totals, const Totals& more, std::uint64_t times) {
        totals.steps += more.steps * times;
        totals.columns += more.columns * times;
        totals.values += more.values * times;
        if (totals.steps > maxSteps || totals.columns > maxColumns) fail("layout too long");
    }

    constexpr std::size_t push(const LayoutItem& item) {
        if (items_.size() >= items_.capacity()) fail("layout too long for a compiled layout");
        items_.push_back(item);
        return items_.size() - 1;
    }

    // A comma-separated list up to the closing parenthesis or the end.
    constexpr Totals parseList(std::size_t depth) {
        Totals totals;
        bool expectItem = true;
        while (true) {
            skipBlanks();
            if (pos_ >= text_.size()) {
                if (depth > 0) fail("missing closing parenthesis");
                return totals;
            }
            const char c = text_[pos_];
            if (c == ')') {
                if (depth == 0) fail("unbalanced parenthesis");
                return totals;
            }
            if (c == ',') {
                ++pos_;
                expectItem = true;
                continue;
            }
            if (c == '/') {
                ++pos_;
                LayoutItem item;
                item.kind = StepKind::newRecord;
                push(item);
                add(totals, Totals{1, 0, 0}, 1);
                expectItem = true;
                continue;
            }
            if (!expectItem) fail("comma expected");
            parseItem(totals, depth);
            expectItem = false;
        }
    }

    constexpr void parseItem(Totals& totals, std::size_t depth) {
        int repeat = 1;
        bool counted = false;
        if (atDigit()) {
            repeat = number();
            counted = true;
            skipBlanks();
        }
        if (pos_ >= text_.size()) fail("descriptor expected");
        const char c = upper(text_[pos_]);
        LayoutItem item;
        if (c == '"') {
            if (counted) fail("repeat count before a text");
            ++pos_;
            item.kind = StepKind::literal;
            item.offset = static_cast<std::uint16_t>(pos_);
            std::size_t characters = 0;
            while (true) {
                if (pos_ >= text_.size()) fail("unterminated text");
                if (text_[pos_] == '"') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                        item.doubledQuotes = true;
                        pos_ += 2;
                        ++characters;
                        continue;
                    }
                    break;
                }
                ++pos_;
                ++characters;
            }
            item.length = static_cast<std::uint16_t>(pos_ - item.offset);
            item.width = static_cast<std::uint16_t>(characters);
            ++pos_;
            push(item);
            add(totals, Totals{1, characters, 0}, 1);
            return;
        }
        if (c == '(') {
            if (depth + 1 >= LayoutCursor::maxDepth) fail("groups nested too deeply");
            ++pos_;
            const bool topLevel = depth == 0;
            const std::uint64_t valuesBefore = totals.values;
            item.role = LayoutItem::Role::groupStart;
            item.repeat = static_cast<std::uint16_t>(repeat);
            const std::size_t start = push(item);
            const Totals group = parseList(depth + 1);
            ++pos_;  // the closing parenthesis
            LayoutItem end;
            end.role = LayoutItem::Role::groupEnd;
            end.offset = static_cast<std::uint16_t>(start);
            const std::size_t endIndex = push(end);
            items_[start].offset = static_cast<std::uint16_t>(endIndex);
            add(totals, group, static_cast<std::uint64_t>(repeat));
            if (topLevel) {
                reversionItem_ = start;
                valuesBeforeReversion_ = valuesBefore;
            }
            return;
        }
        if (c == 'X') {
            if (!counted) fail("nX needs its count");
            ++pos_;
            item.kind = StepKind::skip;
            item.width = static_cast<std::uint16_t>(repeat);
            push(item);
            add(totals, Totals{1, static_cast<std::uint64_t>(repeat), 0}, 1);
            return;
        }
        ++pos_;
        switch (c) {
            case 'I': item.kind = StepKind::integer; break;
            case 'F': item.kind = StepKind::fixed; break;
            case 'E': item.kind = StepKind::exponent; break;
            case 'A': item.kind = StepKind::text; break;
            case 'L': item.kind = StepKind::logical; break;
            default: fail("unknown descriptor");
        }
        item.repeat = static_cast<std::uint16_t>(repeat);
        if (item.kind == StepKind::text && !atDigit()) {
            // A without a width: the whole string, as long as it is (output only).
            push(item);
            add(totals, Totals{1, 0, 1}, static_cast<std::uint64_t>(repeat));
            return;
        }
        const int width = number();
        if (width == 0) fail("zero width");
        item.width = static_cast<std::uint16_t>(width);
        if (item.kind == StepKind::fixed || item.kind == StepKind::exponent) {
            if (pos_ >= text_.size() || text_[pos_] != '.') fail("decimals expected");
            ++pos_;
            const int decimals = number();
            if (decimals > 255) fail("number too large");
            item.decimals = static_cast<std::uint8_t>(decimals);
        }
        push(item);
        add(totals, Totals{1, static_cast<std::uint64_t>(width), 1}, static_cast<std::uint64_t>(repeat));
    }

    std::string_view text_;
    Items& items_;
    std::size_t pos_ = 0;
    std::size_t reversionItem_ = 0;
    std::uint64_t valuesBeforeReversion_ = 0;
};

// The items of a compiled layout.
template <std::size_t N>
struct FixedItems {
    std::array<LayoutItem, N> items{};
    std::size_t count = 0;
    constexpr std::size_t size() const { return count; }
    constexpr std::size_t capacity() const { return N; }
    constexpr void push_back(const LayoutItem& item) { items[count++] = item; }
    constexpr LayoutItem& operator[](std::size_t i) { return items[i]; }
};

}  // namespace layout_detail

// The text of a layout as a template argument.
template <std::size_t N>
struct LayoutText {
    char text[N]{};
    consteval LayoutText(const char (&source)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = source[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

namespace layout_detail {

// Counts the items of a layout.
struct CountedItems {
    std::size_t count = 0;
    LayoutItem scratch{};
    constexpr std::size_t size() const { return count; }
    constexpr std::size_t capacity() const { return static_cast<std::size_t>(-1); }
    constexpr void push_back(const LayoutItem&) { ++count; }
    constexpr LayoutItem& operator[](std::size_t) { return scratch; }
};

template <LayoutText T>
consteval std::size_t itemCount() {
    CountedItems items;
    Parser<CountedItems>(T.view(), items).parse();
    return items.count;
}

template <std::size_t N>
struct ParsedLayout {
    FixedItems<N> items;
    typename Parser<FixedItems<N>>::Result result;
};

template <LayoutText T>
consteval auto parse() {
    ParsedLayout<itemCount<T>()> parsed;
    parsed.result = Parser<FixedItems<itemCount<T>()>>(T.view(), parsed.items).parse();
    return parsed;
}

// Every layout of the program, parsed once when the program is compiled and
// kept as a constant.
template <LayoutText T>
inline constexpr auto parsedLayout = parse<T>();

template <LayoutText T>
inline constexpr LayoutView layoutView{T.view(),
                                       std::span<const LayoutItem>(parsedLayout<T>.items.items.data(),
                                                                   parsedLayout<T>.items.count),
                                       parsedLayout<T>.result.reversionItem, parsedLayout<T>.result.valueSteps,
                                       parsedLayout<T>.result.reversionValueSteps};

}  // namespace layout_detail

// A layout parsed when the program was compiled: written as a string
// literal with the suffix _layout (R"~(I2, 1X, F6.2)~"_layout).  A malformed
// layout text does not compile.  The value is a reference to the parsed
// layout, which is a constant of the program.
class CompiledLayout {
public:
    template <LayoutText T>
    static consteval CompiledLayout of() {
        return CompiledLayout(&layout_detail::layoutView<T>);
    }

    constexpr const LayoutView& view() const { return *view_; }
    constexpr operator const LayoutView&() const { return *view_; }
    constexpr int valueSteps() const { return view_->valueSteps; }
    constexpr std::string_view source() const { return view_->source; }

private:
    explicit consteval CompiledLayout(const LayoutView* view) : view_(view) {}
    const LayoutView* view_;
};

namespace literals {

template <LayoutText T>
consteval CompiledLayout operator""_layout() {
    return CompiledLayout::of<T>();
}

}  // namespace literals

// A layout parsed at run time.
class Layout {
public:
    // Parses `text`; a malformed layout is a programming error (std::logic_error).
    explicit Layout(std::string_view text);

    LayoutView view() const;
    operator LayoutView() const { return view(); }

    // The steps of one pass over the layout, repeat counts and groups
    // expanded, and where the layout is taken up again when it is used up
    // while values remain (the start of its last top-level parenthesised
    // group, or 0).
    struct Step {
        StepKind kind;
        int width = 0;     // w, or n of nX; 0 for an A without a width (output only)
        int decimals = 0;  // d
        std::string literal;
    };
    const std::vector<Step>& steps() const { return steps_; }
    std::size_t reversionPoint() const { return reversionPoint_; }
    bool hasValueSteps() const { return valueSteps_ > 0; }
    int valueSteps() const { return valueSteps_; }
    const std::string& source() const { return source_; }

private:
    struct Items {
        std::vector<LayoutItem> items;
        std::size_t size() const { return items.size(); }
        std::size_t capacity() const { return static_cast<std::size_t>(-1); }
        void push_back(const LayoutItem& item) { items.push_back(item); }
        LayoutItem& operator[](std::size_t i) { return items[i]; }
    };

    std::string source_;
    Items items_;
    std::size_t reversionItem_ = 0;
    int valueSteps_ = 0;
    int reversionValueSteps_ = 0;
    std::vector<Step> steps_;
    std::size_t reversionPoint_ = 0;
};

// The text of a layout's literal, with "" taken as ".
std::string literalText(const Primitive& step);

// The kinds of value a write takes, and the descriptors each one matches.
namespace layout_detail {

enum class ArgumentKind { integer, real, text, logical, other };

template <class T>
constexpr ArgumentKind argumentKind() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) return ArgumentKind::logical;
    else if constexpr (std::is_same_v<U, std::int32_t>) return ArgumentKind::integer;
    else if constexpr (std::is_same_v<U, float>) return ArgumentKind::real;
    else if constexpr (std::is_convertible_v<const U&, std::string_view>) return ArgumentKind::text;
    else return ArgumentKind::other;
}

constexpr bool matches(StepKind descriptor, ArgumentKind argument) {
    switch (descriptor) {
        case StepKind::integer: return argument == ArgumentKind::integer;
        case StepKind::fixed:
        case StepKind::exponent: return argument == ArgumentKind::real;
        case StepKind::text: return argument == ArgumentKind::text;
        case StepKind::logical: return argument == ArgumentKind::logical;
        default: return false;
    }
}

// Not constexpr: called at compile time, each is the compile error it names.
void value_does_not_match_its_descriptor(std::size_t value);
void layout_takes_no_values();
void values_remain_but_the_layout_cannot_take_them_up_again();

template <std::size_t N>
constexpr void checkArguments(const LayoutView& layout, const std::array<ArgumentKind, N>& arguments) {
    if (N == 0) return;
    if (!layout.hasValueSteps()) layout_takes_no_values();
    LayoutCursor cursor(layout);
    Primitive step;
    for (std::size_t k = 0; k < N; ++k) {
        while (true) {
            if (!cursor.next(step)) {
                if (layout.reversionValueSteps == 0) values_remain_but_the_layout_cannot_take_them_up_again();
                cursor.revert();
                continue;
            }
            if (isValueStep(step.kind)) break;
        }
        if (!matches(step.kind, arguments[k])) value_does_not_match_its_descriptor(k + 1);
    }
}

}  // namespace layout_detail

// A value a write takes: a 32-bit integer, a 32-bit real, a string or a logical.
template <class T>
concept WritableValue = layout_detail::argumentKind<T>() != layout_detail::ArgumentKind::other;

// A compiled layout whose value descriptors have been checked against the
// types of the values written by it, in order; the write calls take it, so a
// value that does not match its descriptor does not compile.
template <class... Args>
class LayoutFor {
public:
    consteval LayoutFor(CompiledLayout layout) : layout_(layout) {
        layout_detail::checkArguments<sizeof...(Args)>(
            layout.view(), std::array<layout_detail::ArgumentKind, sizeof...(Args)>{
                               layout_detail::argumentKind<Args>()...});
    }

    constexpr CompiledLayout layout() const { return layout_; }

private:
    CompiledLayout layout_;
};

}  // namespace common

using common::literals::operator""_layout;
