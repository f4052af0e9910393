/*
 * Averages consecutive blocks of concentration records for each receptor, lists the averages that
 * reach a threshold as they occur, and ends with tables of the highest averages and the exceedance
 * counts. The cards are read and checked first, and their values fix the block length, the
 * receptor count and the scaling for the whole run. BlockReader then feeds records to a callback
 * that fills one shared PeakWork; the main loop compares the finished averages with the highest so
 * far and with the threshold. An exceedance must be listed before the next block is read, because
 * its hourly values are overwritten then.
 */
#include "post/peak.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/concentration_record.hpp"
#include "common/input_error.hpp"
#include "common/numbers.hpp"
#include "post/block_reader.hpp"
#include "post/concentration_files.hpp"
#include "post/counting.hpp"
#include "post/row_values.hpp"

namespace post {

namespace {

// A block keeps its first hours in the hold table and its last hour in the
// current record.
constexpr std::int32_t maxBlockRecords = 24;
// Receptors per table row; it must agree with the repeat count 8 in the row layouts of
// listSummary.
constexpr std::int32_t groupWidth = 8;

// The card values after defaults have been filled in. Some fields change meaning on the way:
// readCards leaves the total hours in hoursIn and the combined factor in scale.
struct PeakCards {
    std::int32_t blockRecords = 0;  // NHR
    float threshold = 0.0f;         // THR
    float hoursIn = 0.0f;           // HOURIN, then the hours to analyse
    float daysIn = 0.0f;            // DAYSIN
    std::int32_t hoursPerRecord = 0;  // NH
    float rfact = 0.0f;
    std::string units1;  // UNITS, columns 21-24
    std::string units2;  // UNITS, columns 25-28
    bool lprint = false;
    std::int32_t receptors = 0;  // NR
    // First the card's own factor, then its product with rfact, which is what the records are
    // multiplied by.
    float scale = 0.0f;
};

// State of one run, starting at zero throughout. The hold table, weather, current and average
// belong to the block being read; the other members accumulate over the run. Rows of hold are
// hours and columns are receptors, both counted from 0.
struct PeakWork {
    float hourCounter = 0.0f;
    std::int32_t blockCount = 0;
    std::array<std::array<float, maxReceptors>, maxBlockRecords - 1> hold{};
    std::array<common::ConcentrationHeader, maxBlockRecords> weather{};
    std::array<float, maxReceptors> current{};
    std::array<float, maxReceptors> average{};
    std::array<float, maxReceptors> highest{};
    std::array<std::int32_t, maxReceptors> highestDay{};
    std::array<std::int32_t, maxReceptors> highestHour{};
    std::array<std::int32_t, maxReceptors> exceedances{};
};

// An empty text counts as blank too.
bool allBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

constexpr auto card1Layout = R"~(10X, I5, 3F10.0, I10)~"_layout;
constexpr auto card2Layout = R"~(10X, F10.0, 2A4, 2X, L10, I5, F10.0)~"_layout;

[[noreturn]] void illegalDataLine(common::Listing& listing, common::InputError at) {
    common::stopWithMessage(listing, std::move(at), R"~(2X, "ILLEGAL DATA LINE.")~"_layout);
}

// Reads both cards and returns values ready for use. Each card is echoed after most defaults are
// applied but before the range checks, so a rejected value still appears in the listing above its
// message.
PeakCards readCards(common::Program& run) {
    common::Listing& listing = run.listing();
    common::TextInput& deck = run.deck();
    PeakCards cards;

    listing.write(R"~(/, /, /, "   PEAK", /, /, /)~"_layout);
    listing.write(R"~(/, /, 12X, "NHR", 7X, "THR", 5X, "HOURIN", 4X, "DAYSIN", 7X, "NH", /)~"_layout);
    const common::ReadResult card1 = deck.read(card1Layout);
    if (!card1.ok()) illegalDataLine(listing, common::atFailedRead(deck, card1, card1Layout));
    // Kept now, because reading the second card moves the deck on and the range checks below must
    // still be able to point at the first card.
    const common::InputError card1At = common::atLastCard(deck);
    cards.blockRecords = card1.integer(0);
    cards.threshold = card1.real(1);
    cards.hoursIn = card1.real(2);
    cards.daysIn = card1.real(3);
    cards.hoursPerRecord = card1.integer(4);
    // Only a negative NHR is replaced; zero passes to the range check below and stops the program.
    if (cards.blockRecords < 0) cards.blockRecords = 1;
    if (cards.hoursPerRecord < 1) cards.hoursPerRecord = 1;
    listing.write(R"~(10X, I5, 3F10.0, I10)~"_layout, cards.blockRecords, cards.threshold, cards.hoursIn, cards.daysIn,
                  cards.hoursPerRecord);

    listing.write(R"~(/, /, /, 13X, "RFACT", 3X, "UNITS", 8X, "LPRINT", 3X, "NR  SCALE", /)~"_layout);
    const common::ReadResult card2 = deck.read(card2Layout);
    if (!card2.ok()) illegalDataLine(listing, common::atFailedRead(deck, card2, card2Layout));
    const common::InputError card2At = common::atLastCard(deck);
    cards.rfact = card2.real(0);
    cards.units1 = card2.text(1);
    cards.units2 = card2.text(2);
    cards.lprint = card2.logical(3);
    cards.receptors = card2.integer(4);
    cards.scale = card2.real(5);
    // Decided before the echo, while the default unit text is filled in only after it, so the
    // listing shows the units as they were on the card.
    const bool blankUnits = allBlank(cards.units1) && allBlank(cards.units2);
    // Makes the conversion factor positive. With RFACT and SCALE both left at zero, the combined
    // factor becomes 1000000 times 1.
    if (cards.rfact <= 0.0f) cards.rfact = 1000000.0f;
    if (cards.scale == 0.0f) cards.scale = 1.0f;
    // Leaving the units blank also turns on the hourly detail, whatever the card gave for LPRINT.
    if (blankUnits) cards.lprint = true;
    listing.write(R"~(10X, F10.0, 2A4, 2X, L10, I5, F10.0)~"_layout, cards.rfact, cards.units1, cards.units2, cards.lprint,
                  cards.receptors, cards.scale);

    // The receptor count bounds the loops over the fixed arrays of PeakWork, so nothing may be
    // read from the data file before this check.
    if (cards.receptors < 1 || cards.receptors > maxReceptors)
        common::stopWithMessage(listing, common::withField(card2At, card2Layout, 4),
                                 R"~(2X, "# OF RECEPTORS SPECIFIED IS OUT OF RANGE (1-400): ", I5)~"_layout,
                                 cards.receptors);
    // The hold table has one row fewer than the longest block, since the last hour stays in
    // current; a longer block would run past it.
    if (cards.blockRecords < 1 || cards.blockRecords > maxBlockRecords)
        common::stopWithMessage(listing, common::withField(card1At, card1Layout, 0),
                                 R"~(2X, "NHR IS OUT OF RANGE (1-24): ", I4)~"_layout, cards.blockRecords);
    if (cards.threshold <= 0.0f)
        common::stopWithMessage(listing, common::withField(card1At, card1Layout, 1),
                                 R"~(2X, "THR IS OUT OF BOUNDS ( >0 ): ", E11.4)~"_layout, cards.threshold);

    // Done after the echo, which shows the two factors separately.
    cards.scale = cards.rfact * cards.scale;
    if (blankUnits) {
        cards.units1 = "UG/M";
        cards.units2 = "**3 ";
    }
    // Two days and 12 hours give 60 hours. A total of zero or less makes runPeak analyse the file
    // to its end.
    cards.hoursIn = 24.0f * cards.daysIn + cards.hoursIn;
    return cards;
}

// One exceedance: the record, the block's hours and weather when LPRINT is
// on, and the block average.  Both reservations come first, so the lines of
// one exceedance are never split between pages.
void listExceedance(common::Listing& listing, const PeakCards& cards, const PeakWork& work, std::int32_t receptor,
                    std::int32_t day, std::int32_t hour) {
    const std::int32_t nhr = cards.blockRecords;
    const auto r = static_cast<std::size_t>(receptor - 1);
    // Exceedances can be many: their layouts are looked up once.
    static constexpr common::CompiledLayout exceedance = R"~(/, 2X, F10.4, 1X, 2A4, " EXCEEDED AT DAY ", I4, " HOUR ", I2, 2X, "AT RECEPTOR ", I3)~"_layout;
    static constexpr common::CompiledLayout detailHeading1 = R"~("  ****", 1X, "CONCENTRATIONS (", 2A4, ") ", 7X, "WEATHER")~"_layout;
    static constexpr common::CompiledLayout detailHeading2 = R"~("  RECORD", 7X, "TOTAL", 14X, 4(A4, 1X))~"_layout;
    static constexpr common::CompiledLayout detail = R"~(5X, I2, 4X, F10.4, 11X, 4I5)~"_layout;
    static constexpr common::CompiledLayout mean = R"~("  MEAN ", 4X, F10.4)~"_layout;

    // Three lines are the blank line, the exceedance line and the mean. The detail needs two
    // headings and one row per hour, hence nhr + 2.
    listing.reserveLines(3);
    if (cards.lprint) listing.reserveLines(nhr + 2);
    listing.write(exceedance, cards.threshold, cards.units1, cards.units2, day, hour, receptor);
    if (cards.lprint) {
        listing.write(detailHeading1, cards.units1, cards.units2);
        listing.write(detailHeading2, "MIX ", "DIR ", "STAB", "SPD ");
        for (std::int32_t h = 1; h <= nhr; ++h) {
            const auto p = static_cast<std::size_t>(h - 1);
            // The last hour of the block was never put in the hold table, so it is taken from
            // current. With a block of one record, the only row comes from there.
            const float value = h < nhr ? work.hold[p][r] : work.current[r];
            const common::ConcentrationHeader& weather = work.weather[p];
            listing.write(detail, h, value, weather.mix, weather.dir, weather.stab, weather.spd);
        }
    }
    // Written with or without the hourly detail, and already scaled like the hourly values.
    listing.write(mean, work.average[r]);
}

// Writes the two closing tables from the accumulated results, in groups of eight receptors. For 20
// receptors the groups are 1-8, 9-16 and 17-20; the shorter last group simply supplies fewer
// values to the same layouts.
void listSummary(common::Listing& listing, const PeakCards& cards, const PeakWork& work) {
    const std::int32_t nr = cards.receptors;
    RowValues row;

    listing.startPage();
    listing.write(
        R"~(/, " TOTAL MAXIMUM CONCENTRATIONS (", 2A4, ") FOR ", I5, " (", I2, "-HOUR) AVERAGING PERIOD(S)", /)~"_layout,
        cards.units1, cards.units2, work.blockCount, cards.blockRecords);
    listing.reserveLines(3);
    static constexpr common::CompiledLayout receptorRow = R"~("  RECEP +", 8(2X, I3, 3X, "+"))~"_layout;
    static constexpr common::CompiledLayout ruler = R"~(" -------+", 8(2A4, A1))~"_layout;
    static constexpr common::CompiledLayout highestRow = R"~("   CONC !", 8(F8.3, "!"))~"_layout;
    static constexpr common::CompiledLayout dayHourRow = R"~(" DAY/HR !", 8(I4, 2X, I2, "!"), /)~"_layout;
    for (std::int32_t first = 1; first <= nr; first += groupWidth) {
        const std::int32_t last = std::min(first + groupWidth - 1, nr);
        // Keeps the rows of one group together on a page.
        listing.reserveLines(5);
        row.clear();
        for (std::int32_t r = first; r <= last; ++r) row.add(r);
        listing.write(receptorRow, row.span());
        row.clear();
        for (std::int32_t r = first; r <= last; ++r) row.add("----").add("----").add("+");
        listing.write(ruler, row.span());
        row.clear();
        for (std::int32_t r = first; r <= last; ++r) row.add(work.highest[static_cast<std::size_t>(r - 1)]);
        listing.write(highestRow, row.span());
        row.clear();
        for (std::int32_t r = first; r <= last; ++r) {
            const auto i = static_cast<std::size_t>(r - 1);
            // Added in pairs, in the order in which the layout takes them. A receptor whose
            // averages never rose above zero shows day 0 and hour 0.
            row.add(work.highestDay[i]).add(work.highestHour[i]);
        }
        listing.write(dayHourRow, row.span());
    }

    listing.startPage();
    row.clear();
    row.add(cards.blockRecords).add(cards.threshold).add(cards.units1).add(cards.units2);
    row.add(saturatedProduct(work.blockCount, cards.blockRecords));
    // These pieces form the ruler at the end of the heading layout, so they must follow the five
    // heading values in the same row. With fewer than eight receptors the ruler is shortened to
    // match.
    for (std::int32_t k = 0; k < std::min(groupWidth, nr); ++k) row.add("----").add("----").add("+");
    listing.write(R"~(/, 7X, "NUMBER OF ", I2, "-HOUR AVERAGES ABOVE ", F10.4, 1X, 2A4, " FOR ", I5, " HOURS", /, /, " RECEPTORS:", /, " -------+", 8(2A4, A1))~"_layout,
                  row.span());
    listing.reserveLines(5);
    static constexpr common::CompiledLayout countRow = R"~(1X, I3, "-", I3, "!", 8(3X, I3, 2X, "!"))~"_layout;
    static constexpr common::CompiledLayout countRuler = R"~(" -------!", 8(2A4, A1))~"_layout;
    for (std::int32_t first = 1; first <= nr; first += groupWidth) {
        const std::int32_t last = std::min(first + groupWidth - 1, nr);
        listing.reserveLines(2);
        row.clear();
        // The row label is the range of receptor numbers, such as 9-16, and precedes the counts.
        row.add(first).add(last);
        for (std::int32_t r = first; r <= last; ++r) row.add(work.exceedances[static_cast<std::size_t>(r - 1)]);
        listing.write(countRow, row.span());
        row.clear();
        for (std::int32_t r = first; r <= last; ++r) row.add("----").add("----").add("!");
        listing.write(countRuler, row.span());
    }
    listing.startPage();
}

}  // namespace

void runPeak(common::Program& run) {
    common::Listing& listing = run.listing();
    const PeakCards cards = readCards(run);
    // Must come from the combined hours returned by readCards, not from the HOURIN field alone.
    const bool allHours = cards.hoursIn <= 0.0f;
    const std::int32_t nhr = cards.blockRecords;
    const std::int32_t nr = cards.receptors;
    const auto receptors = static_cast<std::size_t>(nr);
    const float divisor = static_cast<float>(nhr);
    const float scale = cards.scale;
    // Allocated on the heap because the hold table alone has 23 rows of maxReceptors values.
    auto work = std::make_unique<PeakWork>();
    PeakWork& w = *work;
    listing.startPage();

    // Positions 1 to NHR - 1 of a block are kept in the hold table, the last
    // in the current record; each value is scaled, divided by NHR and added
    // to the block average in the order of the positions.
    auto add = [&w, nhr, scale, divisor](std::int32_t h, const common::ConcentrationHeader& header,
                                         std::span<const float> values) {
        const auto p = static_cast<std::size_t>(h - 1);
        // The weather is kept for each position, the last one included, although the values of the
        // last go to current.
        w.weather[p] = header;
        float* kept = h < nhr ? w.hold[p].data() : w.current.data();
        float* average = w.average.data();
        const float* value = values.data();
        for (std::size_t r = 0; r < values.size(); ++r) {
            kept[r] = value[r] * scale;
            // Dividing each value before adding means the average is complete once the last
            // position has been added; no later step divides again.
            average[r] = average[r] + kept[r] / divisor;
        }
    };
    BlockReader blocks(run.files(), nhr, nr);
    while (true) {
        // Tested before a block is read, so a block that starts within the limit is analysed
        // whole. With a limit of 60 hours and blocks of 24 hours, the counter passes 24 and 48 and
        // the run ends at 72.
        if (!allHours && work->hourCounter >= cards.hoursIn) break;
        // The callback only adds to the averages, so the previous block must be cleared first.
        std::fill_n(work->average.begin(), receptors, 0.0f);
        if (!blocks.readBlock(add)) {
            // A file without a single record is fatal. Once records have been read, the end of the
            // file just ends the analysis, with a warning if a number of hours was asked for.
            if (!blocks.anyRecord())
                common::stopWithMessage(listing, common::atFileEnd(analysedFile, 0),
                                         R"~(2X, "UNEXPECTED END OF FILE.")~"_layout);
            if (!allHours) warnFileEndsEarly(run, "PEAK", cards.hoursIn, work->hourCounter, blocks);
            break;
        }

        countUp(work->blockCount);
        work->hourCounter += blockHours(nhr, cards.hoursPerRecord);
        const float lastHour = work->hourCounter;
        // A block is dated by its last hour, counted from 1. Subtracting 1 keeps hour 24 in its
        // own day: 24 gives day 1 hour 24, and 25 gives day 2 hour 1.
        const std::int32_t day = plusOne(common::truncateToInteger((lastHour - 1.0f) / 24.0f));
        const std::int32_t hour = common::truncateToInteger(std::fmod(lastHour - 1.0f, 24.0f)) + 1;

        for (std::size_t r = 0; r < receptors; ++r) {
            const float average = work->average[r];
            // The strict comparison keeps the earliest block when a later one has an equal
            // average.
            if (work->highest[r] < average) {
                work->highest[r] = average;
                work->highestDay[r] = day;
                work->highestHour[r] = hour;
            }
            // An average equal to the threshold counts as an exceedance.
            if (average >= cards.threshold) {
                countUp(work->exceedances[r]);
                listExceedance(listing, cards, *work, static_cast<std::int32_t>(r + 1), day, hour);
            }
        }
    }
    listSummary(listing, cards, *work);
}

}  // namespace post
