// The 25 model parameters PR001 to PR025 with their built-in defaults.
#pragma once

#include <array>
#include <cstdint>

#include "common/hourly_weather.hpp"

namespace model {

// A value of a coefficient table is A * X**B + C; X is divided into three
// ranges by two limits.  Arrays are indexed [range - 1][class - 1].
struct CoefficientTable {
    float rangeLimit1 = 100.0f;
    float rangeLimit2 = 1000.0f;
    std::array<std::array<float, 6>, 3> a{};
    std::array<std::array<float, 6>, 3> b{};
    std::array<std::array<float, 6>, 3> c{};
};

CoefficientTable defaultSigmaYTable();
CoefficientTable defaultSigmaZTable();

// PR006: the coefficients of the ambient spreads, where the hour gives no
// turbulence intensities.
enum class CoefficientScheme : std::int32_t {
    userTables = 1,       // A * X**B + C by the tables of PR007 and PR008
    pasquillGifford = 2,  // the Pasquill-Gifford curves
    briggsRural = 3,      // Briggs rural, ASME 1979
};

// PR023: how the crosswind distribution reaches a receptor.
enum class SectorMode : std::int32_t {
    offCenterline = 1,  // the Gaussian profile in every class, no sector averaging
    allClasses = 2,     // sector averaging in every class
    stableOnly = 3,     // sector averaging in the stable classes 5 and 6 only
};

// PR004 value 3: the wind speeds for plume rise and dilution.  The value is
// not range-checked: any integer is kept (the echo prints it), and acts by
// the tests below.
enum class DilutionMode : std::int32_t {
    stackTop = 0,  // one speed, at stack top, for rise and dilution
    levelOne = 1,  // level #1 to stack top for rise and to plume height for dilution
    levelTwo = 2,  // level #1 to stack top for rise, level #2 to plume height for dilution
};

// Dilution by a speed extrapolated to plume height: a mode of 1 or more.
inline bool dilutesAtPlumeHeight(DilutionMode mode) { return static_cast<std::int32_t>(mode) >= 1; }
// The dilution speed from anemometer #2: exactly mode 2.
inline bool dilutesWithLevelTwo(DilutionMode mode) { return mode == DilutionMode::levelTwo; }
// The hourly file carries WIND SPEED #2 and anemometer #2 needs a height: a
// mode of 2 or more.
inline bool needsLevelTwo(DilutionMode mode) { return static_cast<std::int32_t>(mode) >= 2; }

// Six-element arrays are indexed by stability class - 1.
struct ModelParameters {
    float horizontalScale = 1000.0f;                                 // PR001
    float verticalScale = 0.3048f;                                   // PR002
    float windSpeedScale = common::defaultWindSpeedScale;            // PR003
    float anemometerHeight1 = 10.0f;                                 // PR004
    float anemometerHeight2 = 10.0f;
    DilutionMode dilutionWindOption = DilutionMode::stackTop;
    float za = 0.0f;
    std::array<float, 6> profileExponent{0.09f, 0.11f, 0.12f, 0.14f, 0.20f, 0.30f};  // PR005
    CoefficientScheme coefficientOption = CoefficientScheme::briggsRural;     // PR006
    CoefficientTable sigmaYTable = defaultSigmaYTable();             // PR007
    CoefficientTable sigmaZTable = defaultSigmaZTable();             // PR008
    std::int32_t partialPenetration = 0;                             // PR009
    float vptgAboveLid = 0.006f;
    std::int32_t buoyancyEnhanced = 1;                               // PR010
    float alpha = 3.16228f;
    std::int32_t unlimitedStableMixing = 1;                          // PR011
    std::int32_t transitionalRise = 1;                               // PR012
    std::array<float, 6> plumePathCoefficient{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};  // PR013
    std::array<float, 2> defaultVptg{0.02f, 0.035f};                 // PR014
    std::int32_t stackTipDownwash = 0;                               // PR015
    std::int32_t hourlyTurbulenceY = 0;                              // PR016
    std::int32_t hourlyTurbulenceZ = 0;                              // PR017
    std::int32_t hourlyVptgForRise = 0;                              // PR018
    std::int32_t hourlyVptgForHcrit = 0;                             // PR019
    std::int32_t directionShear = 0;                                 // PR020
    float shearCoefficient = 0.17f;
    std::int32_t hourlyProfileExponent = 0;                          // PR021
    std::int32_t partialReflection = 1;                              // PR022
    SectorMode sectorOption = SectorMode::allClasses;                    // PR023
    std::array<float, 6> sectorWidth{22.5f, 22.5f, 22.5f, 22.5f, 22.5f, 22.5f};
    std::int32_t hourlyEmissions = 0;                                // PR024
    std::int32_t detailedPrint = 0;                                  // PR025
};

}  // namespace model
