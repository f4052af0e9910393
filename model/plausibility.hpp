// Stack and receptor values that the model computes with but that are
// physically implausible: usually a value typed in the wrong unit or with
// its decimal point missing.  They are warned about, never refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace model {

// A stack is implausible below 1 m or above 500 m in height, with an exit
// velocity below 0 or above 100 m/s, or with a gas temperature below 200 K
// or above 1500 K; a receptor more than 100 km from the source, or more
// than 5000 m above or 1000 m below the stack base (a height in the wrong
// vertical unit, or a void of an elevation model read as ground).
inline constexpr float lowestStackHeight = 1.0f;        // m
inline constexpr float highestStackHeight = 500.0f;     // m
inline constexpr float highestExitVelocity = 100.0f;    // m/s
inline constexpr float lowestGasTemperature = 200.0f;   // K
inline constexpr float highestGasTemperature = 1500.0f; // K
inline constexpr float farthestReceptor = 100000.0f;    // m
inline constexpr float highestReceptorAboveBase = 5000.0f;  // m
inline constexpr float lowestReceptorBelowBase = 1000.0f;   // m

// What is implausible about a stack: the value's place on the stack card
// (1 height, 3 exit velocity, 4 gas temperature) and what to say.
struct Implausible {
    std::size_t value = 0;
    std::string text;
};

std::vector<Implausible> implausibleStack(float height, float exitVelocity, float gasTemperature);

// The receptor `dx`, `dy` metres from the source, when that is too far.
std::optional<std::string> implausibleReceptor(float dx, float dy);

// The receptor `height` metres high, when that is too far above or below
// the stack base `base` (m).
std::optional<std::string> implausibleReceptorHeight(float height, float base);

}  // namespace model
