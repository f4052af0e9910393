// The records of a CSV input of kobu-met, read by the tools' CSV reader:
// blank lines passed over, each field without the blanks around it.
#pragma once

#include <string>
#include <vector>

namespace met {

struct CsvLine {
    long line = 0;       // the line of the file it begins on, from 1
    std::string text;    // as it stands
    std::vector<std::string> fields;
};

std::vector<CsvLine> csvLines(const std::string& text);

}  // namespace met
