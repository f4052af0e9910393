#include "common/layout.hpp"

#include <cctype>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace records {

namespace {

constexpr int maxRepeat = 10000;
constexpr std::size_t maxSteps = 1000000;
// Columns a layout may span in all (widths, blanks and texts).
constexpr std::size_t maxColumns = 10000000;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    void parse(std::vector<Step>& steps, std::size_t& reversionPoint) {
        parseList(steps, 0, &reversionPoint);
        skipBlanks();
        if (pos_ != text_.size()) fail("unexpected character");
    }

private:
    [[noreturn]] void fail(const char* what) const {
        throw std::logic_error(std::string("layout \"") + std::string(text_) + "\": " + what +
                               " at position " + std::to_string(pos_ + 1));
    }

    void skipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    bool atDigit() const {
        return pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]));
    }

    int number() {
        if (!atDigit()) fail("number expected");
        long value = 0;
        while (atDigit()) {
            value = value * 10 + (text_[pos_] - '0');
            if (value > maxRepeat) fail("number too large");
            ++pos_;
        }
        return static_cast<int>(value);
    }

    void append(std::vector<Step>& steps, const Step& step, int times) {
        const std::size_t columns = static_cast<std::size_t>(step.width) + step.literal.size();
        for (int i = 0; i < times; ++i) {
            columns_ += columns;
            if (steps.size() >= maxSteps || columns_ > maxColumns) fail("layout too long");
            steps.push_back(step);
        }
    }

    // A comma-separated list up to the closing parenthesis or the end.  At the
    // top level, records where the last parenthesised group starts.
    void parseList(std::vector<Step>& steps, int depth, std::size_t* reversionPoint) {
        bool expectItem = true;
        while (true) {
            skipBlanks();
            if (pos_ >= text_.size()) {
                if (depth > 0) fail("missing closing parenthesis");
                return;
            }
            const char c = text_[pos_];
            if (c == ')') {
                if (depth == 0) fail("unbalanced parenthesis");
                return;
            }
            if (c == ',') {
                ++pos_;
                expectItem = true;
                continue;
            }
            if (c == '/') {
                ++pos_;
                append(steps, Step{StepKind::newRecord}, 1);
                expectItem = true;
                continue;
            }
            if (!expectItem) fail("comma expected");
            parseItem(steps, depth, reversionPoint);
            expectItem = false;
        }
    }

    void parseItem(std::vector<Step>& steps, int depth, std::size_t* reversionPoint) {
        int repeat = 1;
        bool counted = false;
        if (atDigit()) {
            repeat = number();
            counted = true;
            skipBlanks();
        }
        if (pos_ >= text_.size()) fail("descriptor expected");
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
        if (c == '"') {
            if (counted) fail("repeat count before a text");
            ++pos_;
            Step step{StepKind::literal};
            while (true) {
                if (pos_ >= text_.size()) fail("unterminated text");
                if (text_[pos_] == '"') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                        step.literal.push_back('"');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                step.literal.push_back(text_[pos_++]);
            }
            append(steps, step, 1);
            return;
        }
        if (c == '(') {
            ++pos_;
            const std::size_t start = steps.size();
            std::vector<Step> group;
            parseList(group, depth + 1, nullptr);
            ++pos_;  // the closing parenthesis
            for (int i = 0; i < repeat; ++i)
                for (const Step& step : group) append(steps, step, 1);
            if (depth == 0 && reversionPoint) *reversionPoint = start;
            return;
        }
        if (c == 'X') {
            if (!counted) fail("nX needs its count");
            ++pos_;
            append(steps, Step{StepKind::skip, repeat}, 1);
            return;
        }
        ++pos_;
        Step step{StepKind::integer};
        switch (c) {
            case 'I': step.kind = StepKind::integer; break;
            case 'F': step.kind = StepKind::fixed; break;
            case 'E': step.kind = StepKind::exponent; break;
            case 'A': step.kind = StepKind::text; break;
            case 'L': step.kind = StepKind::logical; break;
            default: fail("unknown descriptor");
        }
        if (step.kind == StepKind::text && !atDigit()) {
            // A without a width: the whole string, as long as it is (output only).
            append(steps, step, repeat);
            return;
        }
        step.width = number();
        if (step.width == 0) fail("zero width");
        if (step.kind == StepKind::fixed || step.kind == StepKind::exponent) {
            if (pos_ >= text_.size() || text_[pos_] != '.') fail("decimals expected");
            ++pos_;
            step.decimals = number();
        }
        append(steps, step, repeat);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t columns_ = 0;
};

}  // namespace

Layout::Layout(std::string_view text) : source_(text) {
    Parser(text).parse(steps_, reversionPoint_);
    for (const Step& step : steps_)
        if (isValueStep(step.kind)) ++valueSteps_;
}

namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

const Layout& Layout::of(std::string_view text) {
    static std::unordered_map<std::string, std::unique_ptr<Layout>, TextHash, std::equal_to<>> cache;
    auto found = cache.find(text);
    if (found != cache.end()) return *found->second;
    auto layout = std::make_unique<Layout>(text);
    const Layout& result = *layout;
    cache.emplace(std::string(text), std::move(layout));
    return result;
}

}  // namespace records
