/*
 * Runs the commands of the input deck one after another. runPostProcessor hands runCommands to the
 * record layer, which calls it with the run's deck, files and listing. The loop reads a keyword
 * card, rewinds the analysed file, and calls the handler found for the keyword. Handlers share the
 * run with the loop, so a command that reads cards of its own decides where in the deck the next
 * keyword is looked for.
 */
#include "post/driver.hpp"

#include <array>
#include <string>
#include <string_view>

#include "common/card_check.hpp"
#include "common/input_error.hpp"
#include "post/average.hpp"
#include "post/concentration_files.hpp"
#include "post/cumfreq.hpp"
#include "post/peak.hpp"
#include "post/seqadd.hpp"
#include "post/topval.hpp"

namespace post {

void writePageHeader(records::Listing& listing) {
    listing.write(
        R"~("1", "      POST-PROCESSING ANALYSIS PROGRAM     VERSION ", "2.3      LEVEL 851125", 22X, "PAGE", 1X, I3, /)~"_layout,
        listing.pageNumber());
}

void runCommands(records::Program& run) {
    records::Listing& listing = run.listing();
    listing.resetPages();
    // Registered before the first startPage, so that page already gets the header.
    listing.setPageHeader(writePageHeader);

    listing.write(R"~("1", 21X, "POSTKOBU3.2           (DATED 89226)", /)~"_layout);
    listing.startPage();

    using Handler = void (*)(records::Program&);
    // The three tables go by the same index and must be kept in step: TOPV is found at position 2,
    // which gives the name TOPVAL and the handler runTopval.
    static constexpr std::array<std::string_view, 5> keywords{"CUMF", "AVER", "TOPV", "PEAK", "SEQA"};
    static constexpr std::array<std::string_view, 5> commands{"CUMFREQ", "AVERAGE", "TOPVAL", "PEAK", "SEQADD"};
    static constexpr std::array<Handler, 5> handlers{runCumfreq, runAverage, runTopval, runPeak, runSeqadd};
    // Serves only the spelling hint below. It adds the two words the loop handles itself, so a
    // mistyped END card can get a hint too.
    static constexpr std::array<std::string_view, 7> keywordsAndEnds{"CUMF", "AVER", "TOPV", "PEAK",
                                                                     "SEQA", "END ", "9999"};
    static constexpr auto keywordCard = "A4"_layout;

    std::int32_t commandCount = 0;
    std::string commandNames;
    run.summary().set("commands run", "0");
    while (true) {
        // Only the keyword's four columns count: the rest of the card is free.
        const records::ReadResult card = run.deck().readOrEnd(keywordCard, -1, records::CardCheck::charactersOnly);
        if (card.endOfFile()) return;
        // Every command reads the analysed file from its first record.
        run.files().rewind(analysedFile);
        const std::string& keyword = card.text(0);
        if (keyword == "9999") continue;
        if (keyword == "END ") return;
        std::size_t position = 0;
        while (position < keywords.size() && keywords[position] != keyword) ++position;
        // The search ran off the table. The hint is only a warning; the program stops whether or
        // not there is one.
        if (position == keywords.size()) {
            const records::TextInput& deck = run.deck();
            if (const auto hint = records::keywordHint(deck.lastRecord(), keywordsAndEnds)) {
                records::InputError at = records::atLastCard(deck);
                at.message = hint->text;
                at.field = hint->field;
                run.diagnostics().warning(at);
            }
            records::stopWithMessage(listing, records::atField(deck, keywordCard, 0),
                                     R"~(/, "   KEYWORD NOT AMONG THOSE EXPECTED: ", A4)~"_layout, keyword);
        }
        ++commandCount;
        commandNames += " " + std::string(commands[position]);
        // Set before the handler runs, so a command that stops the program is already counted.
        // After PEAK and CUMF the entry reads "2 PEAK CUMFREQ".
        run.summary().set("commands run", std::to_string(commandCount) + commandNames);
        handlers[position](run);
    }
}

int runPostProcessor(records::ProgramIo& io) { return records::runProgram(io, runCommands); }

}  // namespace post
