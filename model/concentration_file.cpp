#include "model/concentration_file.hpp"

#include "common/numbers.hpp"

namespace model {

void ConcentrationFileWriter::writeConcentrationRecord(const HourlyWeather& weather,
                                                       const std::array<float, maxReceptors>& chi,
                                                       std::int32_t receptorCount) {
    record_.clear();
    record_.putInteger(records::roundToInteger(weather.mixingHeight));
    record_.putInteger(records::roundToInteger(weather.windDirection));
    record_.putInteger(weather.stabilityClass);
    record_.putInteger(records::roundToInteger(weather.windSpeed1));
    for (std::int32_t r = 0; r < receptorCount; ++r) record_.putReal(chi[static_cast<std::size_t>(r)]);
    files_.unformattedOutput(concentrationFile).writeRecord(record_.bytes());
}

}  // namespace model
