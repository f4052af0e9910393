/*
 * Builds warnings about one card from its text and from the column spans that a read used. Four
 * checks append to one shared list: one looks at the raw characters of the record, the other three
 * compare its text with the skipped and read spans. The spans count columns from 0, while messages
 * and reported fields count from 1. A separate function works from the card text alone and
 * explains why a word failed to match a keyword.
 */
#include "common/card_check.hpp"

#include <algorithm>
#include <cstdio>

#include "common/conversion.hpp"
#include "common/text.hpp"

namespace common {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// A text of exactly 24 characters is quoted whole; from 25 on, the first 24 are followed by an
// ellipsis.
constexpr std::size_t shownCharacters = 24;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Signs and exponent letters do not count, so a right-hand field that begins with a minus sign is
// not taken for the continuation of the number on its left.
bool isNumberCharacter(char c) { return isDigit(c) || c == '.'; }
bool isNumeric(StepKind kind) {
    return kind == StepKind::integer || kind == StepKind::fixed || kind == StepKind::exponent;
}
bool isReal(StepKind kind) { return kind == StepKind::fixed || kind == StepKind::exponent; }

std::string descriptorText(const CardSpan& span) {
    const std::string width = std::to_string(span.width);
    switch (span.kind) {
        case StepKind::integer: return "I" + width;
        case StepKind::fixed: return "F" + width + "." + std::to_string(span.decimals);
        case StepKind::exponent: return "E" + width + "." + std::to_string(span.decimals);
        case StepKind::logical: return "L" + width;
        case StepKind::text: return "A" + width;
        // A skip puts its count before the letter, so a width of 6 gives 6X, where a fixed field
        // of width 8 with 3 decimals gives F8.3.
        default: return width + "X";
    }
}

// The columns `first` to `last` (from 0) as a field to point at.
InputField columns(std::size_t first, std::size_t last, std::string descriptor = {}) {
    // Both ends are inclusive and last must not be below first, because the subtraction is
    // unsigned: 10 to 14 becomes column 11 with width 5.
    return {static_cast<int>(first) + 1, static_cast<int>(last - first) + 1, std::move(descriptor)};
}

// Takes an unsigned char so that bytes from 0x80 up do not turn negative and print as more than
// two hex digits.
std::string hexByte(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

// Characters as the warning quotes them: at most a few, in double quotes.
std::string quoted(std::string_view text) {
    if (text.size() > shownCharacters) return "\"" + std::string(text.substr(0, shownCharacters)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

// The columns of `span` that the record holds.
std::string_view columnsOf(std::string_view record, const CardSpan& span) {
    // substr throws when it starts past the end, so a span beyond a short record gives an empty
    // view here; a span that is only partly present gives the characters there are.
    if (span.column >= record.size()) return {};
    return record.substr(span.column, span.width);
}

// The first and last non-blank column of `record` from `first` up to `end`.
bool nonBlankExtent(std::string_view record, std::size_t first, std::size_t end, std::size_t& from,
                    std::size_t& to) {
    if (end > record.size()) end = record.size();
    if (first >= end) return false;
    const std::size_t a = record.find_first_not_of(' ', first);
    if (a == std::string_view::npos || a >= end) return false;
    // The backward scan needs no lower bound, since it stops at the non-blank column a at the
    // latest. The outputs are set only when the result is true.
    std::size_t b = end - 1;
    while (record[b] == ' ') --b;
    from = a;
    to = b;
    return true;
}

// The characters of a record that no read takes apart from blanks: a
// byte-order mark, control characters, bytes outside ASCII.
void checkCharacters(std::string_view record, std::vector<CardProblem>& problems) {
    std::size_t start = 0;
    if (record.starts_with(byteOrderMark)) {
        problems.push_back({"a byte-order mark (bytes 0xEF 0xBB 0xBF) at the start of the card is read as "
                            "three characters",
                            columns(0, 2)});
        // The mark's own bytes lie above 0x7f and would be reported again as non-ASCII. Column
        // numbers still count them.
        start = byteOrderMark.size();
    }
    bool tab = false;
    bool control = false;
    bool nonAscii = false;
    for (std::size_t i = start; i < record.size(); ++i) {
        const auto byte = static_cast<unsigned char>(record[i]);
        // Each flag limits its kind to the first occurrence. Later tabs fall through to the next
        // branch, which has to exclude tabs itself or it would report them as control characters.
        if (byte == '\t' && !tab) {
            tab = true;
            problems.push_back({"a tab in column " + std::to_string(i + 1) +
                                    ": a tab is one column and not a blank, and no number can hold it",
                                columns(i, i)});
        } else if ((byte < 0x20 || byte == 0x7f) && byte != '\t' && !control) {
            control = true;
            problems.push_back(
                {"a control character (" + hexByte(byte) + ") in column " + std::to_string(i + 1), columns(i, i)});
        } else if (byte >= 0x80 && !nonAscii) {
            nonAscii = true;
            problems.push_back({"a non-ASCII byte (" + hexByte(byte) + ") in column " + std::to_string(i + 1) +
                                    ": every byte is a column",
                                columns(i, i)});
        }
    }
}

void checkSkipped(const CardUse& use, std::vector<CardProblem>& problems) {
    const std::string_view record = use.record;
    for (const CardSpan& span : use.skipped) {
        std::size_t from = 0;
        std::size_t to = 0;
        // The message names the whole skipped span, but the field points only at the text in it:
        // with columns 11-20 skipped and AB typed in 13-14, the field covers 13-14.
        if (!nonBlankExtent(record, span.column, span.column + span.width, from, to)) continue;
        problems.push_back({"characters in columns that the card's layout skips (" + descriptorText(span) +
                                " in columns " + std::to_string(span.column + 1) + "-" +
                                std::to_string(span.column + span.width) + ") are not read: " +
                                quoted(record.substr(from, to - from + 1)),
                            columns(from, to)});
    }
    std::size_t from = 0;
    std::size_t to = 0;
    // The end is the first unread column counted from 0, which equals the last read column counted
    // from 1. An end of 30 therefore starts the scan at column 31 and is printed as 30 without
    // adding one.
    if (nonBlankExtent(record, use.end, record.size(), from, to)) {
        const std::string what = use.freeFormat
                                     ? "characters after the last value read are not read"
                                     : "characters past the last field are not read (the card is read up to column " +
                                           std::to_string(use.end) + ")";
        problems.push_back({what + ": " + quoted(record.substr(from, to - from + 1)), columns(from, to)});
    }
}

void checkImpliedDecimals(const CardUse& use, std::vector<CardProblem>& problems) {
    for (const CardSpan& span : use.fields) {
        if (!isReal(span.kind) || span.decimals <= 0) continue;
        std::string field(columnsOf(use.record, span));
        // A record that ends inside the field is padded with blanks to the full width before it is
        // parsed.
        field.resize(span.width, ' ');
        const std::string_view text = withoutBlanksAround(field);
        bool digit = false;
        for (char c : text) digit = digit || isDigit(c);
        // A typed point overrides the implied decimals, and a field without digits has no number
        // to misread. With two decimals, 1234 is reported as read as 12.34.
        if (!digit || text.find('.') != std::string_view::npos) continue;
        const std::optional<float> value = parseReal(field, span.decimals);
        if (!value) continue;
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.*f", span.decimals, static_cast<double>(*value));
        problems.push_back({quoted(text) + " read as " + shown + ": a number without a decimal point in an " +
                                descriptorText(span) + " field has " + std::to_string(span.decimals) +
                                " implied decimal" + (span.decimals == 1 ? "" : "s"),
                            columns(span.column, span.column + span.width - 1, descriptorText(span))});
    }
}

void checkBoundaries(const CardUse& use, std::vector<CardProblem>& problems) {
    const std::string_view record = use.record;
    for (std::size_t i = 0; i + 1 < use.fields.size(); ++i) {
        const CardSpan& left = use.fields[i];
        const CardSpan& right = use.fields[i + 1];
        // Only fields that touch can split a number; skipped columns between them rule it out.
        if (left.column + left.width != right.column) continue;
        if (!isNumeric(left.kind) || !isNumeric(right.kind)) continue;
        if (right.column >= record.size()) continue;
        if (!isNumberCharacter(record[right.column - 1]) || !isNumberCharacter(record[right.column])) continue;
        // The number on each side of the boundary: the characters up to the
        // nearest blank within its own field.  An integer field's part always
        // stands alone, so packed integers are no problem.
        const std::string_view leftText = columnsOf(record, left);
        const std::size_t leftBlank = leftText.find_last_of(' ');
        const std::string_view leftNumber =
            leftBlank == std::string_view::npos ? leftText : leftText.substr(leftBlank + 1);
        const std::string_view rightText = columnsOf(record, right);
        const std::string_view rightNumber = rightText.substr(0, rightText.find(' '));
        // Take two F5.1 fields over two blanks and 1234.567: the left part is 123, without a
        // point, so the pair is reported. With 1.25 directly followed by 10.50 both parts have
        // their point and nothing is reported.
        const bool leftWhole = !isReal(left.kind) || leftNumber.find('.') != std::string_view::npos;
        const bool rightWhole = !isReal(right.kind) || rightNumber.find('.') != std::string_view::npos;
        if (leftWhole && rightWhole) continue;
        // The number as typed: the characters on both sides up to a blank.
        std::size_t first = right.column - 1;
        while (first > 0 && record[first - 1] != ' ') --first;
        // The quoted number may reach beyond both fields, because the two scans stop only at a
        // blank or at the ends of the record.
        std::size_t last = right.column;
        while (last + 1 < record.size() && record[last + 1] != ' ') ++last;
        problems.push_back({quoted(record.substr(first, last - first + 1)) + " runs across the boundary of two fields " +
                                "(" + descriptorText(left) + " up to column " + std::to_string(right.column) + ", " +
                                descriptorText(right) + " from column " + std::to_string(right.column + 1) +
                                "): its parts are read as two values",
                            columns(first, last)});
    }
}

}  // namespace

std::vector<CardProblem> checkCard(const CardUse& use) {
    std::vector<CardProblem> problems;
    checkCharacters(use.record, problems);
    // The remaining checks rely on the spans and the end column, so an incomplete read gets
    // character warnings only.
    if (!use.complete) return problems;
    checkSkipped(use, problems);
    checkImpliedDecimals(use, problems);
    checkBoundaries(use, problems);
    // Stability keeps problems that start in the same column in the order of the checks above.
    std::stable_sort(problems.begin(), problems.end(), [](const CardProblem& a, const CardProblem& b) {
        return a.field.column < b.field.column;
    });
    return problems;
}

// Call this only after the exact comparison has failed: a keyword already correct in column 1
// would match here too and give a problem with an empty text.
std::optional<CardProblem> keywordHint(std::string_view card, std::span<const std::string_view> keywords) {
    const std::size_t first = card.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view typed = card.substr(first, 4);
    std::string word(typed);
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Padding lets a shorter word match a keyword stored with trailing blanks, so end becomes END
    // and one blank.
    word.resize(4, ' ');
    for (const std::string_view keyword : keywords) {
        if (word != keyword) continue;
        const std::string name = "\"" + std::string(withoutBlanksAround(keyword)) + "\"";
        // The word is the typed text in upper case, so any difference from the padded original
        // means that lower-case letters were typed.
        const bool lowerCase = word != std::string(typed) + std::string(4 - typed.size(), ' ');
        std::string text;
        if (first > 0)
            text = "the keyword " + name + " begins in column " + std::to_string(first + 1) +
                   ": a keyword is read from columns 1-4";
        if (lowerCase)
            text += std::string(text.empty() ? "the keyword " + name + " is" : ", and it is") +
                    " not in upper case: keywords are compared exactly";
        // Both faults can share one text, as for peak typed from column 2. The A4 descriptor is
        // given only when the word starts in column 1, where its columns are those of the keyword
        // field.
        return CardProblem{text, columns(first, first + typed.size() - 1, first > 0 ? "" : "A4")};
    }
    return std::nullopt;
}

}  // namespace common
