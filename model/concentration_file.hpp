// The concentration file (file 9): one record a case-hour of four rounded
// weather integers (MIX, DIR, STAB, SPD) and the concentration at every
// receptor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/files.hpp"
#include "common/unformatted.hpp"
#include "model/hourly_weather.hpp"
#include "model/sources.hpp"

namespace model {

inline constexpr int concentrationFile = 9;

class ConcentrationFileWriter {
public:
    explicit ConcentrationFileWriter(records::FileSet& files) : files_(files) {}

    // Appends one record of 16 + 4 x receptorCount bytes; the file is opened
    // by the first record.
    void writeConcentrationRecord(const HourlyWeather& weather, const std::array<float, maxReceptors>& chi,
                                  std::int32_t receptorCount);

private:
    records::FileSet& files_;
    // The record is packed here in place: one buffer for the run, no
    // per-value appends.
    std::array<std::byte, 16 + 4 * maxReceptors> record_{};
};

}  // namespace model
