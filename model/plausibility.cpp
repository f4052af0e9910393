/*
 * Compares stack and receptor values with the bounds in the header and words a message for each
 * one that falls outside. Nothing is printed or stopped here: the caller receives the messages and
 * decides what to do with them. A stack can give up to three findings at once, a receptor check
 * one or none.
 */
#include "model/plausibility.hpp"

#include <cmath>
#include <cstdio>

namespace model {

namespace {

std::string outside(const char* what, float value, const char* unit, float low, float high) {
    char text[160];
    std::snprintf(text, sizeof text, "implausible %s of %.3f %s: expected between %g and %g %s", what,
                  static_cast<double>(value), unit, static_cast<double>(low), static_cast<double>(high), unit);
    // The return type makes a std::string of the buffer, so the text outlives this local array.
    return text;
}

}  // namespace

std::vector<Implausible> implausibleStack(float height, float exitVelocity, float gasTemperature) {
    std::vector<Implausible> found;
    // The range is tested inside a negation, so a value that is not a number fails it and is
    // reported too. The bounds themselves are accepted.
    if (!(height >= lowestStackHeight && height <= highestStackHeight))
        found.push_back({1, outside("stack height", height, "m", lowestStackHeight, highestStackHeight)});
    if (!(exitVelocity >= 0.0f && exitVelocity <= highestExitVelocity))
        found.push_back({3, outside("exit velocity", exitVelocity, "m/s", 0.0f, highestExitVelocity)});
    if (!(gasTemperature >= lowestGasTemperature && gasTemperature <= highestGasTemperature))
        found.push_back({4, outside("stack gas temperature", gasTemperature, "K", lowestGasTemperature,
                                    highestGasTemperature)});
    return found;
}

std::optional<std::string> implausibleReceptor(float dx, float dy) {
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (!(distance > farthestReceptor)) return std::nullopt;
    char text[160];
    std::snprintf(text, sizeof text, "implausible receptor %.1f km from the source: expected within %g km",
                  static_cast<double>(distance / 1000.0f), static_cast<double>(farthestReceptor / 1000.0f));
    return std::string(text);
}

std::optional<std::string> implausibleReceptorHeight(float height, float base) {
    const float above = height - base;
    // The difference is signed and the lower bound is stored as a positive depth, hence the minus
    // sign. A height of 50 m over a base of 1100 m gives -1050, beyond -1000, and is reported as
    // "1050.0 m below".
    if (above >= -lowestReceptorBelowBase && above <= highestReceptorAboveBase) return std::nullopt;
    char text[200];
    std::snprintf(text, sizeof text,
                  "implausible receptor height of %.1f m, %.1f m %s the stack base: expected from %g m below to %g m "
                  "above it",
                  static_cast<double>(height), static_cast<double>(std::abs(above)), above < 0.0f ? "below" : "above",
                  static_cast<double>(lowestReceptorBelowBase), static_cast<double>(highestReceptorAboveBase));
    return std::string(text);
}

}  // namespace model
