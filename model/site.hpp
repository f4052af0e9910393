// A site as an input deck describes it, loaded without running the model:
// for tools that need the parameters, stacks, receptors and terrain of a
// deck.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "common/errors.hpp"
#include "model/site_data.hpp"

namespace model {

// The deck's fatal error, as the model would have reported it in its
// listing before stopping.
struct DeckError {
    std::string deckName;
    std::string message;  // one line, in the listing's words
    long line = 0;        // of the card at fault, counted from 1
    // The deck ended where a card was needed: `line` is one past the last
    // record and there is no card.
    bool endOfFile = false;
    std::string card;
    std::optional<common::InputField> field;
};

using SiteLoad = std::variant<Site, DeckError>;

// Reads the keyword cards of `deck` with the model's own section order and
// readers, PARAMETERS, STACKS, POINTS and TERRAIN, up to the EXECUTE or END
// card, which ends the site; nothing after it is read.  The listing the
// model prints for these sections (banner and page headers included) goes
// to `listingSink`.  A fatal error of the deck (an unknown keyword, a
// section out of order, a section's own error, or a card that the record
// reader cannot take) is returned, not ended with.
SiteLoad loadSite(std::istream& deck, std::ostream& listingSink, std::string deckName = "<stdin>");

}  // namespace model
