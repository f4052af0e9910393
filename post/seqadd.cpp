/*
 * Adds records from one to five concentration files, each multiplied by its own factor, and writes
 * one summed record for each set read. The deck supplies the file and receptor counts first and
 * then one factor per file, so the counts must be checked before the factors are read. The main
 * loop takes one record from each file in turn, and the first file to end finishes the command.
 */
#include "post/seqadd.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "common/concentration_record.hpp"
#include "common/input_error.hpp"
#include "post/concentration_files.hpp"
#include "post/counting.hpp"
#include "post/row_values.hpp"

namespace post {

namespace {

constexpr std::int32_t maxInputFiles = 5;

struct SeqaddWork {
    std::array<float, maxInputFiles> factors{};
    std::array<float, maxReceptors> sums{};
    common::ConcentrationHeader header{};
    std::array<float, maxReceptors> record{};
    std::int32_t hoursSummed = 0;
};

// The message, the fatal line, and the stop with `at` at fault.
[[noreturn]] void fail(common::Listing& listing, common::InputError at, common::LayoutFor<> message) {
    // The text written to the listing is also stored in the error, so both report the same
    // message.
    at.message = common::writeMessage(listing, message);
    listing.write(R"~(1X, "   *** FATAL ERROR ***")~"_layout);
    common::stopProgram(std::move(at));
}

// Where a free-format read failed: its record, or the end of the deck.
common::InputError atFailedRead(const common::TextInput& deck) {
    // If no failed record is on hand, the last card read serves as the position.
    return deck.lastFailure().value_or(common::atLastCard(deck));
}

}  // namespace

void runSeqadd(common::Program& run) {
    common::Listing& listing = run.listing();
    auto work = std::make_unique<SeqaddWork>();

    static constexpr std::array<common::FreeItem, 2> counts{common::FreeItem::integer, common::FreeItem::integer};
    common::TextInput& deck = run.deck();
    const common::ReadResult sizes = deck.readFree(counts);
    if (!sizes.ok())
        fail(listing, atFailedRead(deck), R"~(/, "   FORMAT ERROR IN READING NUMBER OF FILES, RECEPTORS.")~"_layout);
    const std::int32_t nf = sizes.integer(0);
    const std::int32_t nr = sizes.integer(1);
    // Checked before the factors are read, because the file count sets how many are requested from
    // a list of only five items.
    if (nf < 1 || nf > maxInputFiles)
        fail(listing, common::atFreeValue(deck, sizes, 0), R"~(/, "   # OF INPUT FILES NOT BETWEEN 1 AND 5.")~"_layout);
    if (nr < 1 || nr > maxReceptors)
        fail(listing, common::atFreeValue(deck, sizes, 1), R"~(/, "   # OF RECEPTORS NOT BETWEEN 1 AND 400.")~"_layout);

    static constexpr std::array<common::FreeItem, maxInputFiles> reals{
        common::FreeItem::real, common::FreeItem::real, common::FreeItem::real, common::FreeItem::real,
        common::FreeItem::real};
    const common::ReadResult factors = deck.readFree(std::span(reals.data(), static_cast<std::size_t>(nf)));
    if (!factors.ok()) fail(listing, atFailedRead(deck), R"~(/, "   FORMAT ERROR IN READING SCALE FACTORS.")~"_layout);

    listing.write(R"~(/, /, "   SEQADD", /, /, /)~"_layout);
    RowValues row;
    for (std::int32_t i = 1; i <= nf; ++i) {
        const float factor = factors.real(static_cast<std::size_t>(i - 1));
        work->factors[static_cast<std::size_t>(i - 1)] = factor;
        // File number and factor go in as pairs, and the layout is used again for each pair.
        row.add(i).add(factor);
    }
    listing.write(R"~(/, /, (5X, "FILE # ", I1, ":  SCALE FACTOR = ", F12.6))~"_layout, row.span());

    const auto receptors = static_cast<std::size_t>(nr);
    while (true) {
        std::fill_n(work->sums.begin(), receptors, 0.0f);
        for (std::int32_t i = 1; i <= nf; ++i) {
            // Input file i has the number sumsFile + i. If a file ends partway through a set, the
            // sum begun for that set is dropped: files of 24 and 20 records give 20 summed
            // records.
            if (!readRecord(run.files(), sumsFile + i, work->header, std::span(work->record).first(receptors))) {
                listing.write(R"~(/, /, 10X, I5, " HOURS SUMMED")~"_layout, work->hoursSummed);
                listing.startPage();
                return;
            }
            const float factor = work->factors[static_cast<std::size_t>(i - 1)];
            const float* value = work->record.data();
            float* sum = work->sums.data();
            // With factors 1 and 0.5, values of 10 and 4 give 12.
            for (std::size_t r = 0; r < receptors; ++r) sum[r] = sum[r] + factor * value[r];
        }
        // The header is that of the record just read from the last file.
        writeRecord(run.files(), sumsFile, work->header, std::span(work->sums).first(receptors));
        // Counted after the write, one for each summed record, so an unfinished set is not
        // included.
        countUp(work->hoursSummed);
    }
}

}  // namespace post
