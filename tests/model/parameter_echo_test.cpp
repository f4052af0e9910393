#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck_runner.hpp"

namespace {

using deck_testing::cards;
using deck_testing::expectGolden;
using deck_testing::runDeck;

std::string card(const std::string& name, const std::vector<std::string>& fields = {}) {
    std::string text = name;
    text.resize(8, ' ');
    for (const auto& field : fields) text += std::string(8 - field.size(), ' ') + field;
    return text;
}

TEST(ParameterEcho, Defaults) {
    // Banner, page 1, the echo of every default, the page it starts, and the
    // end-of-run page.
    const auto run = runDeck(cards({"PARA", "9999", "END"}));
    EXPECT_EQ(run.status, 0);
    expectGolden(run, "echo_defaults.txt");
}

TEST(ParameterEcho, UserCoefficientTablesWithTheirRanges) {
    // The default tables under option 1; the last range ends at 1.0E20,
    // which F6.0 prints as asterisks; a page starts after the tables.
    const auto run = runDeck(cards({"PARA", card("PR006", {"1."}), "9999", "END"}));
    EXPECT_EQ(run.status, 0);
    expectGolden(run, "echo_coefficient_tables.txt");
}

TEST(ParameterEcho, SecondSectionKeepsTheFirstSectionsValues) {
    // Section 1 selects sector averaging for stable classes only (only the
    // widths of classes 5 and 6 are printed); section 2 changes PR025 alone.
    const auto run = runDeck(cards({
        "PARA", card("PR023", {"3."}), card("", {"10.", "20.", "30.", "40.", "45.5", "60.25"}), "9999",
        "PARA", card("PR025", {"1."}), "9999",
        "END",
    }));
    EXPECT_EQ(run.status, 0);
    expectGolden(run, "echo_second_section.txt");
}

TEST(ParameterEcho, OtherSentences) {
    // Every switch on (PR010, PR011, PR012 and PR022 off), PASQUILL-GIFFORD
    // coefficients, no sector averaging, and a dilution option too wide for
    // its I1 field.
    const auto run = runDeck(cards({
        "PARA",
        card("PR004", {"10.5", "50.", "12.", "2.25"}),
        card("PR006", {"2."}),
        card("PR009", {"1.", "0.0123"}),
        card("PR010", {"0."}),
        card("PR011", {"0."}),
        card("PR012", {"0."}),
        card("PR015", {"1."}),
        card("PR016", {"1."}),
        card("PR017", {"1."}),
        card("PR018", {"1."}),
        card("PR019", {"1."}),
        card("PR020", {"1.", "0.3"}),
        card("PR021", {"1."}),
        card("PR022", {"0."}),
        card("PR023", {"1."}),
        card(""),
        card("PR024", {"1."}),
        card("PR025", {"1."}),
        "9999",
        "PARA",
        card("PR006", {"3."}),
        card("PR010", {"1.", "1.5"}),
        card("PR011", {"1."}),
        card("PR012", {"1."}),
        card("PR023", {"2."}),
        card("", {"1.", "2.", "3.", "4.", "5.", "179.99"}),
        "9999",
        "END",
    }));
    EXPECT_EQ(run.status, 0);
    expectGolden(run, "echo_other_sentences.txt");
}

}  // namespace
