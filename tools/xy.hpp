// A point of the plane, as every tool holds one: x east and y north in
// metres of a coordinate system, or x right and y down in page pixels.
#pragma once

namespace tools {

struct XY {
    double x = 0.0;
    double y = 0.0;
};

}  // namespace tools
