// Design values over the concentration file's values: block averages, the
// period mean and the daily maxima, the highest values per receptor with
// their dates, counts at or above a threshold, and the overall highest
// values.  Plain functions over plain data; nothing here reads or writes a
// file.
//
// Values stay in g/m3, as the file holds them, until they are shown:
// microgramsPerCubicMetre gives what every output prints.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/timeline.hpp"

namespace results {

inline float microgramsPerCubicMetre(float gramsPerCubicMetre) { return gramsPerCubicMetre * 1.0e6f; }
// The same as a 64-bit real: the 32-bit product wherever it is finite, and
// beyond (a file holding values above 3.4E32 g/m3, which no run writes but
// kobu-results accepts) the exact product, where 32 bits would give an
// infinity.
inline double microgramsPerCubicMetreWide(float gramsPerCubicMetre) {
    const float product = microgramsPerCubicMetre(gramsPerCubicMetre);
    return std::isfinite(product) ? static_cast<double>(product) : static_cast<double>(gramsPerCubicMetre) * 1.0e6;
}

// A gas's volume mixing ratio in parts per billion at 25 degrees C and 1 atm
// from its mass concentration: ug/m3 x 24.45 / MW (MW in g/mol; 24.45 l the
// volume of a mole there), in 64-bit arithmetic, rounded to 32.
inline float partsPerBillion(float microgramsPerCubicMetre, double molecularWeight) {
    return static_cast<float>(static_cast<double>(microgramsPerCubicMetre) * 24.45 / molecularWeight);
}

// The concentration file's receptor values, record after record.
struct Concentrations {
    std::int32_t receptors = 0;
    std::int32_t records = 0;
    std::vector<float> chi;  // g/m3: [record * receptors + receptor - 1]
    float at(std::int32_t record, std::int32_t receptorIndex) const {
        return chi[static_cast<std::size_t>(record) * static_cast<std::size_t>(receptors) +
                   static_cast<std::size_t>(receptorIndex)];
    }
};

// A stretch of records that one value stands for: a block of hours, a day,
// the whole period.
struct Period {
    std::int32_t first = 0;    // its first record, from 0
    std::int32_t count = 0;    // records in it: the hours present
    std::int32_t nominal = 0;  // the hours it would hold without gaps
    Moment end;                // the hour it ends at: its last hour, present or not
    // Fewer than three quarters of its hours present.
    bool isShort() const { return 4 * count < 3 * nominal; }
};

enum class SeriesKind {
    block,         // means of blocks of hours
    period,        // the mean of all records
    dailyMaximum,  // the highest record of each day
};

// One value per receptor and period.
struct Series {
    SeriesKind kind = SeriesKind::block;
    std::int32_t hours = 1;  // hours per block; 24 for days; 0 for the period
    std::string id;          // names files and columns: "avg24h", "period", "daymax1h"
    std::string title;       // for people: "24-hour", "period mean", "daily maximum 1-hour"
    std::vector<Period> periods;
    std::vector<float> values;  // g/m3: [period * receptors + receptor - 1]
    // Daily maxima only: the record each value was taken from.
    std::vector<std::int32_t> atRecord;

    float value(std::size_t period, std::int32_t receptorIndex, std::int32_t receptors) const {
        return values[period * static_cast<std::size_t>(receptors) + static_cast<std::size_t>(receptorIndex)];
    }
    // The hour a value belongs to: the end of its period, or for a daily
    // maximum the hour it was reached.
    Moment momentOf(std::size_t period, std::int32_t receptorIndex, std::int32_t receptors,
                    const Timeline& timeline) const;
};

// Blocks of `hours` hours (a divisor of 24) by the clock: hours 1 to
// `hours` of a day, then the next `hours`, and so on.  A block is a run of
// consecutive records whose hours fall in the same block of the same day,
// each later than the one before;
// its value at each receptor is the mean of the records present (summed in
// record order in 32-bit reals, as postkobu sums; in 64 bits where the
// 32-bit sum would pass the largest 32-bit real).  With a running-average
// file (window above 1) `hours` must be 1: each record is a value.
Series blockSeries(const Concentrations& values, const Timeline& timeline, std::int32_t hours);
// The mean of all records at each receptor (summed in 64 bits).
Series periodSeries(const Concentrations& values, const Timeline& timeline);
// The days of the records: runs of consecutive records of one day (by the
// clock of the blocks), each hour later than the one before.
std::vector<Period> dayPeriods(const Timeline& timeline);
// The highest record of each day (a run of consecutive records of one day)
// at each receptor, the earliest of equal values.
Series dailyMaximumSeries(const Concentrations& values, const Timeline& timeline);

// A ranked value: `period` indexes Series::periods; -1 when the series has
// fewer periods than ranks (the rank has no value).
struct Ranked {
    float value = 0.0f;  // g/m3
    std::int32_t period = -1;
};

// The highest `ranks` values of each receptor, highest first; of equal
// values the earlier period ranks higher.  With a threshold (ug/m3), the
// count of periods at or above it.
struct ReceptorRanks {
    std::int32_t ranks = 0;
    std::vector<Ranked> ranked;          // [receptor index * ranks + rank - 1]
    std::vector<std::int32_t> atOrAbove;  // per receptor; empty without a threshold
    const Ranked& at(std::int32_t receptorIndex, std::int32_t rank) const {
        return ranked[static_cast<std::size_t>(receptorIndex) * static_cast<std::size_t>(ranks) +
                      static_cast<std::size_t>(rank - 1)];
    }
};
ReceptorRanks rankReceptors(const Series& series, std::int32_t receptors, std::int32_t ranks,
                            std::optional<float> threshold);

// One of the overall highest values.
struct TopValue {
    float value = 0.0f;  // g/m3
    std::int32_t receptorIndex = 0;
    std::int32_t period = 0;
};
// The `count` highest values of the series over all receptors and periods,
// highest first; of equal values the earlier period, then the lower
// receptor number, ranks higher.
std::vector<TopValue> topValues(const Series& series, std::int32_t receptors, std::size_t count);

// Everything the outputs show.
struct DesignValues {
    std::vector<Series> series;               // blocks (shortest first), then the period, then the daily maxima
    std::vector<ReceptorRanks> ranks;         // per series
    std::vector<std::vector<TopValue>> top;   // per series; empty for the daily maxima
    std::optional<float> threshold;           // ug/m3

    // The 1-hour series (or the file's own running averages).
    const Series& hourly() const { return series.front(); }
};

// `averages`: block lengths in hours, each a divisor of 24, 1 among them.
DesignValues computeDesignValues(const Concentrations& values, const Timeline& timeline,
                                 const std::vector<std::int32_t>& averages, std::int32_t ranks,
                                 std::optional<float> threshold, std::size_t topCount = 50);

}  // namespace results
