// The evaluation of an hour apart from its reporting: the two evaluation
// orders give the same hour, bit for bit, and hours evaluated at the same
// time by workers of their own, in any order, give the hours evaluated one
// after another.
#include "model/evaluation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_cases.hpp"
#include "common/files.hpp"
#include "common/listing.hpp"
#include "deck_runner.hpp"
#include "model/case_listing.hpp"
#include "model/hourly.hpp"
#include "standard_decks.hpp"
#include "support/run_program.hpp"

namespace {

using model::EvaluationOrder;
using model::HourInput;
using model::HourResult;
using model::HourWorker;

// The site of a standard-site deck and its case-hours, read and resolved as
// the hourly loop reads them.
struct Hours {
    deck_testing::DeckRun run;
    std::vector<HourInput> inputs;
    bool terrain = false;

    model::Site site() const { return {run.parameters, run.stacks, run.receptors, run.terrain, terrain}; }
};

Hours readHours(const std::string& parameters, bool terrain, int firstHour, int hours,
                std::string (*edit)(std::string) = nullptr) {
    Hours result;
    result.terrain = terrain;
    std::ostringstream deckText;
    {
        common::TextOutput out(deckText, 5);
        bench::writeModelDeck(out, parameters, terrain);
    }
    std::string deck = edit != nullptr ? edit(deckText.str()) : deckText.str();
    // The sections up to EXECUTE make the run-wide state; the EXECUTE data
    // card gives the first previous good values.
    const std::size_t execute = deck.find("EXECUTE");
    const std::string card = deck.substr(deck.find('\n', execute) + 1);
    result.run = deck_testing::runDeck(deck.substr(0, execute) + "END \r\n");
    EXPECT_EQ(result.run.status, 0) << result.run.output;

    testing_support::TempDir dir;
    const std::string met = dir.file("met.txt");
    {
        std::ofstream file(met, std::ios::binary);
        common::TextOutput out(file, 7);
        bench::writeMeteorologicalFile(out, hours, firstHour);
    }
    std::istringstream cardIn(card);
    common::TextInput cardFile(cardIn, 5);
    const model::HourlyWeather executeCard =
        model::convertWeather(cardFile.read("8X, 12F6.0"_layout), 0, result.run.parameters);
    std::ostringstream consoleOut;
    std::istringstream consoleIn;
    common::Listing console(consoleOut);
    common::FileSet files({met}, console, consoleIn);
    model::HourReader reader(files, result.run.parameters, result.run.stacks, executeCard);
    HourInput input;
    model::HourInputError error;
    while (reader.next(input, error) == model::HourReader::Outcome::hour) result.inputs.push_back(input);
    EXPECT_EQ(result.inputs.size(), static_cast<std::size_t>(hours));
    return result;
}

// What the hour's writers would take from a result: the concentrations, as
// bits, and the detailed case listing, as text.
struct Written {
    std::vector<std::uint32_t> chi;
    std::string listing;
    bool operator==(const Written&) const = default;
};

Written written(const HourResult& result) {
    Written w;
    for (const float c : result.chi) w.chi.push_back(std::bit_cast<std::uint32_t>(c));
    std::ostringstream text;
    common::Listing listing(text);
    model::writeCaseListing(listing, result);
    listing.endLine();
    w.listing = text.str();
    return w;
}

struct OrderCase {
    const char* name;
    std::string parameters;
    bool terrain;
    int firstHour;
    int hours;
    std::string (*edit)(std::string);
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class OrdersTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrdersTest, OneByOneGivesTheSharedOrdersHours) {
    const OrderCase& c = GetParam();
    const Hours hours = readHours(c.parameters, c.terrain, c.firstHour, c.hours, c.edit);
    const model::Site site = hours.site();
    HourWorker sharedWorker;
    HourWorker oneByOneWorker;
    HourResult shared;
    HourResult oneByOne;
    std::size_t lines = 0;
    bool anyConcentration = false;
    for (const HourInput& input : hours.inputs) {
        model::evaluateHour(input.weather, input.emissions, site, sharedWorker, shared, EvaluationOrder::shared);
        model::evaluateHour(input.weather, input.emissions, site, oneByOneWorker, oneByOne, EvaluationOrder::oneByOne);
        ASSERT_EQ(written(shared), written(oneByOne)) << "case-hour " << input.caseHour;
        lines += shared.lines.size();
        for (const float value : shared.chi) anyConcentration = anyConcentration || value > 0.0f;
    }
    // Hours that evaluate something, and list it when asked to.
    EXPECT_TRUE(anyConcentration);
    EXPECT_EQ(lines > 0, hours.run.parameters.detailedPrint == 1);
}

using namespace standard_decks;

INSTANTIATE_TEST_SUITE_P(
    StandardSite, OrdersTest,
    ::testing::Values(OrderCase{"K1", bench::k1Parameters(), false, 0, 24, nullptr},
                      OrderCase{"K2", bench::k2Parameters(), true, 0, 24, nullptr},
                      OrderCase{"K3", bench::k3Parameters(), false, 0, 24, nullptr},
                      OrderCase{"K2Detailed", bench::k2Parameters() + card("PR025", 1.0f), true, windowStart,
                                windowHours, nullptr},
                      OrderCase{"OptionsADetailed", optionsA(), true, windowStart, windowHours, nullptr},
                      OrderCase{"OptionsBDetailed", optionsB(), true, windowStart, windowHours, nullptr},
                      OrderCase{"EdgeStacksDetailed", bench::k2Parameters() + card("PR025", 1.0f), true,
                                windowStart, windowHours, edgeStacks}),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

// Hours shared out over workers that run at the same time, each with its
// own worker and result and taking its hours backwards, give the hours as
// one worker gives them one after another.  (Run under ThreadSanitizer, any
// state that two evaluations share is reported here.)
TEST(ConcurrentHours, WorkersOfTheirOwnGiveTheHoursOfOneWorker) {
    const Hours hours = readHours(bench::k2Parameters() + card("PR025", 1.0f), true, windowStart, windowHours);
    const model::Site site = hours.site();
    const std::size_t count = hours.inputs.size();
    std::vector<Written> serial;
    {
        HourWorker worker;
        HourResult result;
        for (const HourInput& input : hours.inputs) {
            model::evaluateHour(input.weather, input.emissions, site, worker, result);
            serial.push_back(written(result));
        }
    }
    constexpr std::size_t threads = 4;
    std::vector<Written> concurrent(count);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            HourWorker worker;
            HourResult result;
            for (std::size_t i = count; i-- > 0;) {
                if (i % threads != t) continue;
                model::evaluateHour(hours.inputs[i].weather, hours.inputs[i].emissions, site, worker, result);
                concurrent[i] = written(result);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(concurrent[i], serial[i]) << "case-hour " << i + 1;
}

}  // namespace
