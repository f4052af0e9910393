/*
 * Writes the model parameters to the listing in words, in the order of their PR numbers. Each
 * entry pairs a fixed layout with the values it prints, so the arguments of a write have to follow
 * the order of the layout's number fields. The on/off parameters choose between two texts, with
 * zero as off and every other value as on, and the parameters with several modes go through a
 * switch. The run's parameters are only read; the listing is what changes, and the order of the
 * writes is the order on the page.
 */
#include "model/parameter_echo.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/layout.hpp"

namespace model {

namespace {

// The three ranges of a user coefficient table with their bounds; the last
// range reaches 1.0E20, which prints as asterisks.
void writeCoefficientTable(common::Listing& listing, const CoefficientTable& table) {
    // Takes 20 values in a fixed order: the two bounds, then six A, six B and six C, one for each
    // stability class. F6.0 spends one place on the decimal point, so a bound up to 99999 fits and
    // 100000 does not.
    static constexpr common::CompiledLayout range = R"~(21X, "RANGE OF X FROM ", F6.0, " TO ", F6.0, " METERS:", 5X, "STABILITY CLASS", /, 45X, "1", 9X, "2", 9X, "3", 9X, "4", 9X, "5", 9X, "6", /, 21X, "COEFFICIENT A", 3X, 6F10.3, /, 21X, "COEFFICIENT B", 3X, 6F10.3, /, 21X, "COEFFICIENT C", 3X, 6F10.3, /)~"_layout;
    // Neighbouring bounds enclose a range, so four bounds give three. With the default limits they
    // are 0 to 100, 100 to 1000, and 1000 upwards.
    const std::array<float, 4> bounds{0.0f, table.rangeLimit1, table.rangeLimit2, 1.0E20f};
    for (std::size_t r = 0; r < 3; ++r) {
        std::array<common::Value, 20> values;
        values[0] = bounds[r];
        values[1] = bounds[r + 1];
        // The tables are read class by class, but the layout prints a whole row of A, then B, then
        // C. The offsets sort them: A goes to slots 2 to 7, B to 8 to 13, C to 14 to 19. For class
        // 6, k is 5 and B lands in slot 13.
        for (std::size_t k = 0; k < 6; ++k) {
            values[2 + k] = table.a[r][k];
            values[8 + k] = table.b[r][k];
            values[14 + k] = table.c[r][k];
        }
        // One write a range, so the bounds and the class headings are repeated above each block of
        // coefficients.
        listing.write(range, values);
    }
}

}  // namespace

void echoParameters(ModelRun& run) {
    common::Listing& listing = run.listing();
    const ModelParameters& p = run.site.parameters;

    listing.write(R"~(/, /, 10X, "MODEL PARAMETERS:", /)~"_layout);

    // Thirteen values for thirteen number fields: three scales, two anemometer heights, the
    // dilution option, ZA and six exponents. Quoted pieces next to each other print as one
    // sentence, so their blanks at the ends matter. The option is a scoped enum and needs the cast
    // to be printed as an integer; its field I1 has room for one digit.
    listing.write(
        R"~(/, 10X, "PR001:  HORIZONTAL SCALE IS ", F8.3, " METERS PER", " USER UNIT", /, /, 10X, "PR002:  VERTICAL SCALE IS ", F8.3, " METERS ", "PER USER UNIT", /, /, 10X, "PR003:  WIND SPEED SCALE IS ", F8.3, " M/SEC PER USER UNIT", /, /, 10X, "PR004:  ANEMOMETER #1 HEIGHT ", "ABOVE ZA (USED FOR PLUME RISE) IS ", F5.1, " M", /, 18X, "IF AVAILABLE, ANEMOMETER #2 ", "HEIGHT ABOVE ZA (USED FOR PLUME DILUTION) IS ", F5.1, " M", /, 18X, "DILUTION WIND SPEED OPTION IS ", I1, 6X, "(IF 0, ONE ", "WIND SPEED--AT STACK HEIGHT--IS USED FOR PLUME RISE AND ", "DILUTION", /, 18X, "IF 1, WIND SPEED AT LEVEL #1 ", "IS EXTRAPOLATED TO STACK-TOP HEIGHT FOR PLUME RISE ", "AND TO PLUME HEIGHT FOR DILUTION", /, 18X, "IF 2, WIND SPEED AT ", "LEVEL #1 IS EXTRAPOLATED TO STACK-TOP HEIGHT FOR PLUME", " RISE,", /, 18X, "AND THE SPEED AT LEVEL #2 IS ", "EXTRAPOLATED TO PLUME HEIGHT FOR DILUTION)", /, 18X, "ZA (HEIGHT IN METERS ABOVE STACK BASE ELEVATION WHERE ", "THE WIND SPEED PROFILE IS ASSUMED TO ORIGINATE) = ", F8.3, /, /, 10X, "PR005:  DEFAULT WIND SPEED PROFILE EXPONENTS ", "AS A FUNCTION OF STABILITY CLASS (1-6, RESPECTIVELY)", ":", /, 30X, 6F8.4)~"_layout,
        p.horizontalScale, p.verticalScale, p.windSpeedScale, p.anemometerHeight1, p.anemometerHeight2,
        static_cast<std::int32_t>(p.dilutionWindOption), p.za, p.profileExponent[0], p.profileExponent[1],
        p.profileExponent[2], p.profileExponent[3], p.profileExponent[4], p.profileExponent[5]);

    // The enum can hold integers other than its three named values; such a value falls to the
    // default and leaves PR006 out of the listing.
    switch (p.coefficientOption) {
        case CoefficientScheme::userTables:
            // This entry covers PR007 and PR008 as well, because those tables matter only to this
            // scheme. With the other two schemes their contents are not listed.
            listing.write(
                R"~(/, 10X, "PR006, PR007, PR008:  DISPERSION COEFFICIENTS ", "ARE OF THE FORM A * X**B  + C, SPECIFIED BY THE USER AS ", "LISTED BELOW:", /)~"_layout);
            listing.write(R"~(10X, "SIGMA-Y:")~"_layout);
            writeCoefficientTable(listing, p.sigmaYTable);
            listing.write(R"~(10X, "SIGMA-Z:")~"_layout);
            writeCoefficientTable(listing, p.sigmaZTable);
            // The two tables fill much of a page with their six blocks, so PR009 starts on a new
            // one. The other schemes print a single entry and stay on the page.
            listing.startPage();
            break;
        case CoefficientScheme::pasquillGifford:
            listing.write(
                R"~(/, 10X, "PR006:  DISPERSION COEFFICIENTS ARE PASQUILL-", "GIFFORD (UNLESS REPLACED BY ON-SITE TURBULENCE DATA).")~"_layout);
            break;
        case CoefficientScheme::briggsRural:
            listing.write(
                R"~(/, 10X, "PR006:  DISPERSION COEFFICIENTS ARE BRIGGS ", "RURAL/ASME-1979 (UNLESS REPLACED BY ON-SITE TURBULENCE DATA).")~"_layout);
            break;
        default:
            break;
    }

    // The gradient above the lid is printed only when the option is on. The default 0.006 appears
    // as 0.0060 under F7.4.
    if (p.partialPenetration == 0)
        listing.write(R"~(/, 10X, "PR009:  PARTIAL PLUME PENETRATION OF MIXING LIDS", " IS NOT BEING USED.")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR009:  PARTIAL PLUME PENETRATION OF MIXING LIDS", " IS USED; VPTG ABOVE LID IS ", F7.4, " DEG K/M")~"_layout,
            p.vptgAboveLid);

    // Alpha is shown only when the option is on; its default 3.16228 is rounded to 3.162 by F8.3.
    if (p.buoyancyEnhanced == 0)
        listing.write(R"~(/, 10X, "PR010:  BUOYANCY-ENHANCED PLUME DISPERSION IS ", "NOT BEING USED.")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR010:  BUOYANCY-ENHANCED PLUME DISPERSION IS ", "USED; PARAMETER ALPHA IS ", F8.3)~"_layout, p.alpha);

    // Zero selects the observed mixing heights here, so the built-in default of 1 prints the
    // unlimited text.
    if (p.unlimitedStableMixing == 0)
        listing.write(R"~(/, 10X, "PR011:  ACTUAL OBSERVED MIXING HEIGHTS USED FOR ", "STABLE CONDITIONS")~"_layout);
    else
        listing.write(R"~(/, 10X, "PR011:  UNLIMITED MIXING HEIGHT USED FOR STABLE ", "CONDITIONS")~"_layout);

    if (p.transitionalRise == 0)
        listing.write(R"~(/, 10X, "PR012:  FINAL PLUME RISE ONLY IS USED.")~"_layout);
    else
        listing.write(R"~(/, 10X, "PR012:  TRANSITIONAL PLUME RISE IS USED.")~"_layout);

    // The six coefficients share one field width with no blanks of their own between them. 0.5
    // prints as 0.500, five characters in a field of six, which leaves one blank as the separator.
    const auto& path = p.plumePathCoefficient;
    listing.write(R"~(/, 10X, "PR013:  PLUME PATH COEFFICIENTS FOR STABILITY ", "CLASSES 1-6: ", 6F6.3)~"_layout, path[0],
                  path[1], path[2], path[3], path[4], path[5]);

    // This array has two elements and is not indexed by class - 1: element 0 belongs to class 5
    // and element 1 to class 6.
    listing.write(
        R"~(/, 10X, "PR014:  DEFAULT VERTICAL POTENTIAL TEMPERATURE ", "GRADIENTS USED FOR STABLE PLUME RISE (CLASSES 5 & 6): ", 2F7.4)~"_layout,
        p.defaultVptg[0], p.defaultVptg[1]);

    if (p.stackTipDownwash == 0)
        listing.write(R"~(/, 10X, "PR015:  STACK-TIP DOWNWASH IS NOT USED.")~"_layout);
    else
        listing.write(R"~(/, 10X, "PR015:  STACK-TIP DOWNWASH IS USED.")~"_layout);

    // PR016 and PR017 are tested separately, so hourly turbulence can be listed as provided for
    // one direction and not for the other.
    if (p.hourlyTurbulenceY == 0)
        listing.write(
            R"~(/, 10X, "PR016:  Y-COMPONENT TURBULENCE INTENSITY VALUES ", "ARE NOT PROVIDED; STABILITY CLASS IS USED TO OBTAIN SIGMA-Y.")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR016:  Y-COMPONENT TURBULENCE INTENSITY VALUES ", "ARE PROVIDED AND ARE USED TO OBTAIN SIGMA-Y.")~"_layout);

    if (p.hourlyTurbulenceZ == 0)
        listing.write(
            R"~(/, 10X, "PR017:  Z-COMPONENT TURBULENCE INTENSITY VALUES ", "ARE NOT PROVIDED; STABILITY CLASS IS USED TO OBTAIN SIGMA-Z.")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR017:  Z-COMPONENT TURBULENCE INTENSITY VALUES ", "ARE PROVIDED AND ARE USED TO OBTAIN SIGMA-Z.")~"_layout);

    // Plume rise (PR018) and HCRIT (PR019) have switches of their own, but both texts name the
    // same PR014 gradients as the fallback.
    if (p.hourlyVptgForRise == 0)
        listing.write(
            R"~(/, 10X, "PR018:  HOURLY VERTICAL POTENTIAL TEMPERATURE ", "GRADIENTS ARE NOT PROVIDED TO DETERMINE STABLE PLUME RISE;", /, 30X, "USE DEFAULT VALUES (SEE PR014).")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR018:  HOURLY VERTICAL POTENTIAL TEMPERATURE ", "GRADIENTS ARE PROVIDED FOR COMPUTING STABLE PLUME RISE.")~"_layout);

    if (p.hourlyVptgForHcrit == 0)
        listing.write(
            R"~(/, 10X, "PR019:  HOURLY VERTICAL POTENTIAL TEMPERATURE ", "GRADIENTS ARE NOT PROVIDED TO DETERMINE HCRIT;", /, 30X, "USE DEFAULT VALUES (SEE PR014).")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR019:  HOURLY VERTICAL POTENTIAL TEMPERATURE ", "GRADIENTS ARE PROVIDED FOR COMPUTING HCRIT.")~"_layout);

    // The coefficient is left out when shear is off, even if the deck has set one.
    if (p.directionShear == 0)
        listing.write(R"~(/, 10X, "PR020:  WIND DIRECTION SHEAR IS NOT USED IN ", "COMPUTATION OF SIGMA-Y.")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR020:  WIND DIRECTION SHEAR IS USED IN ", "COMPUTATION OF SIGMA-Y; COEFFICIENT = ", F5.2)~"_layout,
            p.shearCoefficient);

    if (p.hourlyProfileExponent == 0)
        listing.write(
            R"~(/, 10X, "PR021:  HOURLY VALUES OF WIND SPEED PROFILE ", "EXPONENT ARE NOT PROVIDED; USE DEFAULTS (SEE PR005).")~"_layout);
    else
        listing.write(R"~(/, 10X, "PR021:  HOURLY VALUES OF WIND SPEED PROFILE ", "EXPONENT ARE PROVIDED.")~"_layout);

    // The text for a non-zero value only reminds the user of the TERRAIN keyword; nothing is
    // checked here.
    if (p.partialReflection == 0)
        listing.write(
            R"~(/, 10X, "PR022:  PARTIAL REFLECTION ALGORITHM IS NOT ", "BEING USED; FULL REFLECTION EMPLOYED.")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR022:  PARTIAL REFLECTION ALGORITHM IS BEING ", "USED; KEYWORD TERRAIN MUST BE USED TO READ IN TERRAIN.")~"_layout);

    const auto& width = p.sectorWidth;
    // As with PR006, a value outside the three named modes prints no PR023 entry.
    switch (p.sectorOption) {
        case SectorMode::offCenterline:
            listing.write(
                R"~(/, 10X, "PR023:  OFF-CENTERLINE CONCENTRATIONS ARE ", "COMPUTED FOR ALL STABILITIES; NO SECTOR AVERAGING IS USED.")~"_layout);
            break;
        case SectorMode::allClasses:
            // The group 6(F6.2, 3X) is repeated for each class, so all six widths are passed.
            listing.write(
                R"~(/, 10X, "PR023:  SECTOR AVERAGING IS USED FOR ALL ", "STABILITIES", /, 15X, "   SECTOR WIDTHS (DEG) FOR STABILITIES ", "1-6 ARE ", 6(F6.2, 3X))~"_layout,
                width[0], width[1], width[2], width[3], width[4], width[5]);
            break;
        case SectorMode::stableOnly:
            // Sector averaging applies to classes 5 and 6 alone in this mode, hence elements 4 and
            // 5; the widths of the other four classes are not printed.
            listing.write(
                R"~(/, 10X, "PR023:  SECTOR AVERAGING IS USED ONLY FOR ", "STABLE CONDITIONS; SECTOR WIDTHS (DEG) FOR STAB. 5 ", "AND 6 ARE ", F6.2, 3X, F6.2)~"_layout,
                width[4], width[5]);
            break;
        default:
            break;
    }

    if (p.hourlyEmissions == 0)
        listing.write(
            R"~(/, 10X, "PR024:  HOURLY EMISSIONS DATA ARE NOT AVAILABLE;", " CONSTANT VALUES SPECIFIED IN THE STACKS SECTION ARE USED.")~"_layout);
    else
        listing.write(
            R"~(/, 10X, "PR024:  HOURLY EMISSIONS DATA ARE AVAILABLE AND ", "WILL REPLACE THE CONSTANT VALUES SPECIFIED IN THE STACKS ", "SECTION.")~"_layout);

    // The value 1 also makes the side-by-side hourly loop take one hour a batch in place of eight,
    // because each result then carries its listing rows.
    if (p.detailedPrint == 0)
        listing.write(R"~(/, 10X, "PR025:  DETAILED INFORMATION ABOUT EACH CASE ", "WILL NOT BE PRINTED.")~"_layout);
    else
        listing.write(R"~(/, 10X, "PR025:  DETAILED INFORMATION ABOUT EACH CASE ", "WILL BE PRINTED.")~"_layout);

    listing.startPage();
}

}  // namespace model
