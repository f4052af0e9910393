// The UTM zone of a longitude and latitude: the longitude of any turn, and
// none so far out that its zone cannot be counted.
#include "tools/crs.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(UtmZone, OfALongitudeOfAnyTurn) {
    const tools::Crs wgs84 = tools::Crs::wgs84();
    struct Case {
        double lon;
        double lat;
        std::string name;
    };
    const Case cases[] = {
        {10.05, 50.07, "WGS 84 / UTM zone 32N"}, {-160.0, 10.0, "WGS 84 / UTM zone 4N"},
        {200.0, 10.0, "WGS 84 / UTM zone 4N"},   {-180.0, -1.0, "WGS 84 / UTM zone 1S"},
        {179.9, -1.0, "WGS 84 / UTM zone 60S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lon);
        EXPECT_EQ(tools::Crs::utmZone(wgs84, {c.lon, c.lat}).name(), c.name);
    }
    // Out of any range (a DEM's geotransform gone wrong): a zone all the
    // same, and no overflow on the way (UndefinedBehaviorSanitizer).
    for (const double lon : {-1.16e249, 1e300, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(tools::Crs::utmZone(wgs84, {lon, 0.0}).name().starts_with("WGS 84 / UTM zone ")) << lon;
}

}  // namespace
