/*
 * Runs whole card decks through runDeck and checks how the parameter section is read: where each
 * field ends up, how text turns into numbers, and which input is refused. Small helpers lay out
 * cards in their fixed columns and build the closing lines expected in a failed listing. Decks
 * that succeed are judged by the parameters left after the run, decks that fail mostly by the
 * lines after the last page header. Status 0 is a finished run, 2 an error reported by the
 * parameter reader, and 1 a run-time error of the record reader. Cards are consumed strictly in
 * sequence, so the order within a deck matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "deck_runner.hpp"

namespace {

using deck_testing::afterLastPageHeader;
using deck_testing::cards;
using deck_testing::runDeck;

// A parameter card: the name in columns 1-5, then each field right-justified
// in eight columns from column 9.
std::string card(const std::string& name, const std::vector<std::string>& fields = {}) {
    std::string text = name;
    // Padding the name to eight columns makes the first field start in column 9; a longer name
    // would be cut. With field "10.", "PR001" becomes the name, three blanks, then five blanks and
    // "10.".
    text.resize(8, ' ');
    // A field may hold at most eight characters: the subtraction is unsigned, so a longer one
    // would ask for a huge run of blanks and throw. An empty field becomes eight blanks, which the
    // reader takes as 0.
    for (const auto& field : fields) text += std::string(8 - field.size(), ' ') + field;
    return text;
}

// A follow-up card: columns 1-8 ignored, then six fields.
std::string followUp(const std::vector<std::string>& fields) { return card("", fields); }

// Closes both kinds of parameter error listing. Its absence is also tested, to tell a record
// reader error from an error of the parameter reader.
const char* const stopLine = "Stop - Program terminated.";

// The number is appended directly after the "#", so callers pass it already two columns wide: " 6"
// for PR006, "25" for PR025.
std::vector<std::string> valueError(const std::string& number) {
    return {"", "INPUT UNREADABLE OR OUT OF BOUNDS FOR PARAMETER #" + number, "", "", "*FATAL ERROR*", "",
            "EXECUTION TERMINATING DUE TO ERROR IN READING PARAMETER VALUE(S).", stopLine};
}

// Both names are passed as the listing prints them: two letters, one digit, then the number
// blank-padded to two columns. Card PR006 is therefore expected as "PR0 6", while PR026 looks the
// same as on the card.
std::vector<std::string> nameError(const std::string& current, const std::string& previous) {
    return {"ILLEGAL PARAMETER NAME \"" + current + "\"",
            "LAST PARAMETER NAME SUCCESSFULLY PROCESSED WAS: " + previous,
            "",
            "",
            "",
            "*FATAL ERROR*",
            "",
            "EXECUTION TERMINATING DUE TO ERROR IN READING PARAMETER NAME",
            stopLine};
}

// Surplus fields are planted on some cards and must not reach any parameter: the five 9. on PR001,
// the third field of PR014 and the 99. on PR023. The PR007 follow-up values encode their position,
// the tens digit giving the card and the units digit the stability class, so a swapped row or
// column shows up as a wrong number.
TEST(Parameters, EveryParameterTakesItsFields) {
    const auto run = runDeck(cards({
        "PARAMETERS",
        card("PR001", {"500.", "9.", "9.", "9.", "9.", "9."}),
        card("PR002", {"1.0"}),
        card("PR003", {"0.5"}),
        card("PR004", {"12.", "20.", "2.9", "1.5"}),
        card("PR005", {".1", ".2", ".3", ".4", ".5", ".6"}),
        card("PR006", {"1.0"}),
        card("PR007", {"50.", "500."}),
        followUp({"11.", "12.", "13.", "14.", "15.", "16."}),
        followUp({"21.", "22.", "23.", "24.", "25.", "26."}),
        followUp({"31.", "32.", "33.", "34.", "35.", "36."}),
        followUp({"41.", "42.", "43.", "44.", "45.", "46."}),
        followUp({"51.", "52.", "53.", "54.", "55.", "56."}),
        followUp({"61.", "62.", "63.", "64.", "65.", "66."}),
        followUp({"71.", "72.", "73.", "74.", "75.", "76."}),
        followUp({"81.", "82.", "83.", "84.", "85.", "86."}),
        followUp({"91.", "92.", "93.", "94.", "95.", "96."}),
        card("PR008", {"70.", "700."}),
        followUp({"1.", "1.", "1.", "1.", "1.", "1."}),
        followUp({"2.", "2.", "2.", "2.", "2.", "2."}),
        followUp({"3.", "3.", "3.", "3.", "3.", "3."}),
        followUp({"4.", "4.", "4.", "4.", "4.", "4."}),
        followUp({"5.", "5.", "5.", "5.", "5.", "5."}),
        followUp({"6.", "6.", "6.", "6.", "6.", "6."}),
        followUp({"7.", "7.", "7.", "7.", "7.", "7."}),
        followUp({"8.", "8.", "8.", "8.", "8.", "8."}),
        followUp({"9.", "9.", "9.", "9.", "9.", "9."}),
        card("PR009", {"1.", ".01"}),
        card("PR010", {"0.", "2.5"}),
        card("PR011", {"0."}),
        card("PR012", {"0.9"}),
        card("PR013", {".1", ".2", ".3", ".4", ".5", ".6"}),
        card("PR014", {".03", ".04", "9."}),
        card("PR015", {"1."}),
        card("PR016", {"1."}),
        card("PR017", {"1."}),
        card("PR018", {"1."}),
        card("PR019", {"1."}),
        card("PR020", {"1.", ".25"}),
        card("PR021", {"1."}),
        card("PR022", {"0."}),
        card("PR023", {"3.", "99."}),
        followUp({"10.", "20.", "30.", "40.", "50.", "60."}),
        card("PR024", {"1."}),
        card("PR025", {"1.99"}),
        "9999",
        "END",
    }));
    // A failed run would make the long list of comparisons below meaningless, so the test stops
    // here.
    ASSERT_EQ(run.status, 0);
    const model::ModelParameters& p = run.parameters;
    EXPECT_EQ(p.horizontalScale, 500.0f);
    EXPECT_EQ(p.verticalScale, 1.0f);
    EXPECT_EQ(p.windSpeedScale, 0.5f);
    EXPECT_EQ(p.anemometerHeight1, 12.0f);
    EXPECT_EQ(p.anemometerHeight2, 20.0f);
    // The field holds 2.9, which is cut to option 2 and not rounded to 3.
    EXPECT_EQ(p.dilutionWindOption, model::DilutionMode::levelTwo);
    EXPECT_EQ(p.za, 1.5f);
    EXPECT_EQ(p.profileExponent, (std::array<float, 6>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(p.coefficientOption, model::CoefficientScheme::userTables);
    // Follow-up cards: A for ranges 1-3, then B, then C.
    EXPECT_EQ(p.sigmaYTable.rangeLimit1, 50.0f);
    EXPECT_EQ(p.sigmaYTable.rangeLimit2, 500.0f);
    EXPECT_EQ(p.sigmaYTable.a[0], (std::array<float, 6>{11, 12, 13, 14, 15, 16}));
    // Indexes are range first, then class, both from 0: range 3 is the third follow-up card and
    // class 6 its last field, hence 36.
    EXPECT_EQ(p.sigmaYTable.a[2][5], 36.0f);
    EXPECT_EQ(p.sigmaYTable.b[0][0], 41.0f);
    // The B rows start at the fourth follow-up card, so range 3 is card 6 and class 4 its fourth
    // field: 64.
    EXPECT_EQ(p.sigmaYTable.b[2][3], 64.0f);
    EXPECT_EQ(p.sigmaYTable.c[1][1], 82.0f);
    EXPECT_EQ(p.sigmaYTable.c[2], (std::array<float, 6>{91, 92, 93, 94, 95, 96}));
    EXPECT_EQ(p.sigmaZTable.rangeLimit1, 70.0f);
    EXPECT_EQ(p.sigmaZTable.rangeLimit2, 700.0f);
    // Every PR008 follow-up card repeats one value, so these three checks show which card filled
    // which row: card 2 for A range 2, card 6 for B range 3, card 9 for C range 3.
    EXPECT_EQ(p.sigmaZTable.a[1][0], 2.0f);
    EXPECT_EQ(p.sigmaZTable.b[2][0], 6.0f);
    EXPECT_EQ(p.sigmaZTable.c[2][5], 9.0f);
    EXPECT_EQ(p.partialPenetration, 1);
    EXPECT_EQ(p.vptgAboveLid, 0.01f);
    EXPECT_EQ(p.buoyancyEnhanced, 0);
    EXPECT_EQ(p.alpha, 2.5f);
    EXPECT_EQ(p.unlimitedStableMixing, 0);
    // PR012 holds 0.9, which truncates to 0 and leaves the switch off.
    EXPECT_EQ(p.transitionalRise, 0);
    EXPECT_EQ(p.plumePathCoefficient, (std::array<float, 6>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(p.defaultVptg, (std::array<float, 2>{0.03f, 0.04f}));
    EXPECT_EQ(p.stackTipDownwash, 1);
    EXPECT_EQ(p.hourlyTurbulenceY, 1);
    EXPECT_EQ(p.hourlyTurbulenceZ, 1);
    EXPECT_EQ(p.hourlyVptgForRise, 1);
    EXPECT_EQ(p.hourlyVptgForHcrit, 1);
    EXPECT_EQ(p.directionShear, 1);
    EXPECT_EQ(p.shearCoefficient, 0.25f);
    EXPECT_EQ(p.hourlyProfileExponent, 1);
    EXPECT_EQ(p.partialReflection, 0);
    EXPECT_EQ(p.sectorOption, model::SectorMode::stableOnly);
    // The widths come from the follow-up card alone; the 99. beside the option on the PR023 card
    // is ignored.
    EXPECT_EQ(p.sectorWidth, (std::array<float, 6>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(p.hourlyEmissions, 1);
    EXPECT_EQ(p.detailedPrint, 1);
}

TEST(Parameters, FieldConversions) {
    // Blank digit columns read as 0; E8.0 fields take integers, exponents and
    // signs; option and switch values truncate toward zero.
    const auto run = runDeck(cards({
        "PARA",
        "PR  1   2.5E+03",
        card("PR003", {"   7"}),
        card("PR006", {"3.7"}),
        card("PR015", {"-0.5"}),
        card("PR016", {"1.9"}),
        card("PR004", {"1.E1", "", "-0.9"}),
        "9912",
        "END",
    }));
    // Status 0 also shows that "9912" closes the section just as "9999" does.
    ASSERT_EQ(run.status, 0);
    // In "PR  1" the blank third column reads as digit 0 and " 1" as number 1, so the card is
    // PR001. Its value fills columns 9 to 15, and the missing last column of the field adds no
    // zero to the exponent.
    EXPECT_EQ(run.parameters.horizontalScale, 2500.0f);
    // The field has no decimal point, and E8.0 implies no decimal places, so "7" stays 7.
    EXPECT_EQ(run.parameters.windSpeedScale, 7.0f);
    EXPECT_EQ(run.parameters.coefficientOption, model::CoefficientScheme::briggsRural);
    // The range test sees the truncated value: -0.5 becomes 0 and is accepted, whereas -1. is
    // refused for a switch.
    EXPECT_EQ(run.parameters.stackTipDownwash, 0);
    EXPECT_EQ(run.parameters.hourlyTurbulenceY, 1);
    EXPECT_EQ(run.parameters.anemometerHeight1, 10.0f);
    EXPECT_EQ(run.parameters.anemometerHeight2, 0.0f);  // free while the option is below 2
    EXPECT_EQ(run.parameters.dilutionWindOption, model::DilutionMode::stackTop);
}

// Parameters persist across sections, with the last card for a parameter winning. The third
// section is empty and must neither fail nor bring back defaults.
TEST(Parameters, LaterSectionsChangeOnlyTheParametersNamed) {
    const auto run = runDeck(cards({
        "PARA", card("PR001", {"10."}), card("PR025", {"1."}), "9999",
        "PARA", card("PR001", {"20."}), "9999",
        "PARA", "9999",
        "END",
    }));
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.parameters.horizontalScale, 20.0f);
    EXPECT_EQ(run.parameters.detailedPrint, 1);
    // No card here names PR002, so this is the default, still in place after three sections.
    EXPECT_EQ(run.parameters.verticalScale, 0.3048f);
}

// One deck that must end in a fatal parameter error. The name also becomes part of the test name,
// so it has to be unique and made of letters and digits.
struct FatalCase {
    const char* name;
    std::vector<std::string> deck;
    std::vector<std::string> expected;  // the listing after the last page header
};

// GoogleTest finds this function by argument lookup, so it must stay in the namespace of
// FatalCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class ParameterErrors : public testing::TestWithParam<FatalCase> {};

// The whole remainder of the listing is compared, so an extra line after the stop line fails as
// much as a missing one. Many of the decks have no closing cards, because the run ends at the
// faulty card.
TEST_P(ParameterErrors, PrintTheirMessagesAndStop) {
    const FatalCase& c = GetParam();
    const auto run = runDeck(cards(c.deck));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(afterLastPageHeader(run), c.expected);
}

// Truncation comes before the range test, so 0.9 for PR006 counts as option 0 and is refused.
// Blank fields count as 0: BuoyancyWithAlphaZero gives just the switch, and the empty second field
// supplies the ALPHA of zero. In a card "9999" the number is the 9 of column 4, which is why its
// unreadable values are reported for parameter 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterErrors,
    testing::Values(
        // Name errors: the card's letters, digit and number, then the card
        // before it; for the first card of a section the letters last read
        // with both numbers 0.
        FatalCase{"NumberAbove25", {"PARA", card("PR006", {"2."}), card("PR026", {"1."})},
                  nameError("PR026", "PR0 6")},
        FatalCase{"NumberZero", {"PARA", card("PR000")}, nameError("PR0 0", "PR0 0")},
        FatalCase{"WrongLetters", {"PARA", card("PR005"), card("PX001")}, nameError("PX0 1", "PR0 5")},
        FatalCase{"HundredsDigit", {"PARA", card("PR101")}, nameError("PR1 1", "PR0 0")},
        FatalCase{"NegativeNumber", {"PARA", card("PR0-1")}, nameError("PR0-1", "PR0 0")},
        FatalCase{"FirstCardOfALaterSection",
                  {"PARA", card("PR006", {"2."}), "9999", "PARA", card("PR030")},
                  nameError("PR030", "990 0")},
        // Value errors: the number last read.
        FatalCase{"OptionOutOfRange", {"PARA", card("PR006", {"4.0"})}, valueError(" 6")},
        FatalCase{"OptionZero", {"PARA", card("PR006", {"0.9"})}, valueError(" 6")},
        FatalCase{"SwitchOutOfRange", {"PARA", card("PR025", {"2."})}, valueError("25")},
        FatalCase{"SwitchNegative", {"PARA", card("PR011", {"-1."})}, valueError("11")},
        FatalCase{"SectorOptionBeforeItsCard", {"PARA", card("PR023", {"4."}), "9999"}, valueError("23")},
        FatalCase{"UnreadableValue", {"PARA", card("PR003", {"1.0"}), card("PR001", {"ABC"})}, valueError(" 1")},
        FatalCase{"UnreadableDigitKeepsPreviousNumber",
                  {"PARA", card("PR014", {".1", ".2"}), "PRX01"},
                  valueError("14")},
        FatalCase{"UnreadableNumberKeepsPreviousNumber", {"PARA", card("PR012", {"1."}), "PR0X1"}, valueError("12")},
        FatalCase{"UnreadableFirstCard", {"PARA", "PRX01"}, valueError(" 0")},
        FatalCase{"EndCardReadBeforeItIsTested", {"PARA", card("PR013"), "99X9"}, valueError("13")},
        FatalCase{"EndCardWithUnreadableValues", {"PARA", card("PR013"), card("9999", {"1.2.3"})}, valueError(" 9")},
        FatalCase{"EndOfDeckInSection", {"PARA", card("PR005", {".1"})}, valueError(" 5")},
        FatalCase{"EndOfDeckAtFirstCard", {"PARA"}, valueError(" 0")},
        FatalCase{"UnreadableCoefficientCard",
                  {"PARA", card("PR008", {"100.", "1000."}), followUp({"1."}), followUp({"x"})},
                  valueError(" 8")},
        FatalCase{"EndOfDeckInCoefficientCards",
                  {"PARA", card("PR007", {"100.", "1000."}), followUp({"1."})},
                  valueError(" 7")},
        // Values refused because the model could not compute with them.
        FatalCase{"VerticalScaleZero", {"PARA", card("PR002", {"0."})}, valueError(" 2")},
        FatalCase{"AnemometerOneZero", {"PARA", card("PR004", {"0.", "10."})}, valueError(" 4")},
        FatalCase{"AnemometerOneNegative", {"PARA", card("PR004", {"-2.", "10."})}, valueError(" 4")},
        FatalCase{"AnemometerTwoZeroForOption2", {"PARA", card("PR004", {"10.", "0.", "2."})}, valueError(" 4")},
        FatalCase{"AnemometerTwoNegativeForOption3", {"PARA", card("PR004", {"10.", "-1.", "3."})}, valueError(" 4")},
        FatalCase{"PenetrationWithoutGradient", {"PARA", card("PR009", {"1.", "0."})}, valueError(" 9")},
        FatalCase{"PenetrationWithNegativeGradient", {"PARA", card("PR009", {"1.", "-.01"})}, valueError(" 9")},
        FatalCase{"BuoyancyWithAlphaZero", {"PARA", card("PR010", {"1."})}, valueError("10")},
        FatalCase{"SectorWidthZero",
                  {"PARA", card("PR023", {"2."}), followUp({"22.5", "22.5", "0.", "22.5", "22.5", "22.5"})},
                  valueError("23")},
        FatalCase{"SectorWidth180",
                  {"PARA", card("PR023", {"2."}), followUp({"22.5", "22.5", "22.5", "22.5", "22.5", "180."})},
                  valueError("23")},
        FatalCase{"StableSectorWidthNegative",
                  {"PARA", card("PR023", {"3."}), followUp({"22.5", "22.5", "22.5", "22.5", "-5.", "22.5"})},
                  valueError("23")}),
    [](const testing::TestParamInfo<FatalCase>& test) { return test.param.name; });

// The reader assigns first and tests afterwards, so the parameters of a failed run hold the
// refused value and not the previous one.
TEST(Parameters, RefusedValuesAreStoredFirst) {
    const auto run = runDeck(cards({"PARA", card("PR002", {"0."})}));
    EXPECT_EQ(run.parameters.verticalScale, 0.0f);
    const auto option = runDeck(cards({"PARA", card("PR006", {"7."})}));
    // The option is compared as an integer because 7 lies outside the accepted values 1 to 3.
    EXPECT_EQ(static_cast<int>(option.parameters.coefficientOption), 7);
}

// Examples are a second anemometer height of 0 under option 1, a gradient of 0 with penetration
// off, and a vertical scale of -1, since only 0 is refused there.
TEST(Parameters, BoundsThatKeepWorking) {
    // Only the values that the physics divides by or takes roots of are
    // refused; neighbouring values and unused fields stay accepted.
    const auto run = runDeck(cards({
        "PARA",
        card("PR004", {"0.1", "0.", "1."}),
        card("PR009", {"0.", "0."}),
        card("PR010", {"0.", "0."}),
        card("PR020", {"0.", "0."}),
        card("PR002", {"-1."}),
        card("PR001", {"0."}),
        card("PR023", {"3."}),
        followUp({"0.", "0.", "0.", "0.", "179.9", "0.01"}),
        card("PR023", {"1."}),
        followUp({}),
        "9999",
        "END",
    }));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.find("FATAL"), std::string::npos);
    // PR023 appears twice and the second card wins. Its blank follow-up card overwrites all six
    // widths with 0, which is accepted because option 1 uses no widths.
    EXPECT_EQ(run.parameters.sectorOption, model::SectorMode::offCenterline);
    EXPECT_EQ(run.parameters.sectorWidth, (std::array<float, 6>{}));
    EXPECT_EQ(run.parameters.verticalScale, -1.0f);
    const auto alpha = runDeck(cards({"PARA", card("PR010", {"1.", "-2."}), "9999", "END"}));
    EXPECT_EQ(alpha.status, 0);
    // With the switch on, an ALPHA of 0 is refused but a negative one passes and is stored
    // unchanged.
    EXPECT_EQ(alpha.parameters.alpha, -2.0f);
}

TEST(Parameters, SectorWidthsInUseLieStrictlyBetween0And180Degrees) {
    // Each width in use, the first and the last class of each option: 0 and
    // 180 are refused, the nearest values inside (the smallest positive
    // real, 1.E-45 read as 2^-149, and 179.9999) are accepted.
    struct Case {
        const char* option;
        std::size_t stabilityClass;  // 1 to 6
        // Kept as text because it is punched into the card as it stands; "179.9999" fills the
        // eight columns exactly.
        const char* width;
        bool refused;
    };
    const Case cases[] = {
        {"2.", 1, "0.", true},        {"2.", 1, "180.", true},      {"2.", 1, "1.E-45", false},
        {"2.", 1, "179.9999", false}, {"2.", 6, "0.", true},        {"2.", 6, "1.E-45", false},
        {"2.", 6, "179.9999", false}, {"3.", 5, "0.", true},        {"3.", 5, "180.", true},
        {"3.", 5, "1.E-45", false},   {"3.", 6, "179.9999", false},
        // Option 3 does not use the widths of classes 1 to 4.
        {"3.", 4, "180.", false},
    };
    for (const Case& c : cases) {
        // The other five classes get an acceptable width, so a refusal can come only from the
        // class under test.
        std::vector<std::string> widths(6, "22.5");
        widths[c.stabilityClass - 1] = c.width;
        const auto run = runDeck(cards({"PARA", card("PR023", {c.option}), followUp(widths), "9999", "END"}));
        const std::string what = std::string("option ") + c.option + " class " + std::to_string(c.stabilityClass) +
                                 " width " + c.width;
        if (c.refused) {
            EXPECT_EQ(afterLastPageHeader(run), valueError("23")) << what;
            // Stored widths are compared for accepted decks only.
            continue;
        }
        EXPECT_EQ(run.output.find("FATAL"), std::string::npos) << what;
        // The reader must round as strtof does. The smallest positive float is about 1.4E-45, so
        // 1.E-45 is some 0.71 of it and rounds up to it instead of down to 0.
        EXPECT_EQ(run.parameters.sectorWidth[c.stabilityClass - 1], std::strtof(c.width, nullptr)) << what;
    }
    // The width stored for "1.E-45" is the smallest positive real.
    EXPECT_EQ(std::strtof("1.E-45", nullptr), std::numeric_limits<float>::denorm_min());
}

TEST(Parameters, SectorWidthCardHasNoErrorPath) {
    // The PR023 follow-up card is read even for option 1; a card that cannot
    // be read there is a run-time error of the record reader.
    const auto unreadable = runDeck(cards({"PARA", card("PR023", {"1."}), followUp({"22.5", "wide"}), "9999"}));
    // Status 1 and the missing stop line set this apart from the value errors, which end with
    // status 2.
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.output.find(stopLine), std::string::npos);
    EXPECT_NE(unreadable.output.find("Run-time error: unit 5"), std::string::npos);
    const auto missing = runDeck(cards({"PARA", card("PR023", {"1."})}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("Run-time error: unit 5"), std::string::npos);
    // A deck that relies on option 1 skipping the card loses its end card.
    const auto consumed = runDeck(cards({"PARA", card("PR023", {"1."}), "9999", "END"}));
    EXPECT_EQ(consumed.status, 2);
    // The "9999" is swallowed as the width card, with blank fields giving zeros that option 1
    // allows. "END" is then read as a parameter card: its "D" stands in the digit column and
    // cannot be converted, so a value error is reported with the last number read, 23.
    EXPECT_EQ(afterLastPageHeader(consumed), valueError("23"));
}

TEST(Parameters, FiveCoefficientCardsConsumeTheCardsThatFollow) {
    // The "9999" meant to end the section is read as the sixth coefficient
    // card (columns 1-8 skipped, blank fields zero); the next three cards
    // become the seventh to ninth.
    const auto run = runDeck(cards({
        "PARA",
        card("PR007", {"100.", "1000."}),
        followUp({"1.", "1.", "1.", "1.", "1.", "1."}),
        followUp({"2.", "2.", "2.", "2.", "2.", "2."}),
        followUp({"3.", "3.", "3.", "3.", "3.", "3."}),
        followUp({"4.", "4.", "4.", "4.", "4.", "4."}),
        followUp({"5.", "5.", "5.", "5.", "5.", "5."}),
        "9999",
        card("PR025", {"1."}),
        "9999",
        "9999",
        "9999",
        "END",
    }));
    ASSERT_EQ(run.status, 0);
    const model::CoefficientTable& y = run.parameters.sigmaYTable;
    // The fifth card is the last one meant as coefficients and fills B for range 2.
    EXPECT_EQ(y.b[1], (std::array<float, 6>{5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(y.b[2], (std::array<float, 6>{}));
    // The seventh card is the PR025 card: its name lies in the skipped columns and its "1."
    // becomes C of range 1, class 1.
    EXPECT_EQ(y.c[0], (std::array<float, 6>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(y.c[2], (std::array<float, 6>{}));
    // PR025 was used up as coefficients, so the switch keeps its default. The next two "9999"
    // cards fill C for ranges 2 and 3, and the one after them closes the section.
    EXPECT_EQ(run.parameters.detailedPrint, 0);

    // Without cards enough to fill the table, the end of the deck is a value error.
    const auto short_ = runDeck(cards({
        "PARA",
        card("PR007", {"100.", "1000."}),
        followUp({"1."}), followUp({"2."}), followUp({"3."}), followUp({"4."}), followUp({"5."}),
        "9999",
        "END",
    }));
    // Here "9999" and "END" are taken as the sixth and seventh cards, and the deck runs out before
    // the eighth.
    EXPECT_EQ(afterLastPageHeader(short_), valueError(" 7"));
}

}  // namespace
