#include <array>
#include <cstdint>

#include "common/errors.hpp"
#include "common/numbers.hpp"
#include "model/parameters_reader.hpp"

namespace model {

namespace {

constexpr const char* parameterCard = R"~(A2, I1, I2, 3X, 6E8.0)~";
constexpr const char* followUpCard = R"~(8X, 6E8.0)~";

[[noreturn]] void nameError(ModelRun& run) {
    records::Listing& listing = run.listing();
    const ParameterCardName& current = run.currentName;
    const ParameterCardName& previous = run.previousName;
    listing.write(
        R"~(" ILLEGAL PARAMETER NAME ", """", A2, I1, I2, """", /, " LAST PARAMETER NAME SUCCESSFULLY PROCESSED WAS: ", A2, I1, I2, /)~",
        current.letters, current.digit, current.number, previous.letters, previous.digit, previous.number);
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "ERROR IN READING PARAMETER NAME")~");
    records::stopProgram();
}

[[noreturn]] void valueError(ModelRun& run) {
    records::Listing& listing = run.listing();
    listing.write(R"~(/, " INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER #", I2)~", run.currentName.number);
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "ERROR IN READING PARAMETER VALUE(S).")~");
    records::stopProgram();
}

bool isSwitch(std::int32_t value) { return value == 0 || value == 1; }
bool isOption(std::int32_t value) { return value >= 1 && value <= 3; }
bool isSectorWidth(float width) { return width > 0.0f && width < 180.0f; }

// Stores an on/off switch taken from a card value; false when it is neither.
bool storeSwitch(float value, std::int32_t& target) {
    target = records::truncateToInteger(value);
    return isSwitch(target);
}

// The nine follow-up cards of PR007 or PR008: A, B and C, each for ranges 1
// to 3.  A card that fails has assigned the values before its failing field.
void readCoefficientCards(ModelRun& run, CoefficientTable& table) {
    std::array<std::array<float, 6>, 3>* const rows[] = {&table.a, &table.b, &table.c};
    for (auto* row : rows) {
        for (auto& range : *row) {
            const records::ReadResult card = run.deck().read(followUpCard);
            for (std::size_t k = 0; k < range.size(); ++k) card.assign(k, range[k]);
            if (!card.ok()) valueError(run);
        }
    }
}

// Stores the values of a card that has been read whole; false when a value
// is out of bounds.  PR007, PR008 and PR023 read their follow-up cards here.
bool storeParameter(ModelRun& run, std::int32_t parameter, const std::array<float, 6>& value) {
    ModelParameters& p = run.parameters;
    switch (parameter) {
        case 1:
            p.horizontalScale = value[0];
            return true;
        case 2:
            // A vertical scale of zero flattens every height and the spacing
            // of the terrain contours.
            p.verticalScale = value[0];
            return p.verticalScale != 0.0f;
        case 3:
            p.windSpeedScale = value[0];
            return true;
        case 4:
            // The wind profile is extrapolated from the anemometer heights:
            // #1 always, #2 when the dilution option uses it.
            p.anemometerHeight1 = value[0];
            p.anemometerHeight2 = value[1];
            p.dilutionWindOption = records::truncateToInteger(value[2]);
            p.za = value[3];
            return p.anemometerHeight1 > 0.0f && (p.dilutionWindOption < 2 || p.anemometerHeight2 > 0.0f);
        case 5:
            p.profileExponent = value;
            return true;
        case 6:
            p.coefficientOption = records::truncateToInteger(value[0]);
            return isOption(p.coefficientOption);
        case 7:
        case 8: {
            CoefficientTable& table = parameter == 7 ? p.sigmaYTable : p.sigmaZTable;
            table.rangeLimit1 = value[0];
            table.rangeLimit2 = value[1];
            readCoefficientCards(run, table);
            return true;
        }
        case 9:
            p.vptgAboveLid = value[1];
            return storeSwitch(value[0], p.partialPenetration) &&
                   (p.partialPenetration == 0 || p.vptgAboveLid > 0.0f);
        case 10:
            // Buoyancy-enhanced dispersion divides by ALPHA.
            p.alpha = value[1];
            return storeSwitch(value[0], p.buoyancyEnhanced) && (p.buoyancyEnhanced == 0 || p.alpha != 0.0f);
        case 11:
            return storeSwitch(value[0], p.unlimitedStableMixing);
        case 12:
            return storeSwitch(value[0], p.transitionalRise);
        case 13:
            p.plumePathCoefficient = value;
            return true;
        case 14:
            p.defaultVptg = {value[0], value[1]};
            return true;
        case 15:
            return storeSwitch(value[0], p.stackTipDownwash);
        case 16:
            return storeSwitch(value[0], p.hourlyTurbulenceY);
        case 17:
            return storeSwitch(value[0], p.hourlyTurbulenceZ);
        case 18:
            return storeSwitch(value[0], p.hourlyVptgForRise);
        case 19:
            return storeSwitch(value[0], p.hourlyVptgForHcrit);
        case 20:
            p.shearCoefficient = value[1];
            return storeSwitch(value[0], p.directionShear);
        case 21:
            return storeSwitch(value[0], p.hourlyProfileExponent);
        case 22:
            return storeSwitch(value[0], p.partialReflection);
        case 23: {
            p.sectorOption = records::truncateToInteger(value[0]);
            if (!isOption(p.sectorOption)) return false;
            // The sector-width card follows whatever the option; it has no
            // error path of its own.
            const records::ReadResult card = run.deck().readRequired(followUpCard);
            for (std::size_t k = 0; k < p.sectorWidth.size(); ++k) p.sectorWidth[k] = card.real(k);
            // The widths in use divide the crosswind spread: they must lie
            // strictly between 0 and 180 degrees.
            const std::size_t firstInUse = p.sectorOption == 1 ? p.sectorWidth.size()
                                           : p.sectorOption == 2 ? 0
                                                                 : 4;
            for (std::size_t k = firstInUse; k < p.sectorWidth.size(); ++k)
                if (!isSectorWidth(p.sectorWidth[k])) return false;
            return true;
        }
        case 24:
            return storeSwitch(value[0], p.hourlyEmissions);
        case 25:
            return storeSwitch(value[0], p.detailedPrint);
        default:
            return false;
    }
}

}  // namespace

void readParameters(ModelRun& run) {
    ParameterCardName& current = run.currentName;
    current.digit = 0;
    current.number = 0;
    while (true) {
        run.previousName = current;
        // The name fields are kept as far as they were read: a card that
        // fails in its digit columns leaves the previous card's number.
        const records::ReadResult card = run.deck().read(parameterCard);
        card.assign(0, current.letters);
        card.assign(1, current.digit);
        card.assign(2, current.number);
        if (!card.ok()) valueError(run);
        if (current.letters == "99") return;
        const std::int32_t parameter = current.digit * 100 + current.number;
        if (current.letters != "PR" || parameter < 1 || parameter > 25) nameError(run);
        std::array<float, 6> value{};
        for (std::size_t k = 0; k < value.size(); ++k) value[k] = card.real(3 + k);
        if (!storeParameter(run, parameter, value)) valueError(run);
    }
}

}  // namespace model
