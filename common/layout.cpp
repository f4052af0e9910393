#include "common/layout.hpp"

#include <stdexcept>

namespace common {

namespace layout_detail {

void malformedLayout(std::string_view text, const char* what, std::size_t position) {
    throw std::logic_error("layout \"" + std::string(text) + "\": " + what + " at position " +
                           std::to_string(position + 1));
}

// Never called: at compile time a call of one of these is the error.
void value_does_not_match_its_descriptor(std::size_t) {}
void layout_takes_no_values() {}
void values_remain_but_the_layout_cannot_take_them_up_again() {}

}  // namespace layout_detail

std::string literalText(const Primitive& step) {
    if (!step.doubledQuotes) return std::string(step.literal);
    std::string text;
    text.reserve(step.literal.size());
    for (std::size_t i = 0; i < step.literal.size(); ++i) {
        text.push_back(step.literal[i]);
        if (step.literal[i] == '"') ++i;
    }
    return text;
}

Layout::Layout(std::string_view text) : source_(text) {
    const auto result = layout_detail::Parser<Items>(source_, items_).parse();
    reversionItem_ = result.reversionItem;
    valueSteps_ = result.valueSteps;
    reversionValueSteps_ = result.reversionValueSteps;
    // One pass, expanded; the reversion point is where the steps of the
    // items before the reversion item end.
    Primitive step;
    LayoutView before = view();
    before.items = before.items.first(reversionItem_);
    for (LayoutCursor cursor(before); cursor.next(step);) ++reversionPoint_;
    for (LayoutCursor cursor(view()); cursor.next(step);)
        steps_.push_back(Step{step.kind, step.width, step.decimals,
                              step.kind == StepKind::literal ? literalText(step) : std::string()});
}

LayoutView Layout::view() const {
    return {source_, items_.items, reversionItem_, valueSteps_, reversionValueSteps_};
}

}  // namespace common
