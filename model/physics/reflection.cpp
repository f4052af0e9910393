#include "model/physics/reflection.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

#include "model/physics/dispersion.hpp"
#include "model/physics/terrain_adjustment.hpp"

namespace model {

namespace {

constexpr float unboundedFactor = std::numeric_limits<float>::infinity();

// sqrt(2 pi)
constexpr float sqrtTwoPi = 2.506628f;

// Distance returned for heights the terrain description cannot place.
constexpr float outOfReach = 1.0e6f;

// numerator / (sqrt(2 pi) * s), or 0 for a spread of 0 (or one so small
// that the quotient overflows).
float perUnreflected(float numerator, float s) {
    const float denominator = sqrtTwoPi * s;
    if (denominator == 0.0f) {
        return 0.0f;
    }
    const float value = numerator / denominator;
    return std::isfinite(value) ? value : 0.0f;
}

// What the passes along the path carry from one to the next.
struct Passes {
    std::int32_t startIndex = 1;
    // Smallest bounded best so far; +infinity until a pass gives one, so the
    // first bounded pass always sets it.
    float minimum = unboundedFactor;
    float ratio = unboundedFactor;
};

// At a point with plume height hc, lid height lid and spread s: the
// largest average of the factors of the plume shifted down and up by the
// same offset, for offsets from hc down to 0 in steps of hc / 5, stopping at
// the first offset that does not improve on the best.
void runPass(Passes& passes, float hc, float lid, float s) {
    float best = 0.0f;
    std::int32_t j = passes.startIndex;
    for (; j <= 6; ++j) {
        const float offset = static_cast<float>(6 - j) * hc / 5.0f;
        const float v =
            (verticalFactor(hc - offset, lid - offset, s) + verticalFactor(hc + offset, lid + offset, s)) /
            2.0f;
        // An unbounded average (a shifted lid at or below the ground)
        // exceeds any best, an unbounded best included.
        if (v <= best && v != unboundedFactor) {
            break;
        }
        best = v;
    }
    std::int32_t next = j - 2;
    if (next < 1) {
        next = 1;
    } else if (next > 6) {
        next = 6;
    }
    passes.startIndex = next;
    // An unbounded best never becomes the minimum.
    if (best != unboundedFactor && passes.minimum >= best) {
        passes.minimum = best;
        passes.ratio = best * s * sqrtTwoPi;
    }
}

}  // namespace

float distanceToHeight(const TerrainTable& terrain, std::int32_t sector, float z,
                       float baseElevation, const ModelParameters& parameters) {
    const std::int32_t n = sectorContourCount(terrain, sector);
    if (n < 2) {
        return outOfReach;
    }
    const auto& distances = terrain.contourDistance[static_cast<std::size_t>(sector - 1)];
    const float spacing = terrain.contourIncrement * parameters.verticalScale;

    // The segment whose upper contour is the first at or above z; the last
    // segment when z lies above every contour.
    std::int32_t k = 2;
    while (k < n && !(z <= contourHeight(terrain, k, baseElevation, parameters))) {
        ++k;
    }
    float lower = distances[static_cast<std::size_t>(k - 2)] * 1000.0f;
    float upper = distances[static_cast<std::size_t>(k - 1)] * 1000.0f;
    float base = lower;
    float from = contourHeight(terrain, k - 1, baseElevation, parameters);
    if (k == n && !(z <= contourHeight(terrain, n, baseElevation, parameters))) {
        // Beyond the last contour: along the last segment from contour N.
        base = upper;
        from = contourHeight(terrain, n, baseElevation, parameters);
    }
    const float d = base + (upper - lower) * (z - from) / spacing;
    return std::isfinite(d) ? d : outOfReach;
}

TerrainReflection terrainReflection(float plumeHeight, float receptorHeight, float x, float rise,
                                    float sigmaZTotal, float hcrit, float correctedPlumeHeight,
                                    float pathCoefficient, std::int32_t sector,
                                    std::int32_t contourCount, const HourlyWeather& weather,
                                    const TerrainTable& terrain, float baseElevation,
                                    const ModelParameters& parameters) {
    const float he = plumeHeight;
    const float zr = receptorHeight;
    const float sz = sigmaZTotal;
    const float hec = correctedPlumeHeight;
    const float c = pathCoefficient;
    const std::int32_t stab = weather.stabilityClass;
    const float zi = weather.mixingHeight;
    const float iz = weather.turbulenceIntensityZ;

    // Without contact with the terrain the plume is not reflected at all.
    TerrainReflection noContact;
    noContact.factor = perUnreflected(1.0f, sz);
    noContact.ratio = 1.0f;
    if (2.15f * sz < hec || contourCount < 2 || sector < 1 || sector > terrainDirections) {
        return noContact;
    }
    const std::int32_t n = contourCount < terrainContours ? contourCount : terrainContours;
    const auto& distances = terrain.contourDistance[static_cast<std::size_t>(sector - 1)];

    // The first contour where the plume's vertical spread reaches the
    // terrain; a receptor before a contour is tested just short of itself.
    float previousDistance = 0.0f;
    float previousSpread = 0.0f;
    float spread = 0.0f;
    std::int32_t k = 1;
    bool contact = false;
    for (; k <= n; ++k) {
        const float contourDistance = distances[static_cast<std::size_t>(k - 1)] * 1000.0f;
        float d = contourDistance;
        float h = contourHeight(terrain, k, baseElevation, parameters);
        if (previousDistance < x && x < contourDistance) {
            d = x - 0.1f;
            h = zr - 0.1f;
        }
        const float hc = plumeHeightOverPoint(he, h, hcrit, c, true);
        if (hc < 0.0f || x <= d || zr < h) {
            return noContact;
        }
        spread = sigmaZ(stab, d, rise, iz, parameters).total;
        if (2.15f * spread > hc) {
            contact = true;
            break;
        }
        previousSpread = spread;
        previousDistance = contourDistance;
    }
    if (!contact) {
        return noContact;
    }

    // Start one contour before the contact (at contour 1 when the contact
    // is there), at the contour itself even where a point was substituted.
    float s = spread;
    if (k > 1) {
        --k;
        s = previousSpread;
    }
    float h = contourHeight(terrain, k, baseElevation, parameters);
    float hc = plumeHeightOverPoint(he, h, hcrit, c, false);
    float lid = lidHeightOverPoint(zi, h, hcrit, c);
    const float bySpread = s / 5.0f;
    const float byHeight = (zr - h) / 10.0f + 0.1f;
    const float step = bySpread > byHeight ? bySpread : byHeight;

    Passes passes;
    runPass(passes, hc, lid, s);

    // Walk up the terrain towards the receptor.
    for (;;) {
        const float next = h + step;
        if (!(next > h)) {
            break;  // the step no longer raises the height in 32 bits
        }
        h = next;
        if (zr < h) {
            break;
        }
        const float d = distanceToHeight(terrain, sector, h, baseElevation, parameters);
        if (d > 999998.0f || x < d) {
            break;
        }
        s = sigmaZ(stab, d, rise, iz, parameters).total;
        hc = plumeHeightOverPoint(he, h, hcrit, c, false);
        lid = lidHeightOverPoint(zi, h, hcrit, c);
        if (hc < 0.001f) {
            break;
        }
        runPass(passes, hc, lid, s);
    }

    // The receptor itself, under the lid of the last point evaluated.
    if (!(hec < 0.0f)) {
        runPass(passes, hec, lid, sz);
    }

    TerrainReflection result;
    if (passes.ratio == unboundedFactor) {
        result.factor = unboundedFactor;
        result.ratio = unboundedFactor;
        result.bounded = false;
        return result;
    }
    result.ratio = passes.ratio;
    result.factor = perUnreflected(passes.ratio, sz);
    return result;
}

}  // namespace model
