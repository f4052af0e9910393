// The warnings about a card: what a read took from it that is likely to be
// read as something else than the person who typed it meant.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.hpp"
#include "common/record.hpp"

namespace common {

struct CardProblem {
    std::string text;
    InputField field;  // the columns it is about
};

// The problems of one record as a read used it (see CardUse), in the order
// of the columns they are about, one of each kind per place:
// - a byte-order mark, a tab or another control character, a non-ASCII
//   byte;
// and, when the read was done with the record (CardUse::complete):
// - characters in columns the layout skips (nX), and past the last column
//   the read went to;
// - digits without a decimal point in an Fw.d or Ew.d field with d > 0,
//   whose last d digits are then decimals ("120" read as 0.120);
// - a number that runs across the boundary of two numeric fields: both
//   columns at the boundary hold a digit or a point, and one side's number
//   lacks the point it would need to stand alone (packed integer fields
//   such as the date of an hourly record are not a problem).
std::vector<CardProblem> checkCard(const CardUse& use);

// A keyword card that names none of `keywords` (each four characters, as
// the program compares them): the hint when it would name one in upper case
// or without its leading blanks, with the columns at fault.
std::optional<CardProblem> keywordHint(std::string_view card, std::span<const std::string_view> keywords);

}  // namespace common
