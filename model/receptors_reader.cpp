/*
 * Reads receptor cards one at a time, scales them with the site's parameters, stores them in the
 * run's receptor set and prints each as a table row. The parameters and the stacks must already be
 * in the site, because the scales, the source position, the stack base and the stack heights are
 * taken from there. An implausible position or height only causes a warning, while an unreadable
 * card or one too many ends the program. Notes explaining the marks follow the table.
 */
#include "model/receptors_reader.hpp"

#include <cstddef>
#include <string>
#include <utility>

#include "common/errors.hpp"
#include "common/input_error.hpp"
#include "model/plausibility.hpp"

namespace model {

namespace {

// Value 0 is the four-letter field that may hold the end mark, values 1 to 3 are x, y and height
// in columns 11 to 40, and values 4 to 11 are the name in eight pieces of four characters.
constexpr auto receptorCardLayout = R"~(A4, 6X, 3F10.0, 8A4)~"_layout;

// The text that goes to the listing is also kept as the error's message, so both report the same
// words. The function must end in stopProgram, since readPoints goes on to use the card after this
// call.
[[noreturn]] void pointsReadError(common::Listing& listing, common::InputError error) {
    error.message = common::writeMessage(listing, R"~(/, /, " **** READ ERROR IN POINTS ****")~"_layout);
    listing.write(
        R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "A FORMAT ERROR IN THE POINTS SECTION.")~"_layout);
    common::stopProgram(std::move(error));
}

[[noreturn]] void tooManyPoints(common::Listing& listing, common::InputError error) {
    error.message = common::writeMessage(listing, R"~(/, /, "   THE NUMBER OF POINTS EXCEEDS THE MAXIMUM OF 400.")~"_layout);
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "A USER SPECIFICATION OF MORE TOO MANY RECEPTOR POINTS.")~"_layout);
    common::stopProgram(std::move(error));
}

void writeReceptorHeading(common::Listing& listing) {
    listing.write(
        R"~(/, /, 10X, "RECEPTOR POINT INFORMATION (ALL COORDINATES IN", " USER UNITS):", /, /, /, 10X, "RECEPTOR", 4X, "X-COORD", 4X, "Y-COORD", 4X, "HEIGHT", 5X, "NAME", /)~"_layout);
}

}  // namespace

void readPoints(ModelRun& run) {
    common::Listing& listing = run.listing();
    common::TextInput& deck = run.deck();
    const ModelParameters& p = run.site.parameters;
    const StackSet& stacks = run.site.stacks;
    ReceptorSet& receptors = run.site.receptors;
    // Only the count is reset. Array elements past the new count may still hold an earlier
    // section's receptors, so readers must stop at receptorCount.
    receptors.receptorCount = 0;
    bool belowBase = false;
    bool aboveStackTop = false;

    listing.startPage();
    writeReceptorHeading(listing);
    listing.reserveLines(10);

    while (true) {
        const common::ReadResult card = deck.read(receptorCardLayout);
        if (card.endOfFile()) break;
        if (card.conversionError()) pointsReadError(listing, common::atFailedRead(deck, card, receptorCardLayout));
        // The end mark is looked for after the conversion test, so the numeric fields of a "9999"
        // card must be readable as well.
        if (card.text(0) == "9999") break;
        // Tested after the end mark, so a full set followed by "9999" is accepted, and before r is
        // formed, so no element past the arrays is written.
        if (receptors.receptorCount == maxReceptors) tooManyPoints(listing, common::atLastCard(deck));
        const auto r = static_cast<std::size_t>(receptors.receptorCount);
        receptors.receptorCount += 1;
        const float x = card.real(1);
        const float y = card.real(2);
        const float height = card.real(3);
        receptors.receptorX[r] = p.horizontalScale * x;
        receptors.receptorY[r] = p.horizontalScale * y;
        receptors.receptorHeight[r] = p.verticalScale * height;
        if (const auto problem = implausibleReceptor(receptors.receptorX[r] - stacks.sourceX,
                                                     receptors.receptorY[r] - stacks.sourceY)) {
            // x and y together.
            common::InputError at = common::atLastCard(deck);
            // A4 and 6X take ten columns, so x starts in column 11, and the two ten-column numbers
            // make a field of 20.
            at.field = common::InputField{11, 20, "F10.0, F10.0"};
            at.message = *problem;
            run.program.diagnostics().warning(at);
        }
        if (const auto problem = implausibleReceptorHeight(receptors.receptorHeight[r], stacks.baseElevation))
            run.program.warnAboutCard(*problem, receptorCardLayout, 3);
        std::string& name = receptors.receptorName[r];
        name.clear();
        for (std::size_t k = 4; k < 12; ++k) name += card.text(k);

        const char* marker = "    ";
        // Stack heights count from the base but receptor heights do not, so the base is added
        // before comparing. With a base of 100 m and stacks of 80 and 50 m, a receptor at 160 m
        // passes the first top (180) but exceeds the second (150) and gets "**". The search ends
        // there, as one lower top is enough.
        for (std::int32_t i = 0; i < stacks.stackCount; ++i) {
            if (stacks.stackHeight[static_cast<std::size_t>(i)] + stacks.baseElevation <
                receptors.receptorHeight[r]) {
                marker = "**  ";
                aboveStackTop = true;
                break;
            }
            if (receptors.receptorHeight[r] < stacks.baseElevation) {
                marker = "*   ";
                belowBase = true;
            }
        }

        // The row shows x, y and height as typed on the card, while the marker was chosen from the
        // scaled height.
        listing.write(R"~(10X, I3, 7X, 2(F8.2, 3X), F8.2, A2, 1X, 8A4)~"_layout, receptors.receptorCount, x, y, height,
                      marker, card.text(4), card.text(5), card.text(6), card.text(7), card.text(8), card.text(9),
                      card.text(10), card.text(11));
        if (listing.reserveLines(1)) {
            writeReceptorHeading(listing);
            listing.reserveLines(10);
        }
    }

    // The flags gather over all cards, so each note is printed at most once, and only when its
    // mark was given.
    if (belowBase)
        listing.write(
            R"~(/, "  *  THIS RECEPTOR IS LOWER IN ELEVATION THAN THE ", "(COMMON) STACK BASE.", /, "     CAUTION SHOULD BE USED ", "IN INTERPRETATION OF CONCENTRATIONS FOR THIS RECEPTOR.")~"_layout);
    if (aboveStackTop)
        listing.write(
            R"~(/, "  ** THIS RECEPTOR IS HIGHER IN ELEVATION THAN THAT ", "OF THE LOWEST STACK TOP.", /, "     SPECIAL ALGORITHMS ", "CONCERNING PLUME IMPINGEMENT AND REFLECTION MAY INFLENCE ", "CONCENTRATIONS MODELED AT THIS RECEPTOR.")~"_layout);
}

}  // namespace model
