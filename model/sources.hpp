// The stacks of the STACKS section, the receptors of the POINTS section, and
// the emission values of the stacks in one hour.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace model {

inline constexpr int maxStacks = 35;
inline constexpr int maxReceptors = 400;

// Per-stack arrays are indexed by stack number - 1.
struct StackSet {
    float sourceX = 0.0f;        // m
    float sourceY = 0.0f;        // m
    float baseElevation = 0.0f;  // m
    std::string pollutant = "    ";
    std::int32_t stackCount = 0;
    std::array<std::string, maxStacks> codeName{};
    std::array<float, maxStacks> stackHeight{};       // m above the base
    std::array<float, maxStacks> diameter{};          // m
    std::array<float, maxStacks> exitVelocity{};      // m/s
    std::array<float, maxStacks> stackTemperature{};  // K
    std::array<float, maxStacks> emissionRate{};      // g/s
};

// The emission rate (g/s), exit velocity (m/s) and stack gas temperature
// (K) of one stack in one hour.
struct StackEmission {
    float emissionRate = 0.0f;
    float exitVelocity = 0.0f;
    float stackTemperature = 0.0f;
    bool operator==(const StackEmission&) const = default;
};
// Indexed by stack number - 1.
using StackEmissions = std::array<StackEmission, maxStacks>;

// Per-receptor arrays are indexed by receptor number - 1.
struct ReceptorSet {
    std::int32_t receptorCount = 0;
    std::array<float, maxReceptors> receptorX{};       // m
    std::array<float, maxReceptors> receptorY{};       // m
    std::array<float, maxReceptors> receptorHeight{};  // m, same datum as the stack base
    // Columns 41-72 of the receptor card, 32 characters as read (trailing
    // blanks included).
    std::array<std::string, maxReceptors> receptorName{};
};

}  // namespace model
