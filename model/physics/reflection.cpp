#include "model/physics/reflection.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>

#include "model/physics/constants.hpp"
#include "model/physics/dispersion.hpp"
#include "model/physics/terrain_contours.hpp"
#include "model/physics/vertical_factor.hpp"

namespace model {

namespace {

// Distance returned for heights the terrain description cannot place.
constexpr float outOfReach = 1.0e6f;

using Passes = PassState;

// At a point with plume height hc, lid height lid and spread s: the
// largest average of the factors of the plume shifted down and up by the
// same offset, for offsets from hc down to 0 in steps of hc / 5 from the
// start index on, stopping at the first offset that does not improve on the
// best; and the start index of the next pass.
PassMemo::Result pass(std::int32_t start, float hc, float lid, float s) {
    float best = 0.0f;
    std::int32_t j = start;
    for (; j <= 6; ++j) {
        const float offset = static_cast<float>(6 - j) * hc / 5.0f;
        const float below = verticalFactor(hc - offset, lid - offset, s);
        // The last offset is 0: the plume shifted up is the plume shifted
        // down, and the factor is the same.
        const float above = j == 6 ? below : verticalFactor(hc + offset, lid + offset, s);
        const float v = (below + above) / 2.0f;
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
    return {best, next};
}

// Runs (or recalls) the pass at a point and carries its result.
void runPass(Passes& passes, float hc, float lid, float s, PassMemo* memo) {
    PassMemo::Result result;
    const PassMemo::Result* known = memo != nullptr ? memo->find(passes.startIndex, hc, lid, s) : nullptr;
    if (known != nullptr) {
        result = *known;
    } else {
        result = pass(passes.startIndex, hc, lid, s);
        if (memo != nullptr) memo->store(passes.startIndex, hc, lid, s, result);
    }
    passes.startIndex = result.nextStart;
    // An unbounded best never becomes the minimum.
    if (result.best != unboundedFactor && passes.minimum >= result.best) {
        passes.minimum = result.best;
        passes.ratio = result.best * s * sqrtTwoPi;
    }
}

}  // namespace

std::size_t PassMemo::slot(std::uint32_t start, std::uint32_t plumeHeight, std::uint32_t lid, std::uint32_t spread) {
    std::uint32_t h = start * 0x9E3779B1u;
    h = (h ^ plumeHeight) * 0x85EBCA77u;
    h = (h ^ lid) * 0xC2B2AE3Du;
    h = (h ^ spread) * 0x27D4EB2Fu;
    return static_cast<std::size_t>(h >> 20) & (slots - 1);
}

const PassMemo::Result* PassMemo::find(std::int32_t start, float plumeHeight, float lid, float spread) const {
    const auto s = static_cast<std::uint32_t>(start);
    const auto hc = std::bit_cast<std::uint32_t>(plumeHeight);
    const auto l = std::bit_cast<std::uint32_t>(lid);
    const auto sp = std::bit_cast<std::uint32_t>(spread);
    const Entry& e = entries_[slot(s, hc, l, sp)];
    if (e.start == s && e.plumeHeight == hc && e.lid == l && e.spread == sp) return &e.result;
    return nullptr;
}

void PassMemo::store(std::int32_t start, float plumeHeight, float lid, float spread, const Result& result) {
    const auto s = static_cast<std::uint32_t>(start);
    const auto hc = std::bit_cast<std::uint32_t>(plumeHeight);
    const auto l = std::bit_cast<std::uint32_t>(lid);
    const auto sp = std::bit_cast<std::uint32_t>(spread);
    entries_[slot(s, hc, l, sp)] = {s, hc, l, sp, result};
}

ReflectionTerrain reflectionTerrain(std::int32_t sector, std::int32_t contourCount, const HourlyWeather& weather,
                                    const TerrainTable& terrain, float baseElevation,
                                    const ModelParameters& parameters) {
    ReflectionTerrain path;
    path.stabilityClass = weather.stabilityClass;
    path.mixingHeight = weather.mixingHeight;
    path.turbulenceIntensityZ = weather.turbulenceIntensityZ;
    if (sector < 1 || sector > terrainDirections) {
        return path;  // nothing to search or interpolate
    }
    path.sector = sector;
    path.contourCount = contourCount < 2 ? 0 : (contourCount < terrainContours ? contourCount : terrainContours);
    path.interpolationCount = sectorContourCount(terrain, sector);
    path.spacing = terrain.contourIncrement * parameters.verticalScale;
    const auto& distances = terrain.contourDistance[static_cast<std::size_t>(sector - 1)];
    for (std::int32_t k = 1; k <= terrainContours; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        path.distance[i] = distances[i] * 1000.0f;
        path.height[i] = contourHeight(terrain, k, baseElevation, parameters);
    }
    for (std::int32_t k = 1; k <= path.contourCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        path.ambientSpread[i] =
            ambientSigmaZ(path.stabilityClass, path.distance[i], path.turbulenceIntensityZ, parameters);
    }
    return path;
}

float distanceToHeight(const ReflectionTerrain& path, float z) {
    const std::int32_t n = path.interpolationCount;
    if (n < 2) {
        return outOfReach;
    }
    const auto height = [&](std::int32_t k) { return path.height[static_cast<std::size_t>(k - 1)]; };

    // The segment whose upper contour is the first at or above z; the last
    // segment when z lies above every contour.
    std::int32_t k = 2;
    while (k < n && !(z <= height(k))) {
        ++k;
    }
    const float lower = path.distance[static_cast<std::size_t>(k - 2)];
    const float upper = path.distance[static_cast<std::size_t>(k - 1)];
    float base = lower;
    float from = height(k - 1);
    if (k == n && !(z <= height(n))) {
        // Beyond the last contour: along the last segment from contour N.
        base = upper;
        from = height(n);
    }
    const float d = base + (upper - lower) * (z - from) / path.spacing;
    return std::isfinite(d) ? d : outOfReach;
}

float distanceToHeight(const TerrainTable& terrain, std::int32_t sector, float z,
                       float baseElevation, const ModelParameters& parameters) {
    if (sector < 1 || sector > terrainDirections) {
        return outOfReach;
    }
    HourlyWeather weather;
    return distanceToHeight(reflectionTerrain(sector, 0, weather, terrain, baseElevation, parameters), z);
}

TerrainReflection terrainReflection(const ReflectionTerrain& path, float plumeHeight, float receptorHeight, float x,
                                    float rise, float sigmaZTotal, float hcrit, float correctedPlumeHeight,
                                    float pathCoefficient, const ModelParameters& parameters,
                                    PassMemo* memo) {
    const float he = plumeHeight;
    const float zr = receptorHeight;
    const float sz = sigmaZTotal;
    const float hec = correctedPlumeHeight;
    const float c = pathCoefficient;

    // Without contact with the terrain the plume is not reflected at all.
    TerrainReflection noContact;
    noContact.factor = unreflectedFactor(1.0f, sz);
    noContact.ratio = 1.0f;
    if (plumeEdgeSigmas * sz < hec || path.contourCount < 2) {
        return noContact;
    }
    const std::int32_t n = path.contourCount;
    const auto spreadAt = [&](float d) {
        return sigmaZFromAmbient(ambientSigmaZ(path.stabilityClass, d, path.turbulenceIntensityZ, parameters), rise,
                                 parameters)
            .total;
    };

    // The first contour where the plume's vertical spread reaches the
    // terrain; a receptor before a contour is tested just short of itself.
    float previousDistance = 0.0f;
    float previousSpread = 0.0f;
    float spread = 0.0f;
    std::int32_t k = 1;
    bool contact = false;
    for (; k <= n; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const float contourDistance = path.distance[i];
        float d = contourDistance;
        float h = path.height[i];
        const bool substituted = previousDistance < x && x < contourDistance;
        if (substituted) {
            d = x - 0.1f;
            h = zr - 0.1f;
        }
        const float hc = plumeHeightOverPoint(he, h, hcrit, c, true);
        if (hc < 0.0f || x <= d || zr < h) {
            return noContact;
        }
        spread = substituted ? spreadAt(d) : sigmaZFromAmbient(path.ambientSpread[i], rise, parameters).total;
        if (plumeEdgeSigmas * spread > hc) {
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
    float h = path.height[static_cast<std::size_t>(k - 1)];
    float hc = plumeHeightOverPoint(he, h, hcrit, c, false);
    float lid = lidHeightOverPoint(path.mixingHeight, h, hcrit, c);
    const float bySpread = s / 5.0f;
    const float byHeight = (zr - h) / 10.0f + 0.1f;
    const float step = bySpread > byHeight ? bySpread : byHeight;

    Passes passes;
    runPass(passes, hc, lid, s, memo);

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
        const float d = distanceToHeight(path, h);
        if (d > 999998.0f || x < d) {
            break;
        }
        s = spreadAt(d);
        hc = plumeHeightOverPoint(he, h, hcrit, c, false);
        lid = lidHeightOverPoint(path.mixingHeight, h, hcrit, c);
        if (hc < 0.001f) {
            break;
        }
        runPass(passes, hc, lid, s, memo);
    }

    // The receptor itself, under the lid of the last point evaluated.
    if (!(hec < 0.0f)) {
        runPass(passes, hec, lid, sz, memo);
    }

    TerrainReflection result;
    if (passes.ratio == unboundedFactor) {
        result.factor = unboundedFactor;
        result.ratio = unboundedFactor;
        result.bounded = false;
        return result;
    }
    result.ratio = passes.ratio;
    result.factor = unreflectedFactor(passes.ratio, sz);
    return result;
}

TerrainReflection terrainReflection(float plumeHeight, float receptorHeight, float x, float rise,
                                    float sigmaZTotal, float hcrit, float correctedPlumeHeight,
                                    float pathCoefficient, std::int32_t sector,
                                    std::int32_t contourCount, const HourlyWeather& weather,
                                    const TerrainTable& terrain, float baseElevation,
                                    const ModelParameters& parameters) {
    return terrainReflection(reflectionTerrain(sector, contourCount, weather, terrain, baseElevation, parameters),
                             plumeHeight, receptorHeight, x, rise, sigmaZTotal, hcrit, correctedPlumeHeight,
                             pathCoefficient, parameters);
}

}  // namespace model
