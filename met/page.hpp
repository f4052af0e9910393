// kobu-met's page: one self-contained HTML file beside the output that
// shows what the run made of the observations: the station and the counts
// of the run summary, a wind rose, the stability classes by month and by
// hour of the day, and the mixing heights over the year, as inline SVG.
#pragma once

#include <string>

#include "met/page_data.hpp"
#include "met/preparation.hpp"

namespace met {

// The page of `run`, made from `input` (the observations' path, shown by its
// name) and written as `output` (shown by its name).
std::string metPage(const Preparation& run, const std::string& input, const std::string& output);

}  // namespace met
