// The power-law wind profile: the wind speed at the top of a stack and the
// speed that dilutes a plume, carried up from the anemometer levels and
// never above the profile's ceiling.
#pragma once

#include "model/hourly_weather.hpp"
#include "model/parameters.hpp"

namespace model {

// The heights (m) above which the profile is not extrapolated, for the
// level-1 and level-2 anemometers of PR004.
struct ProfileCeilings {
    float level1 = 0.0f;
    float level2 = 0.0f;
};

// Classes 4 to 6: 200 x U10 (the level-1 speed carried to 10 m), at least
// the anemometer height; classes 1 to 3: a tenth of the mixing height, at
// least the anemometer height.  `weather` holds the hour's exponent.
ProfileCeilings profileCeilings(const HourlyWeather& weather, const ModelParameters& parameters);

// UTOP, the wind speed at the top of a stack (m/s): the level-1 speed
// carried to the stack height above ZA (at most the level-1 ceiling, at
// least 1 m), never below 1 m/s.
float stackTopWindSpeed(float stackHeight, const ProfileCeilings& ceilings, const HourlyWeather& weather,
                        const ModelParameters& parameters);

// The anemometer level whose speed dilutes the plume, as PR004's option
// chooses: level 2 for option 2, level 1 otherwise.
struct DilutionLevel {
    float ceiling = 0.0f;           // m
    float speed = 0.0f;             // m/s
    float anemometerHeight = 0.0f;  // m
};
DilutionLevel dilutionLevel(const ProfileCeilings& ceilings, const HourlyWeather& weather,
                            const ModelParameters& parameters);

// The speed at the level of a plume risen by `rise` (m) above a stack of
// `stackHeight`, with the hour's profile exponent; not yet raised to 1 m/s.
float dilutionSpeed(const DilutionLevel& level, float stackHeight, float rise, float exponent,
                    const ModelParameters& parameters);

}  // namespace model
