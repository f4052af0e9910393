/*
 * Computes, for each receptor, the mean of the last NHRS records and writes one averaged record
 * for each input record from number NHRS on. The card sets the window length and the receptor
 * count, and both are checked before they index or size anything. The first NHRS - 1 records prime
 * a ring of slots and the running sums; after that each new record takes the place of the oldest
 * one, so a step costs the same whatever the window length.
 */
#include "post/average.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "common/concentration_record.hpp"
#include "common/input_error.hpp"
#include "post/concentration_files.hpp"
#include "post/counting.hpp"

namespace post {

namespace {

constexpr std::int32_t maxWindow = 24;

struct AverageWork {
    // window[s][r]: the value of receptor r + 1 held in slot s + 1.
    std::array<std::array<float, maxReceptors>, maxWindow> window{};
    std::array<float, maxReceptors> sums{};
    std::array<float, maxReceptors> averages{};
    common::ConcentrationHeader header{};
    std::array<float, maxReceptors> record{};
    std::int32_t written = 0;
};

}  // namespace

void runAverage(common::Program& run) {
    common::Listing& listing = run.listing();
    listing.write(R"~(/, /, "   AVERAGE", /, /, /)~"_layout);
    auto work = std::make_unique<AverageWork>();

    static constexpr auto cardLayout = R"~(2I5)~"_layout;
    common::TextInput& deck = run.deck();
    const common::ReadResult card = deck.read(cardLayout);
    if (!card.ok())
        common::stopWithMessage(listing, common::atFailedRead(deck, card, cardLayout),
                                 R"~(/, "   ILLEGAL CARD FORMAT FOR DATA.")~"_layout);
    const common::InputError cardAt = common::atLastCard(deck);
    const std::int32_t hours = card.integer(0);  // NHRS
    const std::int32_t nr = card.integer(1);
    listing.write(R"~(10X, "# OF HOURS = ", I5, ", # OF RECEPTORS = ", I5)~"_layout, hours, nr);
    // A count of 1 gets this message and still runs, with a window of one record; 0 or less goes
    // on to the range message and stops.
    if (hours <= 1) listing.write(R"~(/, "   NUMBER OF HOURS TOO SMALL.")~"_layout);
    // The window holds 1 to 24 records of 1 to 400 receptors.
    if (hours < 1 || hours > maxWindow)
        common::stopWithMessage(listing, common::withField(cardAt, cardLayout, 0),
                                 R"~(/, "   NUMBER OF HOURS OUT OF RANGE (1-24).")~"_layout);
    if (nr < 1 || nr > maxReceptors)
        common::stopWithMessage(listing, common::withField(cardAt, cardLayout, 1),
                                 R"~(/, "   NUMBER OF RECEPTORS OUT OF RANGE (1-400).")~"_layout);
    const auto receptors = static_cast<std::size_t>(nr);
    const float divisor = static_cast<float>(hours);

    // Slot 1 stays empty; records 1 to NHRS - 1 fill slots 2 to NHRS.
    for (std::int32_t k = 1; k <= hours - 1; ++k) {
        std::array<float, maxReceptors>& slot = work->window[static_cast<std::size_t>(k)];
        // The end of the file is fatal here because not even one window could be filled; k - 1
        // records had been read by then.
        if (!readRecord(run.files(), analysedFile, work->header, std::span(slot).first(receptors)))
            common::stopWithMessage(listing, common::atFileEnd(analysedFile, k - 1),
                                     R"~(/, "   UNEXPECTED END OF FILE.")~"_layout);
        for (std::size_t r = 0; r < receptors; ++r) work->sums[r] = work->sums[r] + slot[r];
    }

    // Slot index 0 still holds zeros, so the first pass takes nothing off the sums and completes
    // the first window. With NHRS = 3, records 1 and 2 are in indexes 1 and 2, record 3 goes to 0,
    // and record 4 replaces record 1 in index 1.
    std::size_t slotIndex = 0;
    while (true) {
        if (!readRecord(run.files(), analysedFile, work->header, std::span(work->record).first(receptors))) break;
        // The leaving value is taken off the sum and the entering one added.
        float* slot = work->window[slotIndex].data();
        float* sum = work->sums.data();
        float* average = work->averages.data();
        const float* value = work->record.data();
        for (std::size_t r = 0; r < receptors; ++r) {
            sum[r] = sum[r] - slot[r] + value[r];
            average[r] = sum[r] / divisor;
            // Overwritten only after the sum has used the old value.
            slot[r] = value[r];
        }
        // The header is that of the newest record, the one that ends the window.
        writeRecord(run.files(), averagesFile, work->header, std::span(work->averages).first(receptors));
        countUp(work->written);
        slotIndex = slotIndex + 1 == static_cast<std::size_t>(hours) ? 0 : slotIndex + 1;
    }
    listing.write(R"~(/, 10X, I5, " RECORDS UPDATED")~"_layout, work->written);
    listing.startPage();
}

}  // namespace post
