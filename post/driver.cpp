#include "post/driver.hpp"

#include <array>
#include <string>
#include <string_view>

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
    listing.setPageHeader(writePageHeader);

    listing.write(R"~("1", 21X, "POSTKOBU3.2           (DATED 89226)", /)~"_layout);
    listing.startPage();

    using Handler = void (*)(records::Program&);
    static constexpr std::array<std::string_view, 5> keywords{"CUMF", "AVER", "TOPV", "PEAK", "SEQA"};
    static constexpr std::array<Handler, 5> handlers{runCumfreq, runAverage, runTopval, runPeak, runSeqadd};

    while (true) {
        const records::ReadResult card = run.deck().readOrEnd("A4"_layout);
        if (card.endOfFile()) return;
        // Every command reads the analysed file from its first record.
        run.files().rewind(analysedFile);
        const std::string& keyword = card.text(0);
        if (keyword == "9999") continue;
        if (keyword == "END ") return;
        std::size_t position = 0;
        while (position < keywords.size() && keywords[position] != keyword) ++position;
        if (position == keywords.size()) {
            listing.write(R"~(/, "   KEYWORD NOT AMONG THOSE EXPECTED: ", A4)~"_layout, keyword);
            return;
        }
        handlers[position](run);
    }
}

int runPostProcessor(records::ProgramIo& io) { return records::runProgram(io, runCommands); }

}  // namespace post
