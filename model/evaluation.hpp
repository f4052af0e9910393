// The evaluation of one case-hour: every emitting stack against every
// receptor, the detailed case listing, and the hour's concentration record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/concentration_file.hpp"
#include "model/hourly_weather.hpp"
#include "model/physics/dispersion.hpp"
#include "model/physics/geometry.hpp"
#include "model/physics/plume_rise.hpp"
#include "model/physics/reflection.hpp"
#include "model/physics/terrain_adjustment.hpp"
#include "model/run.hpp"

namespace model {

// Pieces of the evaluation that any order of evaluating it shares.
namespace hour_evaluation {

// The per-hour defaults of the wind profile exponent and the potential
// temperature gradients, applied to the hour's copy of the weather.
void applyHourlyDefaults(HourlyWeather& weather, const ModelParameters& parameters);

// The heights above which the wind profile is not extrapolated, for the
// level-1 and level-2 anemometers.
struct ProfileCeilings {
    float level1 = 0.0f;
    float level2 = 0.0f;
};
ProfileCeilings profileCeilings(const HourlyWeather& weather, const ModelParameters& parameters);

// UTOP, the wind speed at the top of a stack (m/s).
float stackTopWindSpeed(float stackHeight, const ProfileCeilings& ceilings, const HourlyWeather& weather,
                        const ModelParameters& parameters);

// The wind speed that dilutes a plume risen by `rise` at the level of
// anemometer PR004 chooses (1 or 2), not yet raised to 1 m/s.
struct DilutionLevel {
    float ceiling = 0.0f;
    float speed = 0.0f;
    float anemometerHeight = 0.0f;
};
DilutionLevel dilutionLevel(const ProfileCeilings& ceilings, const HourlyWeather& weather,
                            const ModelParameters& parameters);
float dilutionSpeed(const DilutionLevel& level, float stackHeight, float rise, float exponent,
                    const ModelParameters& parameters);

// What every stack and receptor of an hour shares: the hour's weather with
// its per-hour defaults applied (to the caller's copy), the trigonometry of
// the wind direction, the lid stability, and the hour's parts of the
// horizontal factor, the terrain adjustment, the plume rise, the wind
// profile and the dilution speed.
struct HourSetup {
    float exponent;
    float sinTheta;
    float cosTheta;
    float lidStability;
    HorizontalMode mode;
    TerrainHour terrain;
    PlumeRiseHour rise;
    ProfileCeilings ceilings;
    DilutionLevel level;
};
HourSetup setUpHour(HourlyWeather& weather, const TerrainTable& terrain, float baseElevation,
                    const ModelParameters& parameters);

// The records of the detailed case listing.
void writeStackBlock(records::Listing& listing, std::int32_t stack, float emissionRate, float exitVelocity,
                     float stackGasTemperature, float hcrit, float utop, const PlumeRise& rise, float penetration);
void writeDilutionSpeedLine(records::Listing& listing, float finalRiseDilutionSpeed);
void writeReceptorTableHeader(records::Listing& listing);
void writeReceptorLine(records::Listing& listing, std::int32_t receptor, const ReceptorGeometry& where, float zr,
                       const TerrainAdjustment& t, const SigmaY& sy, const SigmaZ& sz, float fh,
                       float contribution);

}  // namespace hour_evaluation

class HourEvaluator {
public:
    explicit HourEvaluator(ModelRun& run) : run_(run), file_(run.files()) {}

    // `weather` is the case-hour's weather after substitution of missing
    // values; the per-hour defaults are applied to this copy only.
    void evaluateHour(HourlyWeather weather);

    const std::array<float, maxReceptors>& chi() const { return chi_; }

private:
    ModelRun& run_;
    ConcentrationFileWriter file_;
    std::array<float, maxReceptors> chi_{};

    // What every stack shares in an hour, because all stacks stand at one
    // source point: where each receptor lies in the wind, its ambient
    // spreads, and (with sector averaging) its horizontal factor.  Indexed
    // by receptor number - 1.
    std::array<ReceptorGeometry, maxReceptors> where_{};
    std::array<float, maxReceptors> ambientY_{};
    std::array<float, maxReceptors> ambientZ_{};
    std::array<bool, maxReceptors> haveAmbientZ_{};
    std::array<float, maxReceptors> sectorFactor_{};
    // The receptors that a stack evaluates in the hour, in receptor order:
    // the downwind ones, and with sector averaging only those inside the
    // sector.
    std::array<std::int32_t, maxReceptors> candidates_{};
    // Passes of the partial reflection, which receptors often share.
    // (About 100 KB, so kept off the stack.)
    std::unique_ptr<PassMemo> passes_ = std::make_unique<PassMemo>();
};

}  // namespace model
