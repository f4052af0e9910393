/*
 * Writes the banner, then reads one keyword card at a time and hands control to the matching
 * analysis, which reads its own cards from the same deck before the loop takes the next keyword.
 * The Program object carries the state the analyses share: the deck, the listing, the data files
 * and the run summary. The loop ends at an "END " card or at the end of the deck, and an unknown
 * keyword stops the program.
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

void writePageHeader(common::Listing& listing) {
    listing.write(
        R"~("1", "      POST-PROCESSING ANALYSIS PROGRAM     VERSION ", "2.3      LEVEL 851125", 22X, "PAGE", 1X, I3, /)~"_layout,
        listing.pageNumber());
}

void runCommands(common::Program& run) {
    common::Listing& listing = run.listing();
    listing.resetPages();
    // Set before the first startPage below, so the first page already has its header writer.
    listing.setPageHeader(writePageHeader);

    listing.write(R"~("1", 21X, "POSTKOBU3.2           (DATED 89226)", /)~"_layout);
    listing.startPage();

    // The commands: the four columns that name each, its name for the run
    // summary, and its analysis.
    struct Command {
        std::string_view keyword;
        std::string_view name;
        void (*run)(common::Program&);
    };
    static constexpr std::array<Command, 5> commands{{{"CUMF", "CUMFREQ", runCumfreq},
                                                      {"AVER", "AVERAGE", runAverage},
                                                      {"TOPV", "TOPVAL", runTopval},
                                                      {"PEAK", "PEAK", runPeak},
                                                      {"SEQA", "SEQADD", runSeqadd}}};
    // The two control words are listed too, so a mistyped one can also be recognised for the hint.
    static constexpr std::array<std::string_view, 7> keywordsAndEnds{
        commands[0].keyword, commands[1].keyword, commands[2].keyword, commands[3].keyword, commands[4].keyword,
        "END ", "9999"};
    static constexpr auto keywordCard = "A4"_layout;

    std::int32_t commandCount = 0;
    std::string commandNames;
    // Gives a deck without commands its summary entry; each command found replaces it.
    run.summary().set("commands run", "0");
    // A concentration file cut short by a killed run reads as a complete
    // one of fewer hours: say so.
    run.files().warnOfUnmarkedEnds();
    while (true) {
        // Only the keyword's four columns count: the rest of the card is free.
        const common::ReadResult card = run.deck().readOrEnd(keywordCard, -1, common::CardCheck::charactersOnly);
        if (card.endOfFile()) return;
        // Every command reads the analysed file from its first record.
        run.files().rewind(analysedFile);
        const std::string& keyword = card.text(0);
        if (keyword == "9999") continue;
        if (keyword == "END ") return;
        // A linear search; a position equal to the table size means that no command matched.
        std::size_t position = 0;
        while (position < commands.size() && commands[position].keyword != keyword) ++position;
        if (position == commands.size()) {
            const common::TextInput& deck = run.deck();
            // The hint is issued as a warning first, because the stop that follows does not
            // return.
            if (const auto hint = common::keywordHint(deck.lastRecord(), keywordsAndEnds)) {
                common::InputError at = common::atLastCard(deck);
                at.message = hint->text;
                at.field = hint->field;
                run.diagnostics().warning(at);
            }
            common::stopWithMessage(listing, common::atField(deck, keywordCard, 0),
                                     R"~(/, "   KEYWORD NOT AMONG THOSE EXPECTED: ", A4)~"_layout, keyword);
        }
        // Recorded before the command runs, so a command that stops the program is still in the
        // summary. After CUMF and PEAK the entry reads "2 CUMFREQ PEAK".
        ++commandCount;
        commandNames += " " + std::string(commands[position].name);
        run.summary().set("commands run", std::to_string(commandCount) + commandNames);
        commands[position].run(run);
    }
}

int runPostProcessor(common::ProgramIo& io) { return common::runProgram(io, runCommands); }

}  // namespace post
