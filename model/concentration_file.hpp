// The concentration file (file 9): one record a case-hour of four rounded
// weather integers (MIX, DIR, STAB, SPD) and the concentration at every
// receptor, in the record layout of common/concentration_record.hpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/concentration_record.hpp"
#include "common/files.hpp"
#include "model/hourly_weather.hpp"
#include "model/sources.hpp"

namespace model {

inline constexpr int concentrationFile = 9;

static_assert(maxReceptors == common::maxConcentrationReceptors,
              "the model's receptors are those a concentration record holds");

class ConcentrationFileWriter {
public:
    explicit ConcentrationFileWriter(common::FileSet& files) : files_(files) {}

    // Appends one record of 16 + 4 x receptorCount bytes; the file is opened
    // by the first record.
    void writeConcentrationRecord(const HourlyWeather& weather, const std::array<float, maxReceptors>& chi,
                                  std::int32_t receptorCount);

private:
    common::FileSet& files_;
    // The file once opened, so that a record is not looked up in the table
    // of files under its lock.
    common::UnformattedOutput* file_ = nullptr;
};

}  // namespace model
