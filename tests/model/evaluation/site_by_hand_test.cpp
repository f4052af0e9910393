// The evaluation on a site and hours built by hand, in a test program linked
// with the evaluation library alone: it needs no record layer.  In either
// order, the stacks of an hour add up to what each gives alone, and what a
// worker evaluated before changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/evaluation.hpp"

namespace {

using model::EvaluationOrder;
using model::HourlyWeather;
using model::HourResult;
using model::HourWorker;
using model::StackEmissions;

constexpr float feet = 0.3048f;  // m, the default vertical unit (PR002)

// Ground elevation (feet) r km from the source towards `towardsDegrees`:
// rising fastest towards the north-east.
float groundFeet(float rKm, float towardsDegrees) {
    const float slope = 60.0f + 40.0f * std::cos((towardsDegrees - 45.0f) * 0.0174533f);
    return 500.0f + slope * rKm;
}

// Four stacks from 35 to 250 m, one barely warmer than the air (its gas is
// raised at the first receptor), 60 receptors on five rings over terrain
// that rises away from the source, partial penetration and reflection.
model::Site siteByHand() {
    model::Site site;
    site.parameters.partialPenetration = 1;
    site.parameters.partialReflection = 1;
    model::StackSet& stacks = site.stacks;
    stacks.baseElevation = 500.0f * feet;
    stacks.stackCount = 4;
    stacks.stackHeight = {35.0f, 80.0f, 150.0f, 250.0f};
    stacks.diameter = {1.5f, 3.0f, 5.0f, 7.0f};
    model::ReceptorSet& receptors = site.receptors;
    const std::array<float, 5> ringKm{0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
    for (const float r : ringKm) {
        for (int d = 0; d < 12; ++d) {
            const float towards = 30.0f * static_cast<float>(d);
            const auto k = static_cast<std::size_t>(receptors.receptorCount++);
            receptors.receptorX[k] = 1000.0f * r * std::sin(towards * 0.0174533f);
            receptors.receptorY[k] = 1000.0f * r * std::cos(towards * 0.0174533f);
            receptors.receptorHeight[k] = groundFeet(r, towards) * feet;
        }
    }
    // Contours every 100 feet from 600 feet, at the distances the same
    // slopes give; direction i is the wind from 10 i degrees, so the ground
    // downwind lies towards 10 i + 180.
    site.terrain.beginningHeight = 600.0f;
    site.terrain.contourIncrement = 100.0f;
    for (std::size_t i = 0; i < model::terrainDirections; ++i) {
        const float towards = 10.0f * static_cast<float>(i + 1) + 180.0f;
        const float slope = groundFeet(1.0f, towards) - groundFeet(0.0f, towards);
        for (std::size_t j = 0; j < 12; ++j)
            site.terrain.contourDistance[i][j] = (100.0f + 100.0f * static_cast<float>(j)) / slope;
        site.terrain.contourCount[i] = 12.0f;
    }
    site.hasTerrain = true;
    return site;
}

StackEmissions emissionsByHand() {
    StackEmissions emissions{};
    emissions[0] = {40.0f, 8.0f, 288.05f};
    emissions[1] = {120.0f, 15.0f, 400.0f};
    emissions[2] = {300.0f, 20.0f, 450.0f};
    emissions[3] = {500.0f, 25.0f, 480.0f};
    return emissions;
}

// Hours in four stability classes and from four directions; the stable
// ones with a low lid, which the tallest plumes reach.
std::vector<HourlyWeather> hoursByHand() {
    const auto hour = [](float direction, float speed, float mixing, std::int32_t stability) {
        return HourlyWeather{.windDirection = direction,
                             .windSpeed1 = speed,
                             .mixingHeight = mixing,
                             .stabilityClass = stability,
                             .airTemperature = 288.0f};
    };
    return {hour(210.0f, 5.0f, 800.0f, 4), hour(60.0f, 2.0f, 150.0f, 6), hour(200.0f, 3.0f, 1500.0f, 2),
            hour(100.0f, 1.5f, 300.0f, 5)};
}

std::vector<std::uint32_t> bits(const HourResult& result) {
    std::vector<std::uint32_t> b;
    for (const float c : result.chi) b.push_back(std::bit_cast<std::uint32_t>(c));
    return b;
}

class HandBuiltSite : public ::testing::TestWithParam<EvaluationOrder> {};

TEST_P(HandBuiltSite, StacksAddUpToWhatEachGivesAlone) {
    const model::Site site = siteByHand();
    const StackEmissions emissions = emissionsByHand();
    HourWorker worker;
    HourResult all;
    HourResult alone;
    for (const HourlyWeather& w : hoursByHand()) {
        model::evaluateHour(w, emissions, site, worker, all, GetParam());
        std::array<float, model::maxReceptors> sum{};
        bool anyAlone = false;
        for (std::size_t s = 0; s < static_cast<std::size_t>(site.stacks.stackCount); ++s) {
            StackEmissions one = emissions;
            for (std::size_t t = 0; t < one.size(); ++t)
                if (t != s) one[t].emissionRate = 0.0f;
            model::evaluateHour(w, one, site, worker, alone, GetParam());
            for (std::size_t r = 0; r < sum.size(); ++r) {
                sum[r] += alone.chi[r];
                anyAlone = anyAlone || alone.chi[r] > 0.0f;
            }
        }
        EXPECT_TRUE(anyAlone) << "wind from " << w.windDirection;
        for (std::size_t r = 0; r < sum.size(); ++r)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(all.chi[r]), std::bit_cast<std::uint32_t>(sum[r]))
                << "wind from " << w.windDirection << ", receptor " << r + 1;
    }
}

TEST_P(HandBuiltSite, AWorkersEarlierHoursChangeNothing) {
    const model::Site site = siteByHand();
    const StackEmissions emissions = emissionsByHand();
    const std::vector<HourlyWeather> hours = hoursByHand();
    std::vector<std::vector<std::uint32_t>> fresh;
    for (const HourlyWeather& w : hours) {
        HourWorker worker;
        HourResult result;
        model::evaluateHour(w, emissions, site, worker, result, GetParam());
        fresh.push_back(bits(result));
    }
    // One worker and one result through the hours forwards, then backwards.
    HourWorker worker;
    HourResult result;
    for (const std::size_t h : {0u, 1u, 2u, 3u, 2u, 1u, 0u}) {
        model::evaluateHour(hours[h], emissions, site, worker, result, GetParam());
        EXPECT_EQ(bits(result), fresh[h]) << "hour " << h + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, HandBuiltSite, ::testing::Values(EvaluationOrder::shared, EvaluationOrder::oneByOne),
                         [](const ::testing::TestParamInfo<EvaluationOrder>& param) {
                             return param.param == EvaluationOrder::shared ? "Shared" : "OneByOne";
                         });

}  // namespace
