// The 25 model parameters PR001 to PR025 with their built-in defaults.
#pragma once

#include <array>
#include <cstdint>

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

// Six-element arrays are indexed by stability class - 1.
struct ModelParameters {
    float horizontalScale = 1000.0f;                                 // PR001
    float verticalScale = 0.3048f;                                   // PR002
    float windSpeedScale = 0.4471f;                                  // PR003
    float anemometerHeight1 = 10.0f;                                 // PR004
    float anemometerHeight2 = 10.0f;
    std::int32_t dilutionWindOption = 0;
    float za = 0.0f;
    std::array<float, 6> profileExponent{0.09f, 0.11f, 0.12f, 0.14f, 0.20f, 0.30f};  // PR005
    std::int32_t coefficientOption = 3;                              // PR006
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
    std::int32_t sectorOption = 2;                                   // PR023
    std::array<float, 6> sectorWidth{22.5f, 22.5f, 22.5f, 22.5f, 22.5f, 22.5f};
    std::int32_t hourlyEmissions = 0;                                // PR024
    std::int32_t detailedPrint = 0;                                  // PR025
};

}  // namespace model
