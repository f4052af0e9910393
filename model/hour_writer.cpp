/*
 * Writes each case-hour's records to the listing and the concentration file, and ends the program
 * with its messages when the reading of an hour failed. Control enters through write for an
 * evaluated hour and through stop for a failed one; both print the hour's notes first, so that a
 * warning comes before whatever it concerns. The optional flags, the detail switch and the
 * receptor count are taken from the run once, at construction, as they hold for the whole run. The
 * caller must pass the hours in case-hour order, because nothing here sorts or holds them back.
 */
#include "model/hour_writer.hpp"

#include <string>
#include <utility>

#include "common/input_error.hpp"
#include "model/case_listing.hpp"
#include "model/run_summary.hpp"

namespace model {

// `at` comes by value, so the message can be stored in it before it is moved into stopProgram,
// while the caller's error stays unchanged.
[[noreturn]] void meteorologicalFormatError(common::Listing& listing, const HourStamp& lastGood,
                                            common::InputError at) {
    at.message = common::writeMessage(
        listing, R"~("   FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD ", "HOUR WAS ", I2, 1X, I3, 1X, I2)~"_layout,
        lastGood.year, lastGood.day, lastGood.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "FORMAT ERROR IN INPUT DATA.")~"_layout);
    common::stopProgram(std::move(at));
}

// The digits 1 to 5 are also the positions in the five-digit code that substituteMissingValues
// adds up: 10000, 2000, 300, 40 and 5. A required value that was present leaves a 0 in its place.
void writeMissingDataExplanation(common::Listing& listing) {
    listing.write(
        R"~(/, " THE CODE FOR MISSING DATA IS PRESENTED AS FOLLOWS:", /, "   A ""1"" IS INCLUDED IF WIND DIRECTION IS MISSING,", /, "   A ""2"" IS INCLUDED IF WIND SPEED IS MISSING,", /, "   A ""3"" IS INCLUDED IF MIXING HEIGHT IS MISSING,", /, "   A ""4"" IS INCLUDED IF STABILITY CLASS IS MISSING,", /, "   A ""5"" IS INCLUDED IF AMBIENT TEMPERATURE IS MISSING.", /, "   IF THERE IS MISSING DATA FOR ANY OF THESE PARAMETERS, THE ", "PREVIOUS GOOD VALUE IS USED.", /, "   IF THERE IS MISSING DATA", " FOR OPTIONAL PARAMETERS, THE DEFAULT VALUE (OBTAINED FROM ", "THE STABILITY CLASS) IS USED.", /, /)~"_layout);
}

namespace {

// The other fatal errors of the hourly input, as meteorologicalFormatError:
// each writes its messages and stops the program with the record and field
// at fault (`at`), the first message as its text.
[[noreturn]] void emissionsFormatError(common::Listing& listing, const HourStamp& lastGood, common::InputError at) {
    // The stamp quoted is that of the last completed hour, since a record that fails conversion
    // gives no stamp of its own. It is the hour before even when earlier stacks of the current
    // hour were read.
    at.message = common::writeMessage(
        listing, R"~("   FORMAT ERROR IN EMISSIONS DATA.  LAST GOOD ", "HOUR WAS ", I2, 1X, I3, 1X, I2)~"_layout,
        lastGood.year, lastGood.day, lastGood.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "FORMAT ERROR IN INPUT DATA.")~"_layout);
    common::stopProgram(std::move(at));
}

// Prints both stamps side by side as year, day and hour, the meteorological one first; the
// emissions stamp is the one read for the first stack that disagreed.
[[noreturn]] void timeDisagreement(common::Listing& listing, const HourStamp& met, const HourStamp& emissions,
                                   common::InputError at) {
    at.message = common::writeMessage(
        listing,
        R"~("   HOUR OF METEOROLOGICAL DATA (", I2, 1X, I3, 1X, I2, ") DOES NOT AGREE WITH HOUR OF EMISSIONS DATA (", I2, 1X, I3, 1X, I2, ")")~"_layout,
        met.year, met.day, met.hour, emissions.year, emissions.day, emissions.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "TIME DISAGREEMENT BETWEEN METEOROLOGICAL AND EMISSIONS DATA.")~"_layout);
    common::stopProgram(std::move(at));
}

// A missing required value whose previous good value came from the EXECUTE
// data card and is itself out of range: nothing valid can be used.
[[noreturn]] void noValidValue(common::Listing& listing, const char* name, const HourStamp& stamp,
                               common::InputError at) {
    // `name` must not be null, because a std::string is built from it for the A field. `stamp` is
    // the failing hour itself here, not the last good one, as its record was read without error.
    at.message = common::writeMessage(
        listing,
        R"~("   NO VALID VALUE OF ", A, " FOR YEAR, DAY, HOUR ", I2, 1X, I3, 1X, I2, "; THE EXECUTE DATA CARD VALUE IS OUT OF RANGE.")~"_layout,
        std::string(name), stamp.year, stamp.day, stamp.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "MISSING DATA WITHOUT A VALID PREVIOUS VALUE.")~"_layout);
    common::stopProgram(std::move(at));
}

// The index ties three things together: optionalValuesUsed, these flags and the order of the
// values in the case-hour block. Reordering one of them alone would put the star beside the wrong
// value.
OptionalFlags optionalFlags(const ModelParameters& p) {
    OptionalFlags flags;
    const std::array<bool, 7> used = optionalValuesUsed(p);
    for (std::size_t i = 0; i < flags.flag.size(); ++i) {
        // Each flag is exactly one character, a blank where the value is used, so it fills its A1
        // field and the columns stay aligned.
        flags.flag[i].assign(1, used[i] ? ' ' : '*');
        if (!used[i]) flags.anyUnused = true;
    }
    return flags;
}

// The arguments must follow the layout one by one. The group 6(F6.4, A1, 3X) takes six value and
// flag pairs, from turbulence intensity y to the profile exponent, and the closing F5.2, A1 takes
// the second wind speed with the seventh flag.
void writeCaseHourBlock(common::Listing& listing, std::int32_t caseHour, const HourStamp& stamp,
                        const HourlyWeather& w, const OptionalFlags& flags) {
    listing.write(R"~(/, /, 1X, 130("-"), /)~"_layout);
    listing.write(
        R"~("  CASE-HOUR # ", I4, 10X, "YEAR, DAY, HOUR: ", I2, 1X, I3, 1X, I2, /, 2X, "             WIND     MIXING               AIR    ", "  TURB.     TURB.     VPTG,      VPTG,    DELTA   ", "   WSPD      WIND", /, 2X, "   WIND    SPEED #1   HEIGHT   STABILITY   TEMP   ", "INTENSITY INTENSITY   PLUME      HCRIT    THETA   ", " PROFILE   SPEED #2", /, 2X, "DIRECTION  (M/SEC)      (M)      CLASS     (K)    ", "   (Y)       (Z)     (DEG K/M) (DEG K/M) (DEG/M)  ", " EXPONENT   (M/SEC)", /, /, 5X, F4.0, 5X, F5.2, 5X, F5.0, 8X, I1, 6X, F6.2, 4X, 6(F6.4, A1, 3X), F5.2, A1)~"_layout,
        caseHour, stamp.year, stamp.day, stamp.hour, w.windDirection, w.windSpeed1, w.mixingHeight, w.stabilityClass,
        w.airTemperature, w.turbulenceIntensityY, flags.flag[0], w.turbulenceIntensityZ, flags.flag[1], w.vptgPlume,
        flags.flag[2], w.vptgHcrit, flags.flag[3], w.deltaTheta, flags.flag[4], w.wspdExponent, flags.flag[5],
        w.windSpeed2, flags.flag[6]);
    // The footnote explains the star, so it is left out when no flag carries one.
    if (flags.anyUnused)
        listing.write(R"~(/, " * FLAGGED VALUES REPRESENT OPTIONAL METEOROLOGICAL ", "INPUT NOT USED IN THIS RUN")~"_layout);
}

// The sequence warning and the missing data code of a case-hour, the
// records before its case-hour block.
void writeHourNotes(common::Listing& listing, const HourInput& hour) {
    const HourStamp& stamp = hour.stamp;
    if (hour.sequenceInterrupted)
        listing.write(R"~(10X, "WARNING:  HOURLY SEQUENCE OF INPUT DATA HAS BEEN ", "INTERRUPTED AT THE FOLLOWING YEAR/DAY/HOUR: ", I2, 1X, I3, 1X, I2)~"_layout,
                      stamp.year, stamp.day, stamp.hour);
    // With wind direction and stability class missing the code is 10000 + 40, printed as 10040.
    // Replaced optional values do not show here, because they add nothing to the code.
    if (hour.missingDataCode != 0)
        listing.write(R"~("  MISSING DATA CODE FOR YEAR, DAY, HOUR ", I2, 1X, I3, 1X, I2, " IS ", I5)~"_layout,
                      stamp.year, stamp.day, stamp.hour, hour.missingDataCode);
}

}  // namespace

// The cases need no break, since each calls a function that does not return. `hour` supplies the
// stamp for the two kinds found after the meteorological record was read; the two format errors
// use only the last good stamp.
void stopOnInputError(common::Listing& listing, const HourInput& hour, const HourInputError& error) {
    switch (error.kind) {
        case HourInputError::Kind::meteorologicalFormat: meteorologicalFormatError(listing, error.lastGood, error.at);
        case HourInputError::Kind::emissionsFormat: emissionsFormatError(listing, error.lastGood, error.at);
        case HourInputError::Kind::timeDisagreement:
            timeDisagreement(listing, hour.stamp, error.emissionsStamp, error.at);
        case HourInputError::Kind::noValidValue: noValidValue(listing, error.field, hour.stamp, error.at);
    }
    // Reached only if `kind` holds none of the listed values; it keeps the promise of [[noreturn]]
    // in that case too.
    common::stopProgram();
}

// The listing and the receptors are held by reference and the summary by pointer, so the run must
// outlive the writer. A null summary is allowed and switches the counting off.
HourWriter::HourWriter(ModelRun& run)
    : listing_(run.listing()),
      file_(run.files()),
      flags_(optionalFlags(run.site.parameters)),
      detailed_(run.site.parameters.detailedPrint == 1),
      receptorCount_(run.site.receptors.receptorCount),
      summary_(run.summary),
      receptors_(run.site.receptors) {}

void HourWriter::write(const HourInput& hour, const HourResult& result) {
    if (summary_ != nullptr) summary_->hourRead(hour);
    writeHourNotes(listing_, hour);
    if (detailed_) {
        writeCaseHourBlock(listing_, hour.caseHour, hour.stamp, hour.weather, flags_);
        writeCaseListing(listing_, result);
    }
    // Written for each hour whatever the print option; the detail switch governs only the listing.
    file_.writeConcentrationRecord(hour.weather, result.chi, receptorCount_);
    // Counted as written only after the listing and the concentration record, so an exception in
    // either leaves the hour read but not written.
    if (summary_ != nullptr) summary_->hourWritten(hour, result, receptors_);
}

// The summary is told first, because stopOnInputError does not return. The notes may still hold a
// sequence warning, but no missing data code: the reader sets the code to 0 and stores a new one
// only after a complete substitution.
void HourWriter::stop(const HourInput& hour, const HourInputError& error) {
    if (summary_ != nullptr) {
        summary_->hourRead(hour);
        summary_->stoppedByInputError();
    }
    writeHourNotes(listing_, hour);
    stopOnInputError(listing_, hour, error);
}

}  // namespace model
