// One model run: the program it runs in (listing, deck, files), the site its
// sections read, and what the section readers keep between cards.
#pragma once

#include <cstdint>
#include <string>

#include "common/program.hpp"
#include "model/site_data.hpp"

namespace model {

// The name fields of a parameter card (letters, hundreds digit, two-digit
// number) as last read, kept for the messages of the PARAMETERS section.
struct ParameterCardName {
    std::string letters = "PR";
    std::int32_t digit = 0;
    std::int32_t number = 0;
};

// The source card of the STACKS section as last read, in user units.  A
// STACKS section that ends before its source card keeps these values and
// scales them by the current PR001 and PR002.
struct SourceCard {
    float x = 0.0f;
    float y = 0.0f;
    float baseHeight = 0.0f;
};

class ModelSummary;

struct ModelRun {
    explicit ModelRun(common::Program& p) : program(p) {}

    common::Program& program;
    // The counts for the run summary; none when the sections are loaded
    // without a run.
    ModelSummary* summary = nullptr;
    // What the sections read, and every evaluation of an hour then reads.
    Site site;
    // What the section readers keep from card to card.
    ParameterCardName currentName;
    ParameterCardName previousName;
    SourceCard sourceCard;

    common::Listing& listing() { return program.listing(); }
    common::TextInput& deck() { return program.deck(); }
    common::FileSet& files() { return program.files(); }
};

// The model's page header: the page number under I3, then a blank line.
void writeModelPageHeader(common::Listing& listing);

}  // namespace model
