/*
 * Keeps, for each receptor, a list of its highest block averages with their days and hours, then
 * prints those lists and a ranking of receptors by their highest and second-highest values. The
 * lists share one table divided by receptor, so the number kept and the number of receptors limit
 * each other. Averages are compared unscaled while the file is read, and the conversion factor is
 * applied once at the end. The ranking copies must be taken before the table itself is scaled.
 */
#include "post/topval.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>

#include "common/concentration_record.hpp"
#include "common/input_error.hpp"
#include "common/numbers.hpp"
#include "post/block_reader.hpp"
#include "post/concentration_files.hpp"
#include "post/counting.hpp"
#include "post/row_values.hpp"

namespace post {

namespace {

// The top lists of all receptors share one table: NM × NR may not exceed it.
constexpr std::int32_t topTableEntries = 2500;
// The longest closing ranking, and the size of the arrays in Ranking.
constexpr std::int32_t maxRanks = 25;
constexpr std::int32_t receptorsPerPage = 16;
// Must agree with the repeat count 5 in the row layouts of listTables.
constexpr std::int32_t ranksPerPage = 5;

struct TopvalCards {
    std::int32_t blockRecords = 0;    // LP
    std::int32_t hoursPerRecord = 0;  // NH
    // Values kept per receptor, at least 2 once readCards returns; it is also the distance between
    // the lists of neighbouring receptors in the shared table.
    std::int32_t kept = 0;            // NM
    float daysIn = 0.0f;              // DAYSIN
    float hoursIn = 0.0f;             // HOURIN, then the hours to analyse
    std::int32_t receptors = 0;       // NR
    float rfact = 0.0f;
};

// State of one run, starting at zero. Because the lists begin with zeros, only averages above zero
// enter them, and places never filled print as zero with day 0 and hour 0.
struct TopvalWork {
    float hourCounter = 0.0f;
    std::array<float, maxReceptors> sums{};  // the block sums, then the averages
    // Receptor r owns entries (r - 1) × NM to r × NM - 1, highest first.
    std::array<float, topTableEntries> value{};
    // Runs parallel to value, as does hour: the same index describes the same average, so entries
    // must be moved together.
    std::array<std::int32_t, topTableEntries> day{};
    std::array<std::int32_t, topTableEntries> hour{};
};

// Rank i is stored at index i - 1, in both arrays.
struct Ranking {
    std::array<std::int32_t, maxRanks> receptor{};
    std::array<float, maxRanks> value{};
};

// Reads both cards before echoing either one, then checks ranges and combines values. The echo
// shows NM and RFACT as the cards gave them, since their defaults are filled in later.
TopvalCards readCards(common::Program& run) {
    common::Listing& listing = run.listing();
    TopvalCards cards;

    listing.write(R"~(/, /, /, "   TOPVAL", /, /, /)~"_layout);
    listing.write(R"~(/, /, 13X, "LP", 3X, "NH", 3X, "NM", 4X, "DAYSIN", 4X, "HOURIN", /)~"_layout);
    static constexpr auto card1Layout = R"~(10X, 3I5, 2F10.0)~"_layout;
    static constexpr auto card2Layout = R"~(10X, I10, F10.0)~"_layout;
    common::TextInput& deck = run.deck();
    const common::ReadResult card1 = deck.read(card1Layout);
    // Taken before the second read, while the deck still stands at the first card.
    const common::InputError card1At =
        card1.ok() ? common::atLastCard(deck) : common::atFailedRead(deck, card1, card1Layout);
    // The second card is read only if the first was good. The empty result otherwise used is not
    // examined, because the test below looks at card1 first.
    const common::ReadResult card2 = card1.ok() ? deck.read(card2Layout) : common::ReadResult{};
    if (!card1.ok() || !card2.ok())
        common::stopWithMessage(listing, card1.ok() ? common::atFailedRead(deck, card2, card2Layout) : card1At,
                                 R"~(/, "   ILLEGAL DATA LINE.")~"_layout);
    const common::InputError card2At = common::atLastCard(deck);
    cards.blockRecords = card1.integer(0);
    cards.hoursPerRecord = card1.integer(1);
    cards.kept = card1.integer(2);
    cards.daysIn = card1.real(3);
    cards.hoursIn = card1.real(4);
    cards.receptors = card2.integer(0);
    cards.rfact = card2.real(1);

    if (cards.blockRecords <= 0) cards.blockRecords = 1;
    if (cards.hoursPerRecord < 1) cards.hoursPerRecord = 1;
    listing.write(R"~(10X, 3I5, 2F10.0)~"_layout, cards.blockRecords, cards.hoursPerRecord, cards.kept, cards.daysIn,
                  cards.hoursIn);
    listing.write(R"~(/, /, /, 18X, "NR", 3X, "RFACT", /)~"_layout);
    listing.write(R"~(10X, I10, F10.0)~"_layout, cards.receptors, cards.rfact);

    // Must precede the next check, which divides by the receptor count.
    if (cards.receptors < 1 || cards.receptors > maxReceptors)
        common::stopWithMessage(listing, common::withField(card2At, card2Layout, 0),
                                 R"~(/, "  NR OUT OF RANGE (1-400): ", I5)~"_layout, cards.receptors);
    // Dividing the table size avoids a product that could overflow. For 400 receptors the quotient
    // is 6, so NM = 6 fills 2400 entries and NM = 7 is refused.
    if (cards.kept < 1 || cards.kept > topTableEntries / cards.receptors)
        common::stopWithMessage(listing, common::withField(card1At, card1Layout, 2),
                                 R"~(/, "   NM*NR OUT OF RANGE ( <=2500): NM = ", I5, ", NR = ", I5)~"_layout,
                                 cards.kept, cards.receptors);
    // One day and 6 hours give 30 hours; a total of zero or less means the whole file.
    cards.hoursIn = 24.0f * cards.daysIn + cards.hoursIn;
    // Every list holds at least two values: the ranking reads the second.
    if (cards.kept == 1) cards.kept = 2;
    // A positive factor is also what allows the lists to be ordered before scaling.
    if (cards.rfact <= 0.0f) cards.rfact = 1000000.0f;
    return cards;
}

// Inserts `average` into a receptor's list of `kept` values, highest first:
// below the last value greater than or equal to it, the lower ones moving
// down and the lowest dropping out.
void insertAverage(TopvalWork& work, std::size_t base, std::int32_t kept, float average, std::int32_t day,
                   std::int32_t hour) {
    float* value = work.value.data() + base;
    std::int32_t* days = work.day.data() + base;
    std::int32_t* hours = work.hour.data() + base;
    // The search starts at the lowest place and moves entries down as it climbs. Inserting 8 into
    // 9, 7, 4 drops the 4, moves the 7 down and stops at the 9, giving 9, 8, 7.
    std::int32_t k = kept;
    while (average > value[k - 1]) {
        // The average exceeds the whole list. Leaving here puts it in front and avoids reading the
        // entry before the list, which belongs to another receptor or lies outside the table.
        if (k == 1) {
            k = 0;
            break;
        }
        value[k - 1] = value[k - 2];
        days[k - 1] = days[k - 2];
        hours[k - 1] = hours[k - 2];
        --k;
    }
    // If k is still kept, the average did not exceed the lowest value and the list stays as it
    // was. Equal averages leave the earlier one ahead.
    if (k < kept) {
        value[k] = average;
        days[k] = day;
        hours[k] = hour;
    }
}

// Ranks 1 to `ranks` of `values` (receptors 1 to `receptors`): each rank
// takes the highest value left, the lowest receptor number among equals,
// and removes it; when nothing above 0 is left, rank i shows receptor i.
Ranking rankReceptors(std::array<float, maxReceptors>& values, std::int32_t receptors, std::int32_t ranks) {
    // The values are used up in the process, so the caller must pass an array it no longer needs.
    // `ranks` may not exceed `receptors`. For values 3, 5, 5 the order is receptor 2, receptor 3,
    // receptor 1.
    Ranking ranking;
    for (std::int32_t i = 1; i <= ranks; ++i) {
        float best = 0.0f;
        std::int32_t receptor = i;
        for (std::int32_t r = 1; r <= receptors; ++r) {
            // The strict comparison gives ties to the lower receptor number and passes over values
            // already set to zero.
            if (values[static_cast<std::size_t>(r - 1)] > best) {
                best = values[static_cast<std::size_t>(r - 1)];
                receptor = r;
            }
        }
        ranking.receptor[static_cast<std::size_t>(i - 1)] = receptor;
        ranking.value[static_cast<std::size_t>(i - 1)] = best;
        values[static_cast<std::size_t>(receptor - 1)] = 0.0f;
    }
    return ranking;
}

// Each page covers up to 16 receptors and five ranks, with the ranks running fastest. For 20
// receptors and 7 ranks that makes four pages: receptors 1-16 with ranks 1-5 and 6-7, then
// receptors 17-20 likewise.
void listTables(common::Listing& listing, const TopvalCards& cards, const TopvalWork& work) {
    const std::int32_t nr = cards.receptors;
    const std::int32_t nm = cards.kept;
    static constexpr common::CompiledLayout columnHeading = R"~(/, 4X, "RECEPTOR   I", 5(3X, "TOP ", I3, " I"))~"_layout;
    static constexpr common::CompiledLayout ruler = R"~(4X, 6(3A4))~"_layout;
    static constexpr common::CompiledLayout valueRow = R"~(6X, I3, 6X, "I", 5(F10.4, " I"))~"_layout;
    static constexpr common::CompiledLayout dayHourRow = R"~(4X, "DAY/HOUR", 3X, "I", 5(2I5, " I"))~"_layout;
    RowValues row;
    RowValues rulerValues;

    for (std::int32_t firstReceptor = 1; firstReceptor <= nr; firstReceptor += receptorsPerPage) {
        const std::int32_t lastReceptor = std::min(firstReceptor + receptorsPerPage - 1, nr);
        for (std::int32_t firstRank = 1; firstRank <= nm; firstRank += ranksPerPage) {
            const std::int32_t lastRank = std::min(firstRank + ranksPerPage - 1, nm);
            listing.startPage();
            listing.write(
                R"~(/, 7X, "TOP ", I3, " CONCENTRATIONS OF ", I2, "-HOUR AVERAGES ", "FOR ", F6.0, " HOURS")~"_layout,
                nm, cards.blockRecords, work.hourCounter);
            row.clear();
            for (std::int32_t k = firstRank; k <= lastRank; ++k) row.add(k);
            listing.write(columnHeading, row.span());
            rulerValues.clear();
            // One group more than the ranks, because the first underlines the receptor column.
            // Each group is 12 characters wide, as are the columns above it.
            for (std::int32_t k = firstRank; k <= lastRank + 1; ++k) rulerValues.add("----").add("----").add("---+");
            listing.write(ruler, rulerValues.span());
            for (std::int32_t r = firstReceptor; r <= lastReceptor; ++r) {
                // The start of this receptor's list; the stride must be the same nm that was used
                // when the lists were filled.
                const auto base = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(nm);
                row.clear();
                row.add(r);
                for (std::int32_t k = firstRank; k <= lastRank; ++k)
                    row.add(work.value[base + static_cast<std::size_t>(k - 1)]);
                listing.write(valueRow, row.span());
                row.clear();
                for (std::int32_t k = firstRank; k <= lastRank; ++k) {
                    const std::size_t entry = base + static_cast<std::size_t>(k - 1);
                    // Day and hour alternate, since the layout takes two integers for each rank.
                    row.add(work.day[entry]).add(work.hour[entry]);
                }
                listing.write(dayHourRow, row.span());
                listing.write(ruler, rulerValues.span());
            }
        }
    }
}

}  // namespace

void runTopval(common::Program& run) {
    common::Listing& listing = run.listing();
    const TopvalCards cards = readCards(run);
    const bool allHours = cards.hoursIn <= 0.0f;
    const std::int32_t nr = cards.receptors;
    const std::int32_t nm = cards.kept;
    const auto receptors = static_cast<std::size_t>(nr);
    const float divisor = static_cast<float>(cards.blockRecords);
    auto work = std::make_unique<TopvalWork>();

    // Only the values matter here; the position in the block and the weather header are ignored.
    // The sums stay undivided until the block is complete.
    auto add = [sum = work->sums.data()](std::int32_t, const common::ConcentrationHeader&,
                                         std::span<const float> values) {
        const float* value = values.data();
        for (std::size_t r = 0; r < values.size(); ++r) sum[r] = sum[r] + value[r];
    };
    BlockReader blocks(run.files(), cards.blockRecords, nr);
    while (true) {
        // The limit is tested between blocks, so the last block may run past it. The tables then
        // show the hours actually covered.
        if (!allHours && work->hourCounter >= cards.hoursIn) break;
        // Also needed because the division below leaves the previous block's averages in this
        // array.
        std::fill_n(work->sums.begin(), receptors, 0.0f);
        if (!blocks.readBlock(add)) {
            // Having read no record at all is fatal; after that, the end of the file closes the
            // analysis normally.
            if (!blocks.anyRecord())
                common::stopWithMessage(listing, common::atFileEnd(analysedFile, 0),
                                         R"~(/, "   UNEXPECTED END OF CONCENTRATION FILE.")~"_layout);
            if (!allHours) warnFileEndsEarly(run, "TOPVAL", cards.hoursIn, work->hourCounter, blocks);
            break;
        }

        work->hourCounter += blockHours(cards.blockRecords, cards.hoursPerRecord);
        const float lastHour = work->hourCounter;
        // The block takes the day and hour of its last hour: a counter of 48 gives 47 / 24 + 1,
        // cut to day 2, and hour 24.
        const std::int32_t day = common::truncateToInteger((lastHour - 1.0f) / 24.0f + 1.0f);
        const std::int32_t hour = common::truncateToInteger(std::fmod(lastHour - 1.0f, 24.0f) + 1.0f);
        float* average = work->sums.data();
        for (std::size_t r = 0; r < receptors; ++r) average[r] = average[r] / divisor;
        // Most averages do not reach the lowest value kept.
        const auto kept = static_cast<std::size_t>(nm);
        for (std::size_t r = 0; r < receptors; ++r) {
            // Compares with the last entry of the receptor's list; for nm = 5 and r = 2 that is
            // index 14.
            if (average[r] > work->value[r * kept + kept - 1])
                insertAverage(*work, r * kept, nm, average[r], day, hour);
        }
    }

    std::array<float, maxReceptors> highest{};
    std::array<float, maxReceptors> second{};
    for (std::size_t r = 0; r < receptors; ++r) {
        // Separate copies, because ranking sets the values it takes to zero and the lists are
        // still to be printed. Entry 1 of a list exists because at least two values are kept.
        highest[r] = work->value[r * static_cast<std::size_t>(nm)] * cards.rfact;
        second[r] = work->value[r * static_cast<std::size_t>(nm) + 1] * cards.rfact;
    }
    // Limiting the ranks to the receptor count keeps the fallback receptor number in rankReceptors
    // within range.
    const std::int32_t ranks = std::min(maxRanks, nr);
    const Ranking byHighest = rankReceptors(highest, nr, ranks);
    const Ranking bySecond = rankReceptors(second, nr, ranks);
    // Comes after the copies above, which were multiplied on their own; in the other order they
    // would be scaled twice.
    for (float& value : work->value) value = value * cards.rfact;

    listTables(listing, cards, *work);

    listing.startPage();
    listing.write(R"~(/, 32X, "TOP ", I2, " HIGHEST AND HIGHEST, SECOND-", "HIGHEST CONCENTRATIONS", /, /)~"_layout, ranks);
    listing.write(
        R"~(43X, "HIGHEST", 18X, "HIGHEST, SECOND-HIGHEST", /, /, 27X, "RANK", 5X, "RECEPTOR   CONCENTRATION", 8X, "RECEPTOR   CONCENTRATION", /, /)~"_layout);
    RowValues rows;
    for (std::int32_t i = 1; i <= ranks; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        // Five values make one printed row, and the layout is repeated until the rows for the
        // ranks are used up.
        rows.add(i).add(byHighest.receptor[k]).add(byHighest.value[k]).add(bySecond.receptor[k]).add(bySecond.value[k]);
    }
    listing.write(R"~(28X, I2, 9X, I3, 7X, F10.3, 12X, I3, 7X, F10.3, /)~"_layout, rows.span());
    listing.startPage();
}

}  // namespace post
