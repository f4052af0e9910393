// The deck sections kobu-site writes, card by card in the model's columns,
// through the record layer of the suite.
//
// Every real carries its decimal point, so no value depends on implied
// decimals; every field keeps at least one blank before its number, so no
// number runs into the field before it; the columns the model skips stay
// blank.  Reals of the STACKS and POINTS cards and of the terrain header are
// written with 3 decimals, fewer for a column whose values would otherwise
// fill their field; the distances with the model's F7.2.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/text_io.hpp"
#include "site/terrain_rays.hpp"

namespace site {

struct SourceCard {
    float x = 0.0f;  // horizontal user units
    float y = 0.0f;
    float baseHeight = 0.0f;  // vertical user units
    std::string pollutant;    // up to 4 characters
};

struct StackCard {
    std::string name;  // up to 4 characters
    float height = 0.0f;       // m
    float diameter = 0.0f;     // m
    float velocity = 0.0f;     // m/s
    float temperature = 0.0f;  // K
    float rate = 0.0f;         // g/s
};

struct ReceptorCard {
    float x = 0.0f;  // horizontal user units
    float y = 0.0f;
    float height = 0.0f;  // vertical user units
    std::string name;     // up to 32 characters
};

// The most decimals, up to 3, with which `value` fits a field of `width`
// columns with a blank before it; a value too large for any is a SiteError
// naming `what`.
int fieldDecimals(float value, int width, const std::string& what);
// The same for every value of a column.
int columnDecimals(std::span<const float> values, int width, const std::string& what);
// The value the model reads from a field of `width` columns in which
// `value` was written with `decimals` decimals.
float asWritten(float value, int width, int decimals);

// The source card "3F10.3, A4" (columns 1-30 and 31-34).
std::string sourceCardText(const SourceCard& source);

void writeStacksSection(common::TextOutput& out, const SourceCard& source, std::span<const StackCard> stacks);
void writePointsSection(common::TextOutput& out, std::span<const ReceptorCard> receptors);
void writeTerrainSection(common::TextOutput& out, const TerrainCards& terrain);

}  // namespace site
