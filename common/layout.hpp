// Record layouts in the edit-descriptor notation: Iw, Fw.d, Ew.d, Aw, Lw, nX,
// /, "text" (a doubled double-quote stands for one), repeat counts on
// descriptors and on parenthesised groups.  A layout is parsed once into a
// flat list of steps and kept for the rest of the run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace records {

enum class StepKind {
    integer,    // Iw
    fixed,      // Fw.d
    exponent,   // Ew.d
    text,       // Aw
    logical,    // Lw
    skip,       // nX
    literal,    // "text"
    newRecord,  // /
};

inline bool isValueStep(StepKind kind) {
    return kind == StepKind::integer || kind == StepKind::fixed || kind == StepKind::exponent ||
           kind == StepKind::text || kind == StepKind::logical;
}

struct Step {
    explicit Step(StepKind k, int w = 0) : kind(k), width(w) {}
    StepKind kind;
    int width = 0;     // w, or n of nX; 0 for an A without a width (output only)
    int decimals = 0;  // d
    std::string literal;
};

class Layout {
public:
    // Parses `text`; a malformed layout is a programming error (std::logic_error).
    explicit Layout(std::string_view text);

    // The parsed layout for `text`, parsed on first use and cached.
    static const Layout& of(std::string_view text);

    const std::vector<Step>& steps() const { return steps_; }
    // Where the layout is taken up again when it is used up while values
    // remain: the start of its last top-level parenthesised group, or 0.
    std::size_t reversionPoint() const { return reversionPoint_; }
    bool hasValueSteps() const { return valueSteps_ > 0; }
    // Value descriptors in one pass over the layout.
    int valueSteps() const { return valueSteps_; }
    const std::string& source() const { return source_; }

private:
    std::string source_;
    std::vector<Step> steps_;
    std::size_t reversionPoint_ = 0;
    int valueSteps_ = 0;
};

}  // namespace records
