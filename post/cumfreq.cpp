#include "post/cumfreq.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "common/concentration_record.hpp"
#include "common/input_error.hpp"
#include "post/block_reader.hpp"
#include "post/concentration_files.hpp"
#include "post/row_values.hpp"

namespace post {

namespace {

constexpr std::int32_t maxLevels = 20;
// Levels 1 to 20, the sentinel above them, and the hours analysed (or, in
// the class table, the class above the levels and the sum of averages).
constexpr std::size_t tableColumns = maxLevels + 2;
constexpr std::int32_t receptorsPerPage = 16;
constexpr std::int32_t columnsPerPage = 5;
constexpr float aboveEveryLevel = 1.0e20f;

struct CumfreqCards {
    float hoursIn = 0.0f;  // HOURIN, then the hours to analyse
    float daysIn = 0.0f;   // DAYSIN
    float rfact = 0.0f;
    std::int32_t blockRecords = 0;  // NHR
    std::int32_t levels = 0;        // NLEV
    std::int32_t receptors = 0;     // NR
};

struct CumfreqWork {
    std::array<float, tableColumns> level{};
    // classes[r][k]: averages of receptor r + 1 in class k + 1, then the sum
    // of its averages; at the end fractions and the mean.
    std::array<std::array<float, tableColumns>, maxReceptors> classes{};
    float hours = 0.0f;
    std::array<float, maxReceptors> sums{};
    // The sum of each receptor's averages, kept apart from the class table
    // while blocks are added and copied into its column NLEV + 2 at the end.
    std::array<float, maxReceptors> averageSums{};
    std::array<float, maxReceptors> running{};
    std::array<float, tableColumns> cumulative{};
};

// The message, the termination line, and the stop with `at` at fault.
[[noreturn]] void fail(common::Listing& listing, common::InputError at, common::LayoutFor<> message) {
    at.message = common::writeMessage(listing, message);
    listing.write(R"~(/, "   EXECUTION TERMINATED DUE TO FATAL ERROR IN CUMFREQ.")~"_layout);
    common::stopProgram(std::move(at));
}

CumfreqCards readCards(common::Program& run, CumfreqWork& work, bool& allHours) {
    common::Listing& listing = run.listing();
    CumfreqCards cards;

    listing.write(R"~(/, /, /, "   CUMFREQ", /, /, /)~"_layout);
    listing.write(R"~(/, 9X, "HOURIN", 4X, "DAYSIN", 4X, "RFACT", 8X, "NHR", 2X, "NLEV  NR")~"_layout);
    static constexpr auto cardLayout = R"~(30X, 3F10.0, I10, 2I5)~"_layout;
    common::TextInput& deck = run.deck();
    const common::ReadResult card = deck.read(cardLayout);
    if (!card.ok())
        fail(listing, common::atFailedRead(deck, card, cardLayout), R"~(/, "   FIRST DATA LINE FORMAT ERROR.")~"_layout);
    cards.hoursIn = card.real(0);
    cards.daysIn = card.real(1);
    cards.rfact = card.real(2);
    cards.blockRecords = card.integer(3);
    cards.levels = card.integer(4);
    cards.receptors = card.integer(5);

    allHours = cards.hoursIn <= 0.0f && cards.daysIn <= 0.0f;
    if (cards.rfact <= 0.0f) cards.rfact = 1000000.0f;
    if (cards.blockRecords <= 0) cards.blockRecords = 1;
    listing.write(R"~(/, 5X, 3F10.0, I10, 2I5)~"_layout, cards.hoursIn, cards.daysIn, cards.rfact, cards.blockRecords,
                  cards.levels, cards.receptors);
    if (cards.levels < 1 || cards.levels > maxLevels)
        fail(listing, common::atField(deck, cardLayout, 4), R"~(/, "   NLEV OUT OF RANGE (1-20).")~"_layout);
    if (cards.receptors < 1 || cards.receptors > maxReceptors)
        fail(listing, common::atField(deck, cardLayout, 5), R"~(/, "   NR OUT OF RANGE (1-400).")~"_layout);

    const common::ReadResult levels = run.deck().readRequired(R"~(10X, 6F10.1, 10X)~"_layout, cards.levels);
    RowValues echo;
    for (std::int32_t k = 0; k < cards.levels; ++k) {
        work.level[static_cast<std::size_t>(k)] = levels.real(static_cast<std::size_t>(k));
        echo.add(levels.real(static_cast<std::size_t>(k)));
    }
    listing.write(R"~(/, /, /, "     CUMULATIVE LEVELS:", /)~"_layout);
    listing.write(R"~(10X, 6F10.1, 10X)~"_layout, echo.span());
    work.level[static_cast<std::size_t>(cards.levels)] = aboveEveryLevel;
    cards.hoursIn = 24.0f * cards.daysIn + cards.hoursIn;
    return cards;
}

void writeColumnHeading(common::Listing& listing, bool lastGroup, std::int32_t columns) {
    if (!lastGroup) {
        listing.write(R"~(/, 4X, "RECEPTOR   I", 5("   LEVEL   I"))~"_layout);
        return;
    }
    switch (columns) {
        case 1:
            listing.write(R"~("0   ", "RECEPTOR   IAVG:# OBS= I")~"_layout);
            break;
        case 2:
            listing.write(R"~("0   ", "RECEPTOR   I", 1("   LEVEL   I"), "AVG:# OBS= I")~"_layout);
            break;
        case 3:
            listing.write(R"~("0   ", "RECEPTOR   I", 2("   LEVEL   I"), "AVG:# OBS= I")~"_layout);
            break;
        case 4:
            listing.write(R"~("0   ", "RECEPTOR   I", 3("   LEVEL   I"), "AVG:# OBS= I")~"_layout);
            break;
        default:
            listing.write(R"~("0   ", "RECEPTOR   I", 4("   LEVEL   I"), "AVG:# OBS= I")~"_layout);
            break;
    }
}

void listTables(common::Listing& listing, const CumfreqCards& cards, CumfreqWork& work) {
    const std::int32_t nr = cards.receptors;
    const std::int32_t classCount = cards.levels + 2;  // NCLS
    const auto meanColumn = static_cast<std::size_t>(classCount - 1);
    static constexpr common::CompiledLayout levelRow = R"~(15X, "I", 5(1X, F10.1, "I"))~"_layout;
    static constexpr common::CompiledLayout ruler = R"~(15X, "+", 5(3A4))~"_layout;
    static constexpr common::CompiledLayout classRow = R"~(6X, I4, 5X, "I", 5(F10.4, " I"))~"_layout;
    static constexpr common::CompiledLayout cumulativeRow = R"~(4X, "CUM FREQ", 3X, "I", 5(F10.4, " I"))~"_layout;
    RowValues row;
    RowValues rulerValues;

    for (std::int32_t firstReceptor = 1; firstReceptor <= nr; firstReceptor += receptorsPerPage) {
        const std::int32_t lastReceptor = std::min(firstReceptor + receptorsPerPage - 1, nr);
        for (std::int32_t firstColumn = 1; firstColumn <= classCount; firstColumn += columnsPerPage) {
            const std::int32_t lastColumn = std::min(firstColumn + columnsPerPage - 1, classCount);
            const bool lastGroup = lastColumn == classCount;
            listing.startPage();
            listing.write(
                R"~(/, 6X, "CUMULATIVE FREQUENCIES OF ", I5, "-HOUR AVERAGES FOR ", F5.0, " OBSERVATIONS")~"_layout,
                cards.blockRecords, work.hours);
            writeColumnHeading(listing, lastGroup, lastColumn - firstColumn + 1);
            row.clear();
            rulerValues.clear();
            for (std::int32_t k = firstColumn; k <= lastColumn; ++k) {
                row.add(work.level[static_cast<std::size_t>(k - 1)]);
                rulerValues.add("----").add("----").add("---+");
            }
            listing.write(levelRow, row.span());
            listing.write(ruler, rulerValues.span());

            for (std::int32_t r = firstReceptor; r <= lastReceptor; ++r) {
                const auto i = static_cast<std::size_t>(r - 1);
                std::array<float, tableColumns>& classes = work.classes[i];
                for (std::int32_t k = firstColumn; k <= lastColumn; ++k) {
                    const auto c = static_cast<std::size_t>(k - 1);
                    work.running[i] = work.running[i] + classes[c];
                    work.cumulative[c] = work.running[i];
                }
                if (lastGroup) {
                    work.cumulative[meanColumn] = classes[meanColumn];
                    classes[meanColumn] = 0.0f;
                }
                row.clear();
                row.add(r);
                for (std::int32_t k = firstColumn; k <= lastColumn; ++k) row.add(classes[static_cast<std::size_t>(k - 1)]);
                listing.write(classRow, row.span());
                row.clear();
                for (std::int32_t k = firstColumn; k <= lastColumn; ++k)
                    row.add(work.cumulative[static_cast<std::size_t>(k - 1)]);
                listing.write(cumulativeRow, row.span());
                listing.write(ruler, rulerValues.span());
            }
        }
    }
}

// Whether the levels rise (or stay equal) from first to last, none of them
// NaN.  Then "average <= level" holds from some level on, and the first
// level at or above an average is found by counting the levels below it.
bool inAscendingOrder(const std::array<float, tableColumns>& level, std::size_t levels) {
    for (std::size_t k = 0; k < levels; ++k) {
        if (std::isnan(level[k])) return false;
        if (k + 1 < levels && !(level[k] <= level[k + 1])) return false;
    }
    return true;
}

// Adds the averages of one block (the block sums) to the class table: each
// falls into the first class k from 1 to NLEV whose level is at or above
// it, or into class NLEV + 1 above every level; one is added to its class
// and the average to the sum of averages.
void classify(CumfreqWork& work, std::size_t receptors, std::size_t levels, bool ascending) {
    const float* average = work.sums.data();
    std::array<std::int32_t, maxReceptors> classOf;
    if (ascending) {
        // The class is one more than the number of levels below the average,
        // counted level by level over all receptors (a loop the compiler
        // turns into vector compares).  A NaN average is below no level and
        // goes above every level, as in the scan.
        std::fill_n(classOf.begin(), receptors, 0);
        std::int32_t* count = classOf.data();
        for (std::size_t k = 0; k < levels; ++k) {
            const float level = work.level[k];
            for (std::size_t r = 0; r < receptors; ++r) count[r] += !(average[r] <= level) ? 1 : 0;
        }
    } else {
        for (std::size_t r = 0; r < receptors; ++r) {
            std::size_t k = 0;
            while (k < levels && !(average[r] <= work.level[k])) ++k;
            classOf[r] = static_cast<std::int32_t>(k);
        }
    }
    for (std::size_t r = 0; r < receptors; ++r) {
        float& count = work.classes[r][static_cast<std::size_t>(classOf[r])];
        count = count + 1.0f;
    }
    float* sum = work.averageSums.data();
    for (std::size_t r = 0; r < receptors; ++r) sum[r] = sum[r] + average[r];
}

}  // namespace

void runCumfreq(common::Program& run) {
    common::Listing& listing = run.listing();
    auto work = std::make_unique<CumfreqWork>();
    bool allHours = false;
    const CumfreqCards cards = readCards(run, *work, allHours);
    const std::int32_t nr = cards.receptors;
    const auto receptors = static_cast<std::size_t>(nr);
    const auto levels = static_cast<std::size_t>(cards.levels);
    const float divisor = static_cast<float>(cards.blockRecords);
    const float rfact = cards.rfact;
    const bool ascending = inAscendingOrder(work->level, levels);

    auto add = [sum = work->sums.data(), rfact, divisor](std::int32_t, const common::ConcentrationHeader&,
                                                         std::span<const float> values) {
        const float* value = values.data();
        for (std::size_t r = 0; r < values.size(); ++r) sum[r] = sum[r] + value[r] * rfact / divisor;
    };
    // A short file ends the analysis like any other: the check of the hours
    // below reports a file without a complete block.
    BlockReader blocks(run.files(), cards.blockRecords, nr);
    while (true) {
        if (!allHours && work->hours >= cards.hoursIn) break;
        std::fill_n(work->sums.begin(), receptors, 0.0f);
        if (!blocks.readBlock(add)) {
            if (!allHours && work->hours > 0.0f) warnFileEndsEarly(run, "CUMFREQ", cards.hoursIn, work->hours, blocks);
            break;
        }

        work->hours += divisor;
        classify(*work, receptors, levels, ascending);
    }

    if (work->hours <= 0.0f)
        fail(listing, common::atFile(analysedFile), R"~(/, "   INPUT FILE TOO SHORT.")~"_layout);
    const std::size_t classCount = levels + 2;
    for (std::size_t r = 0; r < receptors; ++r) work->classes[r][classCount - 1] = work->averageSums[r];
    for (std::size_t r = 0; r < receptors; ++r)
        for (std::size_t k = 0; k < classCount; ++k)
            work->classes[r][k] = work->classes[r][k] * divisor / work->hours;
    work->level[classCount - 1] = work->hours;

    listTables(listing, cards, *work);
    listing.startPage();
}

}  // namespace post
