// The multi-year forms of design values: each run (a year of the same site
// and deck) gives a value at each receptor, and the form combines the years'
// values into one.
//
//   hNdmKh   the mean over the years of each year's N-th highest daily
//            maximum K-hour value (h4dm1h: the 4th-highest daily maximum
//            1-hour value)
//   hNhKh    the highest over the years of each year's N-th highest K-hour
//            value (h2h24h: the highest second-highest 24-hour value)
//   annual   the mean of the years' annual means (each run's period mean)
//   pPPdmKh  the mean over the years of each year's PP-th percentile of the
//            daily maximum K-hour values: the value of rank
//            floor((100 - PP) n / 100) + 1 from the top, n the days with
//            data (p98dm24h: the 98th percentile of the 24-hour values)
//
// K-hour values are blocks of K hours by the clock (K dividing 24), or with
// a file of running averages (--window W) the records themselves (K = W).
// A daily maximum K-hour value is the highest K-hour value of a day, the
// earliest of equal values; a rank's value is the earliest of equal values.
// A receptor where one of the years has no value at the rank (fewer days or
// blocks than the rank) has no value of the form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/design_values.hpp"
#include "results/timeline.hpp"

namespace results {

enum class FormKind {
    meanOfRankedDailyMaxima,  // hNdmKh
    highestOfRanked,          // hNhKh
    meanOfAnnualMeans,        // annual
    meanOfPercentiles,        // pPPdmKh
};

struct Form {
    FormKind kind = FormKind::meanOfAnnualMeans;
    std::string id;               // as columns and files name it: "h4dm1h"
    std::int32_t rank = 0;        // N
    std::int32_t percentile = 0;  // PP
    std::int32_t hours = 1;       // K
    std::string title;            // "mean over the years of the 4th highest daily maximum 1-hour values"
    std::string yearly;           // what each year gives: "4th highest daily maximum 1-hour value"
};

// The form `name` (letters in any case) for records of `window`-hour
// values; nothing, and `why`, for a name that is no form or a K that the
// records cannot give.
std::optional<Form> parseForm(std::string_view name, std::int32_t window, std::string& why);

// What one run gives a form at each receptor.
struct FormYear {
    std::vector<float> values;          // g/m3, per receptor; 0 where not present
    std::vector<std::uint8_t> present;  // per receptor
    // The hour each value belongs to: the end of its block, the hour of a
    // daily maximum of the records; for the annual mean the run's last hour.
    std::vector<Moment> when;
    // The records behind each value (a block's, a record's; for the annual
    // mean all of them).
    std::vector<Period> from;
    std::int32_t rank = 0;  // the rank taken (for a percentile: from the days with data)
    std::int32_t days = 0;  // days with data (percentiles)
};

struct FormValues {
    Form form;
    std::vector<FormYear> years;        // one a run, in the order of the runs
    std::vector<float> values;          // g/m3, per receptor
    std::vector<std::uint8_t> present;  // per receptor
    // hNhKh: the run (from 0) whose value is the highest; -1 for the means.
    std::vector<std::int32_t> fromYear;
};

// The form over the runs (their values and timelines, in order).
FormValues computeForm(const Form& form, const std::vector<const Concentrations*>& runs,
                       const std::vector<const Timeline*>& timelines);

}  // namespace results
