#include "model/hourly_loop.hpp"

#include <array>
#include <string>

#include "common/input_error.hpp"
#include "model/case_listing.hpp"
#include "model/concentration_file.hpp"
#include "model/evaluation.hpp"
#include "model/hourly.hpp"
#include "model/run_summary.hpp"

namespace model {

namespace {

// Each fatal error writes its messages and stops the program with the
// record and field at fault (`at`), the first message as its text.
[[noreturn]] void meteorologicalFormatError(records::Listing& listing, const HourStamp& lastGood,
                                            records::InputError at) {
    at.message = records::writeMessage(
        listing, R"~("   FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD ", "HOUR WAS ", I2, 1X, I3, 1X, I2)~"_layout,
        lastGood.year, lastGood.day, lastGood.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "FORMAT ERROR IN INPUT DATA.")~"_layout);
    records::stopProgram(std::move(at));
}

[[noreturn]] void emissionsFormatError(records::Listing& listing, const HourStamp& lastGood, records::InputError at) {
    at.message = records::writeMessage(
        listing, R"~("   FORMAT ERROR IN EMISSIONS DATA.  LAST GOOD ", "HOUR WAS ", I2, 1X, I3, 1X, I2)~"_layout,
        lastGood.year, lastGood.day, lastGood.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "FORMAT ERROR IN INPUT DATA.")~"_layout);
    records::stopProgram(std::move(at));
}

[[noreturn]] void timeDisagreement(records::Listing& listing, const HourStamp& met, const HourStamp& emissions,
                                   records::InputError at) {
    at.message = records::writeMessage(
        listing,
        R"~("   HOUR OF METEOROLOGICAL DATA (", I2, 1X, I3, 1X, I2, ") DOES NOT AGREE WITH HOUR OF EMISSIONS DATA (", I2, 1X, I3, 1X, I2, ")")~"_layout,
        met.year, met.day, met.hour, emissions.year, emissions.day, emissions.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "TIME DISAGREEMENT BETWEEN METEOROLOGICAL AND EMISSIONS DATA.")~"_layout);
    records::stopProgram(std::move(at));
}

// A missing required value whose previous good value came from the EXECUTE
// data card and is itself out of range: nothing valid can be used.
[[noreturn]] void noValidValue(records::Listing& listing, const char* name, const HourStamp& stamp,
                               records::InputError at) {
    at.message = records::writeMessage(
        listing,
        R"~("   NO VALID VALUE OF ", A, " FOR YEAR, DAY, HOUR ", I2, 1X, I3, 1X, I2, "; THE EXECUTE DATA CARD VALUE IS OUT OF RANGE.")~"_layout,
        std::string(name), stamp.year, stamp.day, stamp.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "MISSING DATA WITHOUT A VALID PREVIOUS VALUE.")~"_layout);
    records::stopProgram(std::move(at));
}

void writeMissingDataExplanation(records::Listing& listing) {
    listing.write(
        R"~(/, " THE CODE FOR MISSING DATA IS PRESENTED AS FOLLOWS:", /, "   A ""1"" IS INCLUDED IF WIND DIRECTION IS MISSING,", /, "   A ""2"" IS INCLUDED IF WIND SPEED IS MISSING,", /, "   A ""3"" IS INCLUDED IF MIXING HEIGHT IS MISSING,", /, "   A ""4"" IS INCLUDED IF STABILITY CLASS IS MISSING,", /, "   A ""5"" IS INCLUDED IF AMBIENT TEMPERATURE IS MISSING.", /, "   IF THERE IS MISSING DATA FOR ANY OF THESE PARAMETERS, THE ", "PREVIOUS GOOD VALUE IS USED.", /, "   IF THERE IS MISSING DATA", " FOR OPTIONAL PARAMETERS, THE DEFAULT VALUE (OBTAINED FROM ", "THE STABILITY CLASS) IS USED.", /, /)~"_layout);
}

struct OptionalFlags {
    std::array<std::string, 7> flag;
    bool anyUnused = false;
};

OptionalFlags optionalFlags(const ModelParameters& p) {
    OptionalFlags flags;
    const std::array<bool, 7> used{p.hourlyTurbulenceY == 1, p.hourlyTurbulenceZ == 1, p.hourlyVptgForRise == 1,
                                   p.hourlyVptgForHcrit == 1, p.directionShear == 1,
                                   p.hourlyProfileExponent == 1, needsLevelTwo(p.dilutionWindOption)};
    for (std::size_t i = 0; i < flags.flag.size(); ++i) {
        flags.flag[i].assign(1, used[i] ? ' ' : '*');
        if (!used[i]) flags.anyUnused = true;
    }
    return flags;
}

void writeCaseHourBlock(records::Listing& listing, std::int32_t caseHour, const HourStamp& stamp,
                        const HourlyWeather& w, const OptionalFlags& flags) {
    listing.write(R"~(/, /, 1X, 130("-"), /)~"_layout);
    listing.write(
        R"~("  CASE-HOUR # ", I4, 10X, "YEAR, DAY, HOUR: ", I2, 1X, I3, 1X, I2, /, 2X, "             WIND     MIXING               AIR    ", "  TURB.     TURB.     VPTG,      VPTG,    DELTA   ", "   WSPD      WIND", /, 2X, "   WIND    SPEED #1   HEIGHT   STABILITY   TEMP   ", "INTENSITY INTENSITY   PLUME      HCRIT    THETA   ", " PROFILE   SPEED #2", /, 2X, "DIRECTION  (M/SEC)      (M)      CLASS     (K)    ", "   (Y)       (Z)     (DEG K/M) (DEG K/M) (DEG/M)  ", " EXPONENT   (M/SEC)", /, /, 5X, F4.0, 5X, F5.2, 5X, F5.0, 8X, I1, 6X, F6.2, 4X, 6(F6.4, A1, 3X), F5.2, A1)~"_layout,
        caseHour, stamp.year, stamp.day, stamp.hour, w.windDirection, w.windSpeed1, w.mixingHeight, w.stabilityClass,
        w.airTemperature, w.turbulenceIntensityY, flags.flag[0], w.turbulenceIntensityZ, flags.flag[1], w.vptgPlume,
        flags.flag[2], w.vptgHcrit, flags.flag[3], w.deltaTheta, flags.flag[4], w.wspdExponent, flags.flag[5],
        w.windSpeed2, flags.flag[6]);
    if (flags.anyUnused)
        listing.write(R"~(/, " * FLAGGED VALUES REPRESENT OPTIONAL METEOROLOGICAL ", "INPUT NOT USED IN THIS RUN")~"_layout);
}

// The sequence warning and the missing data code of a case-hour, the
// records before its case-hour block.
void writeHourNotes(records::Listing& listing, const HourInput& hour) {
    const HourStamp& stamp = hour.stamp;
    if (hour.sequenceInterrupted)
        listing.write(R"~(10X, "WARNING:  HOURLY SEQUENCE OF INPUT DATA HAS BEEN ", "INTERRUPTED AT THE FOLLOWING YEAR/DAY/HOUR: ", I2, 1X, I3, 1X, I2)~"_layout,
                      stamp.year, stamp.day, stamp.hour);
    if (hour.missingDataCode != 0)
        listing.write(R"~("  MISSING DATA CODE FOR YEAR, DAY, HOUR ", I2, 1X, I3, 1X, I2, " IS ", I5)~"_layout,
                      stamp.year, stamp.day, stamp.hour, hour.missingDataCode);
}

// The messages of a fatal error found in reading or resolving a case-hour,
// written in the hour's place; the program stops.
[[noreturn]] void stopOnInputError(records::Listing& listing, const HourInput& hour) {
    const HourInputError& error = hour.error;
    switch (error.kind) {
        case HourInputError::Kind::meteorologicalFormat: meteorologicalFormatError(listing, error.lastGood, error.at);
        case HourInputError::Kind::emissionsFormat: emissionsFormatError(listing, error.lastGood, error.at);
        case HourInputError::Kind::timeDisagreement:
            timeDisagreement(listing, hour.stamp, error.emissionsStamp, error.at);
        case HourInputError::Kind::noValidValue: noValidValue(listing, error.field, hour.stamp, error.at);
        case HourInputError::Kind::none: break;
    }
    records::stopProgram();
}

// The writers of the case-hours' records, taking the hours in order: the
// hour's listing records from its input and its result, then its
// concentration record.  An hour that ended in an input error gets its
// notes and the error's messages, and the program stops.
class HourWriter {
public:
    explicit HourWriter(ModelRun& run)
        : listing_(run.listing()),
          file_(run.files()),
          flags_(optionalFlags(run.parameters)),
          detailed_(run.parameters.detailedPrint == 1),
          receptorCount_(run.receptors.receptorCount),
          summary_(run.summary),
          receptors_(run.receptors) {}

    void write(const HourInput& hour, const HourResult& result) {
        writeHourNotes(listing_, hour);
        if (hour.error.kind != HourInputError::Kind::none) stopOnInputError(listing_, hour);
        if (detailed_) {
            writeCaseHourBlock(listing_, hour.caseHour, hour.stamp, hour.weather, flags_);
            writeCaseListing(listing_, result);
        }
        file_.writeConcentrationRecord(hour.weather, result.chi, receptorCount_);
        if (summary_ != nullptr) summary_->hourWritten(hour, result, receptors_);
    }

private:
    records::Listing& listing_;
    ConcentrationFileWriter file_;
    OptionalFlags flags_;
    bool detailed_;
    std::int32_t receptorCount_;
    ModelSummary* summary_;
    const ReceptorSet& receptors_;
};

// The order in which the loop evaluates the hours.  The benchmark builds the
// model once more with KOBU_ONE_BY_ONE_ORDER defined (kobu-one-by-one), to
// count the math calls of the one-by-one order.
#ifdef KOBU_ONE_BY_ONE_ORDER
constexpr EvaluationOrder loopOrder = EvaluationOrder::oneByOne;
#else
constexpr EvaluationOrder loopOrder = EvaluationOrder::shared;
#endif

}  // namespace

void runHourlyLoop(ModelRun& run) {
    records::Listing& listing = run.listing();
    const ModelParameters& p = run.parameters;

    listing.startPage();
    static constexpr auto executeCard = R"~(8X, 12F6.0)~"_layout;
    const records::ReadResult card = run.deck().read(executeCard);
    if (!card.ok()) meteorologicalFormatError(listing, HourStamp{}, records::atFailedRead(run.deck(), card, executeCard));
    if (run.summary != nullptr) run.summary->startExecute(p);
    HourReader reader(run.files(), p, run.stacks, convertWeather(card, 0, p));
    writeMissingDataExplanation(listing);
    HourWriter writer(run);

    // One case-hour after another, in three steps that share nothing but
    // the hour's input and result: reading and resolving the hour (in
    // order), evaluating it (which depends on nothing but the hour and the
    // run-wide state), and writing its records (in order).
    const ModelSite site{p, run.stacks, run.receptors, run.terrain};
    HourWorker worker;
    HourInput hour;
    HourResult result;
    while (true) {
        const HourReader::Outcome outcome = reader.next(hour);
        if (outcome == HourReader::Outcome::endOfData) return;
        if (run.summary != nullptr) run.summary->hourRead(hour);
        if (outcome == HourReader::Outcome::hour) evaluateHour(hour, site, worker, result, loopOrder);
        writer.write(hour, result);
    }
}

}  // namespace model
