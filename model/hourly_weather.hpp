// The twelve weather values of one case-hour and their valid ranges, as the
// hourly meteorological record's codec gives them (common/hourly_weather.hpp).
#pragma once

#include "common/hourly_weather.hpp"

namespace model {

using common::HourlyWeather;
using common::isValid;
using common::WeatherField;

}  // namespace model
