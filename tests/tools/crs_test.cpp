// A coordinate system as the tools ask of it besides transforming points:
// the UTM zone of a longitude and latitude (the longitude of any turn, and
// none so far out that its zone cannot be counted), where a system is meant
// to be used, and how far its grid north is from true north.
#include "tools/crs.hpp"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(Crs, AreaOfUseOfAZone) {
    const std::optional<tools::Crs> zone33 = tools::Crs::fromEpsg(32633);
    ASSERT_TRUE(zone33);
    const std::optional<tools::Crs::AreaOfUse> area = zone33->areaOfUse();
    ASSERT_TRUE(area);
    EXPECT_NE(area->name.find("12°E and 18°E"), std::string::npos) << area->name;
    EXPECT_TRUE(area->contains({15.0, 45.0}));
    EXPECT_TRUE(area->contains({12.0, 0.0}));
    EXPECT_FALSE(area->contains({11.9, 45.0}));
    EXPECT_FALSE(area->contains({15.0, -0.1}));
    // A local system has none.
    EXPECT_FALSE(tools::Crs::local("here").areaOfUse());
}

TEST(Crs, AnAreaAcrossTheAntimeridian) {
    const tools::Crs::AreaOfUse area{170.0, -50.0, -170.0, -30.0, "across"};
    EXPECT_TRUE(area.contains({175.0, -40.0}));
    EXPECT_TRUE(area.contains({-175.0, -40.0}));
    EXPECT_FALSE(area.contains({0.0, -40.0}));
}

TEST(Crs, GridConvergenceOfAZone) {
    const std::optional<tools::Crs> zone33 = tools::Crs::fromEpsg(32633);
    ASSERT_TRUE(zone33);
    // On the central meridian (15°E, easting 500 000 m) none; west of it in
    // the north, true north lies clockwise of grid north by about
    // (15° - longitude) sin(latitude).
    const std::optional<double> onMeridian = zone33->gridConvergence({500000.0, 5000000.0});
    ASSERT_TRUE(onMeridian);
    EXPECT_NEAR(*onMeridian, 0.0, 1e-6);
    const tools::Crs wgs84 = tools::Crs::wgs84();
    const std::optional<tools::Transformation> toZone = tools::Transformation::between(wgs84, *zone33);
    ASSERT_TRUE(toZone);
    tools::XY point[] = {{12.0, 45.0}};
    toZone->apply(point);
    const std::optional<double> west = zone33->gridConvergence(point[0]);
    ASSERT_TRUE(west);
    EXPECT_NEAR(*west, 3.0 * std::sin(45.0 * 3.14159265358979 / 180.0), 0.01);
    const std::optional<tools::XY> back = zone33->lonLatOf(point[0]);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, 12.0, 1e-9);
    EXPECT_NEAR(back->y, 45.0, 1e-9);
    EXPECT_FALSE(tools::Crs::local("here").gridConvergence({0.0, 0.0}));
}

}  // namespace
