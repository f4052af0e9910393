// HTML and SVG built so that every value is escaped where it goes in.  A
// page is Markup, and only these make Markup:
//
//   "<td class=\"num\">"_html      the program's own literal markup (a
//                                  text known when it is compiled);
//   html::format("<td>{}</td>", name, ...)
//                                  the program's literal markup as the
//                                  format string (checked when compiled,
//                                  as {fmt} checks one), each value
//                                  escaped as it is put in unless it is
//                                  Markup itself; numbers as {fmt} writes
//                                  them ("{:.1f}");
//   html::text(name)               a text, escaped.
//
// So a receptor's name, a stack's code or a file's name read from the
// user's files reaches a page as text, never as markup, without a call
// that someone must remember: passing a string where Markup is wanted does
// not compile.  Escaping writes & < > " ' as character references, which
// is right in an element's text and in an attribute's value in either
// quotes; bytes outside ASCII pass as they are.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tools::html {

// `text` with & < > " ' written as character references.
std::string escaped(std::string_view text);

class Markup;

// Markup as the program's source writes it: only a text known when the
// program is compiled can be one.
class Literal {
public:
    consteval Literal(const char* markup, std::size_t length) : markup_(markup, length) {}
    constexpr std::string_view str() const { return markup_; }

private:
    std::string_view markup_;
};

namespace literals {
// "<td class=\"num\">"_html
consteval Literal operator""_html(const char* markup, std::size_t length) { return Literal(markup, length); }
}  // namespace literals

namespace detail {

// What a value of html::format becomes: texts are escaped, Markup goes in
// as it is, numbers are written by {fmt}.
struct Escaped {
    std::string_view text;
};
struct EscapedCharacter {
    char character;
};
inline Escaped inserted(std::string_view text) { return {text}; }
inline Escaped inserted(const std::string& text) { return {text}; }
inline Escaped inserted(const char* text) { return {text}; }
inline EscapedCharacter inserted(char character) { return {character}; }
inline const Markup& inserted(const Markup& markup) { return markup; }
template <typename Number>
    requires(std::is_arithmetic_v<Number> && !std::is_same_v<Number, char> && !std::is_same_v<Number, bool>)
Number inserted(Number value) {
    return value;
}
template <typename T>
using Inserted = decltype(inserted(std::declval<T>()));

// The format string of html::format: a literal, checked against its
// values when the program is compiled (not one made at run time, which
// fmt::runtime would let through).
template <typename... Values>
struct Form {
    template <typename Text>
        requires std::is_convertible_v<const Text&, std::string_view>
    consteval Form(const Text& text) : checked(text) {}
    fmt::format_string<Values...> checked;
};

}  // namespace detail

template <typename... T>
Markup format(detail::Form<detail::Inserted<T>...> form, T&&... values);

// A piece of a page: HTML or SVG markup whose texts are escaped.
class Markup {
public:
    Markup() = default;
    Markup(Literal literal) : markup_(literal.str()) {}

    Markup& operator+=(const Markup& more) {
        markup_ += more.markup_;
        return *this;
    }
    friend Markup operator+(Markup first, const Markup& second) { return first += second; }

    bool empty() const { return markup_.empty(); }
    void reserve(std::size_t bytes) { markup_.reserve(bytes); }
    const std::string& str() const { return markup_; }

private:
    explicit Markup(std::string markup) : markup_(std::move(markup)) {}

    friend Markup text(std::string_view text);
    template <typename... T>
    friend Markup format(detail::Form<detail::Inserted<T>...> form, T&&... values);

    std::string markup_;
};

// The markup of `text`: every character that is markup escaped.
Markup text(std::string_view text);

template <typename... T>
Markup format(detail::Form<detail::Inserted<T>...> form, T&&... values) {
    return Markup(
        fmt::vformat(fmt::string_view(form.checked), fmt::make_format_args(detail::inserted(std::forward<T>(values))...)));
}

}  // namespace tools::html

template <>
struct fmt::formatter<tools::html::detail::Escaped> {
    // A text takes no format of its own: "{}".
    constexpr auto parse(fmt::format_parse_context& context) {
        if (context.begin() != context.end() && *context.begin() != '}')
            throw fmt::format_error("a text on a page is written as {}");
        return context.begin();
    }
    template <typename Context>
    auto format(const tools::html::detail::Escaped& value, Context& context) const {
        const std::string text = tools::html::escaped(value.text);
        return std::copy(text.begin(), text.end(), context.out());
    }
};

template <>
struct fmt::formatter<tools::html::detail::EscapedCharacter> : fmt::formatter<tools::html::detail::Escaped> {
    template <typename Context>
    auto format(const tools::html::detail::EscapedCharacter& value, Context& context) const {
        return fmt::formatter<tools::html::detail::Escaped>::format({std::string_view(&value.character, 1)}, context);
    }
};

template <>
struct fmt::formatter<tools::html::Markup> : fmt::formatter<tools::html::detail::Escaped> {
    template <typename Context>
    auto format(const tools::html::Markup& markup, Context& context) const {
        return std::copy(markup.str().begin(), markup.str().end(), context.out());
    }
};
