#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/errors.hpp"
#include "common/input_error.hpp"
#include "common/numbers.hpp"
#include "model/parameters_reader.hpp"

namespace model {

namespace {

constexpr auto parameterCard = R"~(A2, I1, I2, 3X, 6E8.0)~"_layout;
constexpr auto followUpCard = R"~(8X, 6E8.0)~"_layout;

[[noreturn]] void nameError(ModelRun& run, common::InputError error) {
    common::Listing& listing = run.listing();
    const ParameterCardName& current = run.currentName;
    const ParameterCardName& previous = run.previousName;
    error.message = common::writeMessage(
        listing,
        R"~(" ILLEGAL PARAMETER NAME ", """", A2, I1, I2, """", /, " LAST PARAMETER NAME SUCCESSFULLY PROCESSED WAS: ", A2, I1, I2, /)~"_layout,
        current.letters, current.digit, current.number, previous.letters, previous.digit, previous.number);
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "ERROR IN READING PARAMETER NAME")~"_layout);
    common::stopProgram(std::move(error));
}

[[noreturn]] void valueError(ModelRun& run, common::InputError error) {
    common::Listing& listing = run.listing();
    error.message = common::writeMessage(listing, R"~(/, " INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER #", I2)~"_layout,
                                          run.currentName.number);
    listing.write(
        R"~(/, /, " *FATAL ERROR*", /, /, " EXECUTION TERMINATING DUE TO ", "ERROR IN READING PARAMETER VALUE(S).")~"_layout);
    common::stopProgram(std::move(error));
}

// Why a card is refused: the card last read (the parameter card or its
// follow-up card), with the field of `layout` that reads value `index`.
using Refusal = std::optional<common::InputError>;

Refusal refuse(ModelRun& run, const common::LayoutView& layout, std::size_t index) {
    return common::atField(run.deck(), layout, index);
}

// Value k (0 to 5) of the parameter card.
Refusal refuseValue(ModelRun& run, std::size_t k) { return refuse(run, parameterCard, 3 + k); }

Refusal unlessAccepted(bool accepted, ModelRun& run, std::size_t k) {
    if (accepted) return std::nullopt;
    return refuseValue(run, k);
}

bool isSwitch(std::int32_t value) { return value == 0 || value == 1; }
bool isOption(std::int32_t value) { return value >= 1 && value <= 3; }
bool isSectorWidth(float width) { return width > 0.0f && width < 180.0f; }

// Stores an on/off switch taken from a card value; false when it is neither.
bool storeSwitch(float value, std::int32_t& target) {
    target = common::truncateToInteger(value);
    return isSwitch(target);
}

// The nine follow-up cards of PR007 or PR008: A, B and C, each for ranges 1
// to 3.  A card that fails has assigned the values before its failing field.
void readCoefficientCards(ModelRun& run, CoefficientTable& table) {
    std::array<std::array<float, 6>, 3>* const rows[] = {&table.a, &table.b, &table.c};
    for (auto* row : rows) {
        for (auto& range : *row) {
            const common::ReadResult card = run.deck().read(followUpCard);
            for (std::size_t k = 0; k < range.size(); ++k) card.assign(k, range[k]);
            if (!card.ok()) valueError(run, common::atFailedRead(run.deck(), card, followUpCard));
        }
    }
}

// Stores the values of a card that has been read whole; the value out of
// bounds, when one is.  PR007, PR008 and PR023 read their follow-up cards
// here.
Refusal storeParameter(ModelRun& run, std::int32_t parameter, const std::array<float, 6>& value) {
    ModelParameters& p = run.site.parameters;
    switch (parameter) {
        case 1:
            p.horizontalScale = value[0];
            return std::nullopt;
        case 2:
            // A vertical scale of zero flattens every height and the spacing
            // of the terrain contours.
            p.verticalScale = value[0];
            return unlessAccepted(p.verticalScale != 0.0f, run, 0);
        case 3:
            p.windSpeedScale = value[0];
            return std::nullopt;
        case 4:
            // The wind profile is extrapolated from the anemometer heights:
            // #1 always, #2 when the dilution option uses it.
            p.anemometerHeight1 = value[0];
            p.anemometerHeight2 = value[1];
            p.dilutionWindOption = static_cast<DilutionMode>(common::truncateToInteger(value[2]));
            p.za = value[3];
            if (!(p.anemometerHeight1 > 0.0f)) return refuseValue(run, 0);
            return unlessAccepted(!needsLevelTwo(p.dilutionWindOption) || p.anemometerHeight2 > 0.0f, run, 1);
        case 5:
            p.profileExponent = value;
            return std::nullopt;
        case 6: {
            // Stored before it is checked, as every value is.
            const std::int32_t option = common::truncateToInteger(value[0]);
            p.coefficientOption = static_cast<CoefficientScheme>(option);
            return unlessAccepted(isOption(option), run, 0);
        }
        case 7:
        case 8: {
            CoefficientTable& table = parameter == 7 ? p.sigmaYTable : p.sigmaZTable;
            table.rangeLimit1 = value[0];
            table.rangeLimit2 = value[1];
            readCoefficientCards(run, table);
            return std::nullopt;
        }
        case 9:
            p.vptgAboveLid = value[1];
            if (!storeSwitch(value[0], p.partialPenetration)) return refuseValue(run, 0);
            return unlessAccepted(p.partialPenetration == 0 || p.vptgAboveLid > 0.0f, run, 1);
        case 10:
            // Buoyancy-enhanced dispersion divides by ALPHA.
            p.alpha = value[1];
            if (!storeSwitch(value[0], p.buoyancyEnhanced)) return refuseValue(run, 0);
            return unlessAccepted(p.buoyancyEnhanced == 0 || p.alpha != 0.0f, run, 1);
        case 11:
            return unlessAccepted(storeSwitch(value[0], p.unlimitedStableMixing), run, 0);
        case 12:
            return unlessAccepted(storeSwitch(value[0], p.transitionalRise), run, 0);
        case 13:
            p.plumePathCoefficient = value;
            return std::nullopt;
        case 14:
            p.defaultVptg = {value[0], value[1]};
            return std::nullopt;
        case 15:
            return unlessAccepted(storeSwitch(value[0], p.stackTipDownwash), run, 0);
        case 16:
            return unlessAccepted(storeSwitch(value[0], p.hourlyTurbulenceY), run, 0);
        case 17:
            return unlessAccepted(storeSwitch(value[0], p.hourlyTurbulenceZ), run, 0);
        case 18:
            return unlessAccepted(storeSwitch(value[0], p.hourlyVptgForRise), run, 0);
        case 19:
            return unlessAccepted(storeSwitch(value[0], p.hourlyVptgForHcrit), run, 0);
        case 20:
            p.shearCoefficient = value[1];
            return unlessAccepted(storeSwitch(value[0], p.directionShear), run, 0);
        case 21:
            return unlessAccepted(storeSwitch(value[0], p.hourlyProfileExponent), run, 0);
        case 22:
            return unlessAccepted(storeSwitch(value[0], p.partialReflection), run, 0);
        case 23: {
            const std::int32_t option = common::truncateToInteger(value[0]);
            p.sectorOption = static_cast<SectorMode>(option);
            if (!isOption(option)) return refuseValue(run, 0);
            // The sector-width card follows whatever the option; it has no
            // error path of its own.
            const common::ReadResult card = run.deck().readRequired(followUpCard);
            for (std::size_t k = 0; k < p.sectorWidth.size(); ++k) p.sectorWidth[k] = card.real(k);
            // The widths in use divide the crosswind spread: they must lie
            // strictly between 0 and 180 degrees.
            std::size_t firstInUse = 4;  // classes 5 and 6
            if (p.sectorOption == SectorMode::offCenterline) firstInUse = p.sectorWidth.size();
            if (p.sectorOption == SectorMode::allClasses) firstInUse = 0;
            for (std::size_t k = firstInUse; k < p.sectorWidth.size(); ++k)
                if (!isSectorWidth(p.sectorWidth[k])) return refuse(run, followUpCard, k);
            return std::nullopt;
        }
        case 24:
            return unlessAccepted(storeSwitch(value[0], p.hourlyEmissions), run, 0);
        case 25:
            return unlessAccepted(storeSwitch(value[0], p.detailedPrint), run, 0);
        default:
            return refuse(run, parameterCard, 2);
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
        const common::ReadResult card = run.deck().read(parameterCard);
        card.assign(0, current.letters);
        card.assign(1, current.digit);
        card.assign(2, current.number);
        if (!card.ok()) valueError(run, common::atFailedRead(run.deck(), card, parameterCard));
        if (current.letters == "99") return;
        const std::int32_t parameter = current.digit * 100 + current.number;
        if (current.letters != "PR") nameError(run, common::atField(run.deck(), parameterCard, 0));
        if (parameter < 1 || parameter > 25) {
            // The number is the digit of column 3 and the two columns after it.
            common::InputError error = common::atLastCard(run.deck());
            error.field = common::InputField{3, 3, "I1, I2"};
            nameError(run, std::move(error));
        }
        std::array<float, 6> value{};
        for (std::size_t k = 0; k < value.size(); ++k) value[k] = card.real(3 + k);
        if (Refusal refused = storeParameter(run, parameter, value)) valueError(run, std::move(*refused));
    }
}

}  // namespace model
