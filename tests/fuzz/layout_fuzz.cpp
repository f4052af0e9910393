// The layout reader and the record conversions on arbitrary input: the first
// line is a layout, the rest records to read by it.  A malformed layout must
// be refused as a programming error; a well-formed one must write and read
// without fault.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto end = input.find('\n');
    const std::string text = input.substr(0, end);
    std::deque<std::string> lines;
    if (end != std::string::npos) {
        std::size_t start = end + 1;
        while (start <= input.size()) {
            const auto next = input.find('\n', start);
            lines.push_back(input.substr(start, next == std::string::npos ? std::string::npos : next - start));
            if (next == std::string::npos) break;
            start = next + 1;
        }
    }
    std::unique_ptr<common::Layout> layout;
    try {
        layout = std::make_unique<common::Layout>(text);
    } catch (const std::logic_error&) {
        return 0;
    }
    bool readable = true;
    for (const auto& step : layout->steps())
        if (step.kind == common::StepKind::text && step.width == 0) readable = false;

    // Read twice the layout's values, then write back what was read.
    long number = 0;
    auto supplier = [&lines]() -> std::optional<std::string> {
        if (lines.empty()) return std::nullopt;
        std::string line = lines.front();
        lines.pop_front();
        return line;
    };
    std::vector<common::Value> values;
    if (readable && layout->hasValueSteps()) {
        const common::ReadResult result = common::parseRecords(*layout, layout->valueSteps() * 2, supplier, number);
        values = result.values;
    }
    if (!layout->hasValueSteps()) values.clear();
    std::size_t bytes = 0;
    common::formatRecords(*layout, values, [&bytes](std::string_view record) { bytes += record.size(); });
    const common::FreeItem items[] = {common::FreeItem::integer, common::FreeItem::real};
    common::parseFree(items, supplier, number);
    return 0;
}
