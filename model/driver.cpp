#include "model/driver.hpp"

#include <array>
#include <string_view>

namespace model {

void writeModelPageHeader(records::Listing& listing) {
    listing.write(R"~("1", "  KOBU   VERSION 3.2   LEVEL 861130", 28X, "PAGE", 1X, I3, /)~", listing.pageNumber);
}

namespace {

void endOfRun(ModelRun& run) {
    run.listing().startPage();
    records::stopProgram();
}

}  // namespace

void runModelDeck(ModelRun& run, const SectionReaders& readers) {
    records::Listing& listing = run.listing();
    listing.pageNumber = 0;
    listing.lineCount = 0;
    listing.setPageHeader(writeModelPageHeader);
    bool parametersRead = false;
    bool stacksRead = false;
    bool pointsRead = false;

    listing.write(R"~("1", 21X, "KOBU3.2            (DATED 89226)", /)~");
    listing.startPage();

    static constexpr std::array<std::string_view, 5> keywords{"PARA", "POIN", "STAC", "TERR", "EXEC"};
    while (true) {
        const std::string keyword = run.deck().readRequired("A4").text(0);
        if (keyword == "9999") continue;
        if (keyword == "END ") endOfRun(run);
        std::size_t position = 0;
        while (position < keywords.size() && keywords[position] != keyword) ++position;
        switch (position) {
            case 0:
                readers.readParameters(run);
                readers.echoParameters(run);
                parametersRead = true;
                break;
            case 1:
                if (!parametersRead || !stacksRead) {
                    listing.write(R"~(/, /, "  POINTS KEYWORD MUST FOLLOW PARAMETERS AND STACKS.")~");
                    endOfRun(run);
                }
                readers.readPoints(run);
                pointsRead = true;
                break;
            case 2:
                if (!parametersRead) {
                    listing.write(R"~(/, /, "  STACKS KEYWORD MUST FOLLOW PARAMETERS.")~");
                    endOfRun(run);
                }
                readers.readStacks(run);
                stacksRead = true;
                break;
            case 3:
                if (!parametersRead || !stacksRead || !pointsRead) {
                    listing.write(R"~(/, /, "  TERRAIN KEYWORD MUST FOLLOW PARAMETERS, STACKS, ", "AND POINTS.")~");
                    endOfRun(run);
                }
                readers.readTerrain(run);
                break;
            case 4:
                if (!parametersRead || !stacksRead || !pointsRead) {
                    listing.write(R"~(/, /, "  EXECUTE KEYWORD MUST FOLLOW PARAMETERS, STACKS, ", "AND POINTS.")~");
                    endOfRun(run);
                }
                readers.runHourlyLoop(run);
                endOfRun(run);
                break;
            default:
                listing.write(R"~(" KEYWORD NOT AMONG THOSE EXPECTED: ", A4)~", keyword);
                endOfRun(run);
        }
    }
}

}  // namespace model
