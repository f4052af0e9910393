/*
 * Writes an hour's rounded weather values and receptor concentrations as one record, opening the
 * output on first use and keeping its pointer for later records.
 */
#include "model/concentration_file.hpp"

#include <span>

#include "common/numbers.hpp"

namespace model {

void ConcentrationFileWriter::writeConcentrationRecord(const HourlyWeather& weather,
                                                       const std::array<float, maxReceptors>& chi,
                                                       std::int32_t receptorCount) {
    const common::ConcentrationHeader header{common::roundToInteger(weather.mixingHeight),
                                              common::roundToInteger(weather.windDirection), weather.stabilityClass,
                                              common::roundToInteger(weather.windSpeed1)};
    if (file_ == nullptr) file_ = &files_.unformattedOutput(concentrationFile);
    // Just the first receptorCount entries of the fixed array are written, so the count must lie
    // within 0 to maxReceptors.
    common::writeConcentrationRecord(*file_, header,
                                      std::span<const float>(chi.data(), static_cast<std::size_t>(receptorCount)));
}

}  // namespace model
