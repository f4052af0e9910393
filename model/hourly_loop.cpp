#include "model/hourly_loop.hpp"

#include <array>
#include <string>

#include "model/evaluation.hpp"
#include "model/hourly.hpp"

namespace model {

namespace {

constexpr int meteorologicalFile = 7;
constexpr int emissionsFile = 8;

[[noreturn]] void meteorologicalFormatError(records::Listing& listing, const HourStamp& lastGood) {
    listing.write(R"~("   FORMAT ERROR IN METEOROLOGICAL DATA.  LAST GOOD ", "HOUR WAS ", I2, 1X, I3, 1X, I2)~",
                  lastGood.year, lastGood.day, lastGood.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "FORMAT ERROR IN INPUT DATA.")~");
    records::stopProgram();
}

[[noreturn]] void emissionsFormatError(records::Listing& listing, const HourStamp& lastGood) {
    listing.write(R"~("   FORMAT ERROR IN EMISSIONS DATA.  LAST GOOD ", "HOUR WAS ", I2, 1X, I3, 1X, I2)~",
                  lastGood.year, lastGood.day, lastGood.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "FORMAT ERROR IN INPUT DATA.")~");
    records::stopProgram();
}

[[noreturn]] void timeDisagreement(records::Listing& listing, const HourStamp& met, const HourStamp& emissions) {
    listing.write(
        R"~("   HOUR OF METEOROLOGICAL DATA (", I2, 1X, I3, 1X, I2, ") DOES NOT AGREE WITH HOUR OF EMISSIONS DATA (", I2, 1X, I3, 1X, I2, ")")~",
        met.year, met.day, met.hour, emissions.year, emissions.day, emissions.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "TIME DISAGREEMENT BETWEEN METEOROLOGICAL AND EMISSIONS DATA.")~");
    records::stopProgram();
}

// A missing required value whose previous good value came from the EXECUTE
// data card and is itself out of range: nothing valid can be used.
[[noreturn]] void noValidValue(records::Listing& listing, const char* name, const HourStamp& stamp) {
    listing.write(R"~("   NO VALID VALUE OF ", A, " FOR YEAR, DAY, HOUR ", I2, 1X, I3, 1X, I2, "; THE EXECUTE DATA CARD VALUE IS OUT OF RANGE.")~",
                  std::string(name), stamp.year, stamp.day, stamp.hour);
    listing.write(R"~(" * FATAL ERROR *", /, /, " EXECUTION TERMINATED DUE TO ", "MISSING DATA WITHOUT A VALID PREVIOUS VALUE.")~");
    records::stopProgram();
}

void writeMissingDataExplanation(records::Listing& listing) {
    listing.write(
        R"~(/, " THE CODE FOR MISSING DATA IS PRESENTED AS FOLLOWS:", /, "   A ""1"" IS INCLUDED IF WIND DIRECTION IS MISSING,", /, "   A ""2"" IS INCLUDED IF WIND SPEED IS MISSING,", /, "   A ""3"" IS INCLUDED IF MIXING HEIGHT IS MISSING,", /, "   A ""4"" IS INCLUDED IF STABILITY CLASS IS MISSING,", /, "   A ""5"" IS INCLUDED IF AMBIENT TEMPERATURE IS MISSING.", /, "   IF THERE IS MISSING DATA FOR ANY OF THESE PARAMETERS, THE ", "PREVIOUS GOOD VALUE IS USED.", /, "   IF THERE IS MISSING DATA", " FOR OPTIONAL PARAMETERS, THE DEFAULT VALUE (OBTAINED FROM ", "THE STABILITY CLASS) IS USED.", /, /)~");
}

// Hours follow one another when hour 1 follows hour 24 of the day before
// (day 1 follows day 365, or 366 after a year divisible by 4).
bool followsInSequence(const HourStamp& stamp, const HourStamp& lastGood) {
    std::int32_t expectedHour = stamp.hour;
    std::int32_t expectedDay = stamp.day;
    if (stamp.hour <= 1) {
        expectedHour = 25;
        expectedDay = stamp.day - 1;
        if (expectedDay < 1) expectedDay = 366;
        if (expectedDay == 366 && lastGood.year - 4 * (lastGood.year / 4) != 0) expectedDay = 365;
    }
    return expectedHour - lastGood.hour == 1 && expectedDay == lastGood.day;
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
    listing.write(R"~(/, /, 1X, 130("-"), /)~");
    listing.write(
        R"~("  CASE-HOUR # ", I4, 10X, "YEAR, DAY, HOUR: ", I2, 1X, I3, 1X, I2, /, 2X, "             WIND     MIXING               AIR    ", "  TURB.     TURB.     VPTG,      VPTG,    DELTA   ", "   WSPD      WIND", /, 2X, "   WIND    SPEED #1   HEIGHT   STABILITY   TEMP   ", "INTENSITY INTENSITY   PLUME      HCRIT    THETA   ", " PROFILE   SPEED #2", /, 2X, "DIRECTION  (M/SEC)      (M)      CLASS     (K)    ", "   (Y)       (Z)     (DEG K/M) (DEG K/M) (DEG/M)  ", " EXPONENT   (M/SEC)", /, /, 5X, F4.0, 5X, F5.2, 5X, F5.0, 8X, I1, 6X, F6.2, 4X, 6(F6.4, A1, 3X), F5.2, A1)~",
        caseHour, stamp.year, stamp.day, stamp.hour, w.windDirection, w.windSpeed1, w.mixingHeight, w.stabilityClass,
        w.airTemperature, w.turbulenceIntensityY, flags.flag[0], w.turbulenceIntensityZ, flags.flag[1], w.vptgPlume,
        flags.flag[2], w.vptgHcrit, flags.flag[3], w.deltaTheta, flags.flag[4], w.wspdExponent, flags.flag[5],
        w.windSpeed2, flags.flag[6]);
    if (flags.anyUnused)
        listing.write(R"~(/, " * FLAGGED VALUES REPRESENT OPTIONAL METEOROLOGICAL ", "INPUT NOT USED IN THIS RUN")~");
}

struct PreviousEmission {
    float emissionRate = 0.0f;
    float exitVelocity = 0.0f;
    float stackTemperature = 0.0f;
};

}  // namespace

void runHourlyLoop(ModelRun& run) {
    records::Listing& listing = run.listing();
    const ModelParameters& p = run.parameters;
    StackSet& stacks = run.stacks;
    HourStamp lastGood{};

    listing.startPage();
    const records::ReadResult card = run.deck().read(R"~(8X, 12F6.0)~");
    if (!card.ok()) meteorologicalFormatError(listing, lastGood);
    HourlyWeather previous = convertWeather(card, 0, p);

    std::array<PreviousEmission, maxStacks> previousEmission{};
    for (std::int32_t s = 0; s < stacks.stackCount; ++s)
        previousEmission[static_cast<std::size_t>(s)] = {stacks.emissionRate[static_cast<std::size_t>(s)],
                                                        stacks.exitVelocity[static_cast<std::size_t>(s)],
                                                        stacks.stackTemperature[static_cast<std::size_t>(s)]};
    std::int32_t caseHour = 0;
    writeMissingDataExplanation(listing);
    const OptionalFlags flags = optionalFlags(p);
    HourEvaluator evaluator(run);

    while (true) {
        ++caseHour;
        std::int32_t code = 0;
        HourStamp stamp;
        HourlyWeather w;
        switch (readMeteorologicalRecord(run.files().textInput(meteorologicalFile), p, stamp, w)) {
            case ReadOutcome::endOfFile: return;
            case ReadOutcome::conversionError: meteorologicalFormatError(listing, lastGood);
            case ReadOutcome::record: break;
        }
        if (p.hourlyEmissions == 1) {
            for (std::int32_t s = 1; s <= stacks.stackCount; ++s) {
                HourStamp emissionStamp;
                switch (readEmissionRecord(run.files().textInput(emissionsFile), s, stacks, emissionStamp)) {
                    case ReadOutcome::endOfFile: return;
                    case ReadOutcome::conversionError: emissionsFormatError(listing, lastGood);
                    case ReadOutcome::record: break;
                }
                if (!(emissionStamp == stamp)) timeDisagreement(listing, stamp, emissionStamp);
            }
        }
        if (caseHour != 1 && !followsInSequence(stamp, lastGood))
            listing.write(R"~(10X, "WARNING:  HOURLY SEQUENCE OF INPUT DATA HAS BEEN ", "INTERRUPTED AT THE FOLLOWING YEAR/DAY/HOUR: ", I2, 1X, I3, 1X, I2)~",
                          stamp.year, stamp.day, stamp.hour);

        // Missing required values take the previous good value and add their
        // digit to the code.
        if (!isValid(WeatherField::windDirection, w.windDirection)) {
            if (!isValid(WeatherField::windDirection, previous.windDirection))
                noValidValue(listing, "WIND DIRECTION", stamp);
            w.windDirection = previous.windDirection;
            code += 10000;
        }
        if (!isValid(WeatherField::windSpeed1, w.windSpeed1)) {
            w.windSpeed1 = previous.windSpeed1;
            code += 2000;
        }
        if (w.windSpeed1 < 1.0f) w.windSpeed1 = 1.0f;
        if (w.stabilityClass < 1 || w.stabilityClass > 6) {
            if (previous.stabilityClass < 1 || previous.stabilityClass > 6)
                noValidValue(listing, "STABILITY CLASS", stamp);
            w.stabilityClass = previous.stabilityClass;
            code += 40;
        }
        if (w.stabilityClass >= 5 && p.unlimitedStableMixing == 1) {
            w.mixingHeight = 9999.0f;
        } else if (!isValid(WeatherField::mixingHeight, w.mixingHeight)) {
            if (!isValid(WeatherField::mixingHeight, previous.mixingHeight))
                noValidValue(listing, "MIXING HEIGHT", stamp);
            w.mixingHeight = previous.mixingHeight;
            code += 300;
        }
        if (!isValid(WeatherField::airTemperature, w.airTemperature)) {
            if (!isValid(WeatherField::airTemperature, previous.airTemperature))
                noValidValue(listing, "AMBIENT TEMPERATURE", stamp);
            w.airTemperature = previous.airTemperature;
            code += 5;
        }
        // Missing optional values take the previous good value, without code.
        if (!isValid(WeatherField::turbulenceIntensityY, w.turbulenceIntensityY))
            w.turbulenceIntensityY = previous.turbulenceIntensityY;
        if (!isValid(WeatherField::turbulenceIntensityZ, w.turbulenceIntensityZ))
            w.turbulenceIntensityZ = previous.turbulenceIntensityZ;
        if (!isValid(WeatherField::vptgPlume, w.vptgPlume)) w.vptgPlume = previous.vptgPlume;
        if (!isValid(WeatherField::vptgHcrit, w.vptgHcrit)) w.vptgHcrit = previous.vptgHcrit;
        if (!isValid(WeatherField::deltaTheta, w.deltaTheta)) w.deltaTheta = previous.deltaTheta;
        if (!isValid(WeatherField::wspdExponent, w.wspdExponent)) w.wspdExponent = previous.wspdExponent;
        if (!isValid(WeatherField::windSpeed2, w.windSpeed2)) w.windSpeed2 = previous.windSpeed2;

        if (code != 0)
            listing.write(R"~("  MISSING DATA CODE FOR YEAR, DAY, HOUR ", I2, 1X, I3, 1X, I2, " IS ", I5)~",
                          stamp.year, stamp.day, stamp.hour, code);
        previous = w;

        if (p.hourlyEmissions == 1) {
            for (std::size_t s = 0; s < static_cast<std::size_t>(stacks.stackCount); ++s) {
                PreviousEmission& last = previousEmission[s];
                if (!isValidEmission(stacks.emissionRate[s])) stacks.emissionRate[s] = last.emissionRate;
                if (!isValidEmission(stacks.exitVelocity[s])) stacks.exitVelocity[s] = last.exitVelocity;
                if (!isValidEmission(stacks.stackTemperature[s])) stacks.stackTemperature[s] = last.stackTemperature;
                last = {stacks.emissionRate[s], stacks.exitVelocity[s], stacks.stackTemperature[s]};
            }
        }
        lastGood = stamp;
        if (p.detailedPrint == 1) writeCaseHourBlock(listing, caseHour, stamp, w, flags);
        evaluator.evaluateHour(w);
    }
}

}  // namespace model
