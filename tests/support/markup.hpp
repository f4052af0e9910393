// Pages and drawings as the tests read them: the start tags of one name
// with their attributes and the text after them, the part of a page between
// two marks, and the points of an SVG path.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A start tag: its attributes as written (entities left as they are) and
// the text from its end to the next tag.
struct Tag {
    std::map<std::string, std::string> attributes;
    std::string text;
    bool has(const std::string& name) const { return attributes.count(name) > 0; }
    std::string operator[](const std::string& name) const {
        const auto at = attributes.find(name);
        return at == attributes.end() ? std::string() : at->second;
    }
    double number(const std::string& name) const {
        const std::string value = (*this)[name];
        EXPECT_FALSE(value.empty()) << "no attribute " << name;
        return std::strtod(value.c_str(), nullptr);
    }
};

// Every <NAME ...> of `markup`, in order.
inline std::vector<Tag> tagsOf(std::string_view markup, std::string_view name) {
    std::vector<Tag> tags;
    const std::string open = "<" + std::string(name);
    for (std::size_t at = markup.find(open); at != std::string_view::npos; at = markup.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        if (after >= markup.size() || (markup[after] != ' ' && markup[after] != '>' && markup[after] != '/')) continue;
        const std::size_t end = markup.find('>', after);
        if (end == std::string_view::npos) break;
        Tag tag;
        const std::string_view inside = markup.substr(after, end - after);
        for (std::size_t k = 0; k < inside.size();) {
            while (k < inside.size() && (inside[k] == ' ' || inside[k] == '/')) ++k;
            const std::size_t equals = inside.find("=\"", k);
            if (equals == std::string_view::npos) break;
            const std::size_t close = inside.find('"', equals + 2);
            if (close == std::string_view::npos) break;
            tag.attributes[std::string(inside.substr(k, equals - k))] =
                std::string(inside.substr(equals + 2, close - equals - 2));
            k = close + 1;
        }
        const std::size_t next = markup.find('<', end);
        tag.text = std::string(markup.substr(end + 1, (next == std::string_view::npos ? markup.size() : next) - end - 1));
        tags.push_back(std::move(tag));
    }
    return tags;
}

// The part of `text` from the first `start` on to the first `end` after it
// (empty when `start` is not there).
inline std::string partOf(const std::string& text, const std::string& start, const std::string& end) {
    const std::size_t from = text.find(start);
    if (from == std::string::npos) return {};
    const std::size_t to = text.find(end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// A command of an SVG path's data: its letter and its numbers.
struct PathCommand {
    char letter = 0;
    std::vector<double> numbers;
};

inline std::vector<PathCommand> pathCommands(std::string_view data) {
    std::vector<PathCommand> commands;
    const std::string text(data);
    const char* p = text.c_str();
    while (*p != '\0') {
        if (std::isalpha(static_cast<unsigned char>(*p)) != 0) {
            commands.push_back({*p, {}});
            ++p;
        } else if (*p == ' ' || *p == ',') {
            ++p;
        } else {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            if (end == p || commands.empty()) {
                ADD_FAILURE() << "not path data: " << text;
                return commands;
            }
            commands.back().numbers.push_back(value);
            p = end;
        }
    }
    return commands;
}

// The points a path's absolute M, L and A commands go to, in order.
struct PagePoint {
    double x = 0.0, y = 0.0;
};

inline std::vector<PagePoint> pathPoints(std::string_view data) {
    std::vector<PagePoint> points;
    for (const PathCommand& command : pathCommands(data)) {
        const std::vector<double>& n = command.numbers;
        if ((command.letter == 'M' || command.letter == 'L') && n.size() == 2) points.push_back({n[0], n[1]});
        if (command.letter == 'A' && n.size() == 7) points.push_back({n[5], n[6]});
    }
    return points;
}

}  // namespace testing_support
