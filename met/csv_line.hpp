// The fields of one line of comma-separated text: a field in double quotes
// may hold commas, and "" inside it stands for one quote.  Blanks around a
// field are taken off.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace met {

std::vector<std::string> splitCsvLine(std::string_view line);

}  // namespace met
