/*
 * Fills the run's stack set from the deck and prints it. readStacks takes the source card in user
 * units, then one card per stack, and only after the last card converts the source position with
 * the scales in run.site.parameters, so those must be set beforehand. An unconvertible card or one
 * stack too many goes to a helper that does not return: it prints the message, keeps it in the
 * error and hands that to stopProgram. Stacks are stored in place as they are read, and stackCount
 * is set once the list has ended.
 */
#include "model/stacks_reader.hpp"

#include <cstddef>
#include <utility>

#include "common/errors.hpp"
#include "common/input_error.hpp"
#include "model/plausibility.hpp"

namespace model {

namespace {

constexpr auto sourceCardLayout = R"~(3F10.3, A4)~"_layout;
// Skipped columns (6X) take no field number: field 0 is the code name and fields 1 to 5 are the
// reals, as card.real(1) to card.real(5) rely on.
constexpr auto stackCardLayout = R"~(A4, 6X, 5F10.3)~"_layout;

[[noreturn]] void stacksReadError(common::Listing& listing, common::InputError error) {
    error.message = common::writeMessage(listing, R"~(/, /, " *** READ ERROR IN STACKS ***")~"_layout);
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "FORMAT ERROR IN STACKS SECTION.")~"_layout);
    common::stopProgram(std::move(error));
}

[[noreturn]] void tooManyStacks(common::Listing& listing, common::InputError error) {
    error.message = common::writeMessage(listing, R"~(/, /, "   THE NUMBER OF STACKS EXCEEDS THE MAXIMUM OF 35.")~"_layout);
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "ERROR IN NUMBER OF STACKS SPECIFIED.")~"_layout);
    common::stopProgram(std::move(error));
}

// Needs the source card besides the stack set because the position and base height are printed
// both as read and in metres.
void writeStackSet(common::Listing& listing, const StackSet& stacks, const SourceCard& source) {
    listing.write(R"~(/, /, 10X, "MODELED STACK PARAMETERS:", /, /, /)~"_layout);
    listing.write(
        R"~(10X, "X,Y COORDINATE OF ALL SOURCES (USER UNITS) IS (", F10.2, " , ", F10.2, " )  OR  (", F10.2, " , ", F10.2, ") METERS", /, 10X, "BASE HEIGHT OF ALL SOURCES ", "(USER UNITS) IS ", F10.3, " OR ", F10.3, " METERS", /, 10X, "POLLUTANT IS ", A4)~"_layout,
        source.x, source.y, stacks.sourceX, stacks.sourceY, source.baseHeight, stacks.baseElevation,
        stacks.pollutant);
    listing.write(
        R"~(/, /, /, 10X, "CODE NAME   STACK HT (M)   DIAMETER (M)   ", "EXIT VEL (M/SEC)  STACK TEMP (K)  EMISSION RATE (G/SEC)", /)~"_layout);
    for (std::int32_t i = 0; i < stacks.stackCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        listing.write(R"~(8X, I2, 3X, A4, 5X, F9.3, 7X, F7.3, 11X, F7.3, 10X, F8.3, 10X, F10.3)~"_layout, i + 1,
                      stacks.codeName[k], stacks.stackHeight[k], stacks.diameter[k], stacks.exitVelocity[k],
                      stacks.stackTemperature[k], stacks.emissionRate[k]);
    }
}

}  // namespace

void readStacks(ModelRun& run) {
    common::TextInput& deck = run.deck();
    StackSet& stacks = run.site.stacks;
    SourceCard& source = run.sourceCard;
    std::int32_t stored = 0;

    // A deck that ends before the source card keeps the source card last read.
    const common::ReadResult sourceCard = deck.read(sourceCardLayout);
    sourceCard.assign(0, source.x);
    sourceCard.assign(1, source.y);
    sourceCard.assign(2, source.baseHeight);
    sourceCard.assign(3, stacks.pollutant);
    if (sourceCard.conversionError())
        stacksReadError(run.listing(), common::atFailedRead(deck, sourceCard, sourceCardLayout));

    // If the deck ended at the source card no stack is read, but the section is still scaled and
    // printed, with zero stacks.
    if (sourceCard.ok()) {
        while (true) {
            const common::ReadResult card = deck.read(stackCardLayout);
            if (card.endOfFile()) break;
            if (card.conversionError()) stacksReadError(run.listing(), common::atFailedRead(deck, card, stackCardLayout));
            if (card.text(0) == "9999") break;
            // Tested after "9999", so 35 stacks followed by the end mark are accepted. A 36th
            // stack card stops the run before index 35, one past the arrays, is written.
            if (stored == maxStacks) tooManyStacks(run.listing(), common::atLastCard(deck));
            const auto k = static_cast<std::size_t>(stored);
            stacks.codeName[k] = card.text(0);
            stacks.stackHeight[k] = card.real(1);
            stacks.diameter[k] = card.real(2);
            stacks.exitVelocity[k] = card.real(3);
            stacks.stackTemperature[k] = card.real(4);
            stacks.emissionRate[k] = card.real(5);
            ++stored;
            // An implausible value only draws a warning; the stack is already stored and counted.
            for (const Implausible& problem :
                 implausibleStack(stacks.stackHeight[k], stacks.exitVelocity[k], stacks.stackTemperature[k]))
                run.program.warnAboutCard(problem.text, stackCardLayout, problem.value);
        }
    }

    const ModelParameters& p = run.site.parameters;
    stacks.sourceX = p.horizontalScale * source.x;
    stacks.sourceY = p.horizontalScale * source.y;
    stacks.baseElevation = p.verticalScale * source.baseHeight;
    // Entries at or beyond stackCount are not cleared and may hold stacks of an earlier, longer
    // section, so loops over the arrays must stop at this count.
    stacks.stackCount = stored;
    writeStackSet(run.listing(), stacks, source);
}

}  // namespace model
