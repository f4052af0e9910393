/*
 * Rounds an hour's mixing height, wind direction and wind speed and passes them with the receptor
 * concentrations to the shared record writer, opening the file on first use.
 */
#include "model/concentration_file.hpp"

#include <span>

#include "common/numbers.hpp"

namespace model {

void ConcentrationFileWriter::writeConcentrationRecord(const HourlyWeather& weather,
                                                       const std::array<float, maxReceptors>& chi,
                                                       std::int32_t receptorCount) {
    const records::ConcentrationHeader header{records::roundToInteger(weather.mixingHeight),
                                              records::roundToInteger(weather.windDirection), weather.stabilityClass,
                                              records::roundToInteger(weather.windSpeed1)};
    if (file_ == nullptr) file_ = &files_.unformattedOutput(concentrationFile);
    // The span covers the first receptorCount entries of chi, so the count must lie between 0 and
    // maxReceptors.
    records::writeConcentrationRecord(*file_, header,
                                      std::span<const float>(chi.data(), static_cast<std::size_t>(receptorCount)));
}

}  // namespace model
