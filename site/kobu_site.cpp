/*
 * Turns an elevation model, a source position and the command line's options into the deck's
 * sections, with a site file and a preview when asked for. runSite drives it: buildSite fills one
 * SiteModel, deckSections formats it, checkWithModel reads that text back through the model's own
 * loader, and only then is output written. buildSite's steps depend on their order: rays need the
 * ground window, contours need the rounded base height and the highest ground, the distance table
 * needs rays and contours, and hill receptors need the contour increment. Numbers for cards are
 * narrowed to float and passed through asWritten, and later steps work from those rounded values.
 * Failures travel as exceptions, which runSite turns into exit status 1 or 2.
 */
#include "site/kobu_site.hpp"

#include <cpl_conv.h>
#include <fmt/format.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <variant>

#include "common/text_io.hpp"
#include "model/site.hpp"
#include "model/sources.hpp"
#include "site/preview.hpp"
#include "site/summits.hpp"
#include "tools/gdal.hpp"
#include "tools/outputs.hpp"

namespace site {

namespace {

// For messages only: two decimals resolve 10 m, so 12340 m reads "12.34".
std::string kilometres(double metres) { return fmt::format("{:.2f}", metres / 1000.0); }

// `value` is already in user units; the scale only picks the label. The comparisons are exact, so
// a scale of 0.30480061 gets the general wording, not " ft".
std::string userUnits(double value, double verticalScale) {
    const char* unit = verticalScale == 0.3048 ? " ft" : verticalScale == 1.0 ? " m" : " vertical user units";
    return fmt::format("{:.3f}{}", value, unit);
}

// Ten significant digits keep millimetres on a coordinate in the millions, such as 5412345.678.
std::string coordinates(Point p) { return fmt::format("{:.10g}, {:.10g}", p.x, p.y); }

// A value as the 32-bit real the cards and the model hold.
float real(double value) { return static_cast<float>(value); }

// The most samples along one ray (16 bytes each, 36 rays): far more than a
// DEM within the cells kobu-site holds needs, unless its cells are long and
// thin.
constexpr double maxRaySteps = 100'000;

// Samples the ground outward from the source along each wind direction and stores one profile per
// direction in site.rays. All points go to Ground::sample in one batch, ray after ray with steps +
// 1 points each, so step k of direction i is found at (i - 1) * (steps + 1) + k. It needs
// site.ground, site.sourceDeck and site.radiusMetres to be set, and throws if a ray leaves the
// DEM.
void sampleRays(SiteModel& site, Diagnostics& diagnostics) {
    // Samples lie at most half the shorter cell side apart. A radius of 20000 m over 30 m cells
    // wants ceil(20000 / 15) = 1334 steps.
    const double wanted = std::ceil(site.radiusMetres / (site.ground->cellMetres() / 2.0));
    // The count is judged as a double, before it becomes an int and sizes the vectors. The negated
    // form also refuses NaN.
    if (!(wanted <= maxRaySteps))
        throw SiteError(fmt::format("the elevation model's cells are {:.3g} m across at the source, so each ray to {} km "
                                    "would take {:.0f} samples, more than kobu-site takes ({:.0f}); use a coarser copy of "
                                    "the DEM (gdalwarp -tr) or a smaller radius",
                                    site.ground->cellMetres(), kilometres(site.radiusMetres), wanted, maxRaySteps),
                        Place{site.options.demPath, 0});
    const int steps = stepsCovering(site.radiusMetres, site.ground->cellMetres() / 2.0);
    // Dividing the radius by a whole number of steps puts the last sample on the radius itself:
    // 1334 steps over 20000 m are 14.99 m each.
    site.stepMetres = site.radiusMetres / steps;
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(terrainDirections) * static_cast<std::size_t>(steps + 1));
    for (int i = 1; i <= terrainDirections; ++i) {
        const Point ray = rayDirection(i);
        // Step 0 is the source itself, which is why each ray has steps + 1 points.
        for (int k = 0; k <= steps; ++k) {
            const double d = k * site.stepMetres;
            points.push_back({site.sourceDeck.x + d * ray.x, site.sourceDeck.y + d * ray.y});
        }
    }
    const std::vector<GroundSample> samples = site.ground->sample(points);
    site.rays.assign(terrainDirections, RayProfile{site.stepMetres, {}});
    // The ray that leaves the DEM nearest to the source, if any.
    std::optional<std::pair<int, int>> leaves;
    for (int i = 1; i <= terrainDirections; ++i) {
        RayProfile& ray = site.rays[static_cast<std::size_t>(i - 1)];
        // Cells without data between data along the ray (`firstGap` to
        // `lastInnerGap`), and after the last data to the ray's end.
        std::optional<int> firstGap, lastGap, lastInnerGap, lastData;
        for (int k = 0; k <= steps; ++k) {
            const GroundSample& sample =
                samples[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(steps + 1) + static_cast<std::size_t>(k)];
            if (sample.kind == GroundSample::Kind::offModel) {
                // Keeps the exit with the smallest step over all rays; on a tie the earlier
                // direction stays.
                if (!leaves || k < leaves->second) leaves = {i, k};
                // The profile is left short here, which does no harm because a set `leaves` ends
                // the function in a throw.
                break;
            }
            if (sample.ok()) {
                ray.ground.push_back(sample.metres);
                lastData = k;
                // Takes over the latest gap only once data follows it, so a gap running to the
                // ray's end never counts as an inner one. With data at steps 0-3 and 6 and none at
                // 4-5 and 7-9, firstGap is 4, lastInnerGap 5, lastData 6 and lastGap 9.
                lastInnerGap = lastGap;
            } else {
                // NaN holds the place, so that index k in the profile still means a distance of k
                // steps.
                ray.ground.push_back(std::numeric_limits<double>::quiet_NaN());
                if (!firstGap) firstGap = k;
                lastGap = k;
            }
        }
        // Once some ray has left the DEM the run will be refused, so warnings about gaps on this
        // and later rays are skipped.
        if (leaves) continue;
        const std::string name = "the ray of wind direction " + std::to_string(10 * i);
        if (lastInnerGap)
            diagnostics.warning(name + " crosses cells without data between " + kilometres(*firstGap * site.stepMetres) +
                                    " and " + kilometres(*lastInnerGap * site.stepMetres) +
                                    " km; the ground there is taken as straight between the data on either side",
                                Place{site.options.demPath, 0});
        // What the ray has not reached before cells without data that go on
        // to its end, it does not reach.
        if (lastGap && (!lastData || *lastGap > *lastData)) {
            // The void begins one step after the last data, or at the source when the ray has no
            // data at all.
            const std::string from = kilometres((lastData ? *lastData + 1 : 0) * site.stepMetres);
            diagnostics.warning(name + " has no data from " + from + " km to its end at " +
                                    kilometres(site.radiusMetres) +
                                    " km; the contours it has not reached before then are written as not reached",
                                Place{site.options.demPath, 0});
        }
    }
    // Thrown only after all rays are scanned, so that the message can name the nearest exit. The
    // stored step is the first one off the DEM, hence the step before it in the distance.
    if (leaves)
        throw SiteError("the radius of " + kilometres(site.radiusMetres) +
                            " km reaches beyond the elevation model, which ends " +
                            kilometres((leaves->second - 1) * site.stepMetres) +
                            " km along the ray of wind direction " + std::to_string(10 * leaves->first),
                        Place{site.options.demPath, 0});
}

// Settles the number of contours, the height of the first and the increment, all in the user's
// vertical unit. The base height must already be rounded for its card and site.highestMetres
// known.
void chooseContours(SiteModel& site) {
    const SiteOptions& options = site.options;
    const double scale = options.verticalScale;
    TerrainCards& terrain = site.terrain;
    terrain.contours = options.contours;
    double first = 0.0, step = 0.0;
    // A given first height is used together with a given step: `step` is dereferenced without a
    // test, so the options must carry both or neither.
    if (options.first) {
        first = *options.first;
        step = *options.step;
    } else {
        // N equal bands from the base to the highest ground, each contour in
        // the middle of its band: the first half a step above the base.
        const double top = site.highestMetres / scale;
        const double base = site.source.baseHeight;
        // Equal heights would make the step 0. The test also catches a circle without any data,
        // where highestMetres is still minus infinity.
        if (!(top > base))
            throw SiteError("no ground within " + kilometres(site.radiusMetres) + " km rises above the stack base (" +
                            userUnits(base, scale) +
                            "), so there are no contours to choose; give --first and --step for a table anyway");
        // With a base of 100, a top of 200 and 5 contours the step is 20 and the first contour
        // lies at 110, the middle of the band from 100 to 120.
        step = (top - base) / options.contours;
        first = base + step / 2.0;
    }
    // The rounded values are what is stored, so the table is computed for the contours the card
    // states and not for the finer ones chosen above.
    terrain.beginningHeight = asWritten(real(first), 10, fieldDecimals(real(first), 10, "the first contour's height"));
    terrain.contourIncrement = asWritten(real(step), 10, fieldDecimals(real(step), 10, "the contour increment"));
    // Tested after rounding, because a small positive step can turn into 0 in ten columns.
    // Negative steps and NaN fail here too.
    if (!(terrain.contourIncrement > 0.0f))
        throw SiteError("the contour increment rounds to 0 in the card's columns; give --first and --step");
    // A stack base below zero can bring even an automatically chosen first contour to 0 or under
    // it.
    if (!(terrain.beginningHeight > 0.0f))
        throw SiteError("the first contour (" + userUnits(terrain.beginningHeight, scale) +
                        ") must lie above 0 for the model; give --first and --step");
}

// Computes the distance table from the ray profiles, one row per direction. Contours count from 1,
// so contour j lands at index j - 1 of `reach`; the rays must have been sampled and the contours
// chosen before.
void fillTable(SiteModel& site) {
    for (std::size_t i = 0; i < site.rays.size(); ++i) {
        std::vector<std::optional<double>> reach;
        for (std::int32_t j = 1; j <= site.terrain.contours; ++j)
            reach.push_back(firstReach(site.rays[i], site.contourMetres(j)));
        site.terrain.hundredths[i] = tableDistances(reach);
    }
}

// Receptors closer together than this (deck metres) stand at the same
// place: a ring's and a grid's point computed two ways, a line typed twice.
constexpr double coincidentMetres = 0.001;

// `more` added to `receptors`, but for those that stand where an earlier
// one does, which are named in `merged`; at most `room` are added.
void addReceptors(std::vector<Receptor>& receptors, const std::vector<Receptor>& more, std::size_t room,
                  std::vector<std::string>& merged) {
    // Each candidate is compared with everything accepted so far, including earlier ones of its
    // own batch, so duplicates within a single request merge as well.
    for (const Receptor& receptor : more) {
        const auto same = std::find_if(receptors.begin(), receptors.end(), [&receptor](const Receptor& earlier) {
            return std::hypot(earlier.deck.x - receptor.deck.x, earlier.deck.y - receptor.deck.y) < coincidentMetres;
        });
        // The test for a duplicate comes before the test for room, so a receptor that coincides is
        // reported as merged even when the list is full.
        if (same != receptors.end()) {
            merged.push_back(receptor.name + " (as " + same->name + ")");
            continue;
        }
        // Stops at the first new receptor that finds no room. The rest of `more` is neither added
        // nor named in `merged`, and the caller works out their number by subtraction.
        if (receptors.size() == room) break;
        receptors.push_back(receptor);
    }
}

// Gathers the requested receptors and then the summits, samples the ground under them in one
// batch, and makes their cards in two passes: the first computes raw values, the second rounds
// them once the decimals of each column are known. `receptors`, `samples` and site.receptors run
// parallel, so index k means the same receptor in all three.
void placeReceptors(SiteModel& site, Diagnostics& diagnostics) {
    const SiteOptions& options = site.options;
    std::vector<Receptor> receptors;
    std::vector<std::string> merged;
    // Counted before merging, only so that the error below can say whether coinciding receptors
    // were dropped.
    std::size_t asked = 0;
    for (const ReceptorSpec& request : options.receptors) {
        std::vector<Receptor> more;
        if (const auto* rings = std::get_if<RingsSpec>(&request)) more = ringReceptors(*rings, site.sourceDeck);
        if (const auto* grid = std::get_if<GridSpec>(&request)) more = gridReceptors(*grid, site.sourceDeck);
        if (const auto* csv = std::get_if<CsvSpec>(&request)) more = csvReceptors(*csv, *site.frames);
        asked += more.size();
        // No limit on room here: the error below needs the full number, and requested receptors
        // are refused as a whole rather than cut off.
        addReceptors(receptors, more, std::numeric_limits<std::size_t>::max(), merged);
    }
    if (receptors.size() > static_cast<std::size_t>(model::maxReceptors))
        throw SiteError("the receptors asked for number " + std::to_string(receptors.size()) +
                        (asked > receptors.size() ? " apart from those that coincide" : "") +
                        "; the model takes at most 400");
    // Marks where the requested receptors end, so that the hills added can be counted.
    const std::size_t given = receptors.size();
    if (options.hills) {
        SummitRule rule;
        rule.radiusMetres = site.radiusMetres;
        // The rule works in metres, so the rounded increment is converted: 20 ft becomes 6.096 m.
        // This is why the contours must be chosen first.
        rule.reliefMetres = site.terrain.contourIncrement * options.verticalScale;
        const std::vector<Summit> summits = findSummits(*site.ground, rule);
        // Names follow the order of findSummits and are given before merging, so a summit that
        // coincides with a receptor leaves a gap in the HILL numbers.
        std::vector<Receptor> hills;
        for (std::size_t k = 0; k < summits.size(); ++k)
            hills.push_back({summits[k].deck, "HILL" + std::to_string(k + 1), {}, ReceptorKind::hill});
        const std::size_t before = merged.size();
        // Unlike requested receptors, summits only fill the places that remain up to the model's
        // limit, and a surplus is a warning, not an error.
        addReceptors(receptors, hills, static_cast<std::size_t>(model::maxReceptors), merged);
        // What was neither added nor merged. With 395 receptors given and 12 summits, of which 3
        // merge before the list is full, 5 are added and 12 - 5 - 3 = 4 are left.
        const std::size_t left = summits.size() - (receptors.size() - given) - (merged.size() - before);
        if (left > 0)
            diagnostics.warning(std::to_string(left) +
                                " of the lowest summits are left out: the model takes at most 400 receptors");
        if (summits.empty()) diagnostics.note("--hills found no summit within the radius");
    }
    if (!merged.empty()) {
        std::string names;
        for (const std::string& name : merged) names += (names.empty() ? "" : ", ") + name;
        diagnostics.note(fmt::format("{} {} where an earlier one stands and {} left out: {}", merged.size(),
                                     merged.size() == 1 ? "receptor stands" : "receptors stand",
                                     merged.size() == 1 ? "is" : "are", names));
    }

    std::vector<Point> points;
    for (const Receptor& receptor : receptors) points.push_back(receptor.deck);
    const std::vector<GroundSample> samples = site.ground->sample(points);
    const float scale = real(options.verticalScale);
    const float base = site.source.baseHeight;
    std::vector<float> xs, ys, heights;
    for (std::size_t k = 0; k < receptors.size(); ++k) {
        SiteReceptor r;
        r.receptor = receptors[k];
        r.hill = receptors[k].kind == ReceptorKind::hill;
        r.onModel = samples[k].ok();
        // Without ground under it a receptor has no height of its own: the
        // stack base's only when asked for.
        if (!r.onModel && options.offDem == OffDem::error) {
            // Where the user put it, in the system a receptor file is in.
            const Point dem = site.frames->deckToDem(receptors[k].deck);
            throw SiteError(fmt::format("receptor {} ({}) at {:.10g}, {:.10g} in {} lies {}; give --off-dem base to "
                                        "set its height to the stack base",
                                        k + 1, r.receptor.name, dem.x, dem.y, site.frames->demCrsName(),
                                        samples[k].kind == GroundSample::Kind::offModel ? "off the elevation model"
                                                                                        : "on cells without data"),
                            r.receptor.place);
        }
        // The sample is in metres and is brought to user units, 152.4 m at a scale of 0.3048
        // giving 500; `base` is in user units already.
        const double height = r.onModel ? samples[k].metres / options.verticalScale : base;
        // Deck metres become the card's horizontal unit: 500000 m at a scale of 1000 is written as
        // 500.
        r.card = {real(receptors[k].deck.x / options.horizontalScale), real(receptors[k].deck.y / options.horizontalScale),
                  real(height), receptors[k].name};
        site.receptors.push_back(r);
        xs.push_back(r.card.x);
        ys.push_back(r.card.y);
        heights.push_back(r.card.height);
    }
    // Decimals are chosen for a whole column from all its values, so this has to wait until every
    // card is filled.
    const int dx = columnDecimals(xs, 10, "a receptor's x");
    const int dy = columnDecimals(ys, 10, "a receptor's y");
    const int dh = columnDecimals(heights, 10, "a receptor's height");
    for (std::size_t k = 0; k < site.receptors.size(); ++k) {
        SiteReceptor& r = site.receptors[k];
        r.card.x = asWritten(r.card.x, 10, dx);
        r.card.y = asWritten(r.card.y, 10, dy);
        r.card.height = asWritten(r.card.height, 10, dh);
        const std::string who = "receptor " + std::to_string(k + 1) + " (" + r.card.name + ")";
        // Only reached when the user asked for the base height in such places; otherwise the loop
        // above has thrown.
        if (!r.onModel) {
            diagnostics.warning(who + (samples[k].kind == GroundSample::Kind::offModel ? " lies off the elevation model"
                                                                                       : " lies on cells without data") +
                                    "; its height is set to the stack base",
                                r.receptor.place);
        }
        // As the model compares them, in metres.
        r.belowBase = scale * r.card.height < scale * base;
        // Uses the rounded card height on a strict comparison, so a receptor exactly level with
        // the base draws no warning.
        if (r.belowBase)
            diagnostics.warning(who + " lies below the stack base (" + userUnits(r.card.height, options.verticalScale) +
                                    " against " + userUnits(base, options.verticalScale) + ")",
                                r.receptor.place);
    }
}

}  // namespace

// The height of contour j, counted from 1, in metres. The product is taken in float and only then
// widened, so that a ray is compared with the value single precision gives; a product in double
// could differ in the last digits and shift a contour that just touches a sample.
double SiteModel::contourMetres(std::int32_t j) const {
    return static_cast<double>(terrain.contourHeight(j) * real(options.verticalScale));
}

// Builds the whole site or throws. Ground keeps references to the ElevationModel and the
// CoordinateFrames; both are held through unique_ptr, so they stay where they are when the
// SiteModel is moved to the caller. Replacing either one while `ground` exists would leave it with
// dangling references.
SiteModel buildSite(const SiteOptions& options, Diagnostics& diagnostics) {
    SiteModel site;
    site.options = options;
    site.dem = std::make_unique<ElevationModel>(options.demPath, options.demUnits);
    const Place demPlace{options.demPath, 0};
    if (site.dem->unitAssumed())
        diagnostics.note("the elevation model does not say in which unit its heights are: they are taken as metres "
                         "(give --dem-units ft if they are feet)",
                         demPlace);

    // Handed to CoordinateFrames for the choice of a UTM zone. A source in the DEM's system is
    // converted for this; without a coordinate system the result is empty.
    std::optional<Point> lonLat = options.sourceLonLat;
    if (options.source) lonLat = lonLatOf(site.dem->crs(), *options.source);
    site.frames = std::make_unique<CoordinateFrames>(site.dem->crs(), options.crs, lonLat);
    if (site.dem->crs() == nullptr)
        diagnostics.note("the elevation model has no coordinate system: its coordinates are taken as metres", demPlace);
    // Relies on one of the two positions being given: without options.source, sourceLonLat is
    // dereferenced untested.
    site.sourceDem = options.source ? *options.source : site.frames->lonLatToDem(*options.sourceLonLat);
    const Point pixel = site.dem->toPixel(site.sourceDem);
    // Which system the source was given in, for the errors about it.
    const std::string given =
        options.source ? "--source " + coordinates(*options.source) + ", in " + site.frames->demCrsName()
                       : "--source-lonlat " + coordinates(*options.sourceLonLat) +
                             ", longitude and latitude on WGS 84, at " + coordinates(site.sourceDem) + " in " +
                             site.frames->demCrsName();
    // The bounds are inclusive, so a source exactly on the outer edge passes. Written as a
    // negation, the test also refuses a NaN position, for which each comparison is false.
    if (!(pixel.x >= 0.0 && pixel.y >= 0.0 && pixel.x <= site.dem->width() && pixel.y <= site.dem->height())) {
        // Row 0 is usually the northern edge, with y falling as rows increase, so the two corners
        // are sorted with min and max before they are printed as ranges.
        const Point corner = site.dem->fromPixel({0.0, 0.0});
        const Point opposite = site.dem->fromPixel({static_cast<double>(site.dem->width()),
                                                    static_cast<double>(site.dem->height())});
        throw SiteError(fmt::format("the source ({}) lies outside the elevation model, which covers x {:.10g} to "
                                    "{:.10g} and y {:.10g} to {:.10g}",
                                    given, std::min(corner.x, opposite.x), std::max(corner.x, opposite.x),
                                    std::min(corner.y, opposite.y), std::max(corner.y, opposite.y)),
                        demPlace);
    }
    site.sourceDeck = site.frames->demToDeck(site.sourceDem);
    if (!std::isfinite(site.sourceDeck.x) || !std::isfinite(site.sourceDeck.y))
        throw SiteError("the source (" + given + ") cannot be placed in the deck's coordinate system, " +
                        site.frames->deckCrsName());

    site.radiusMetres = options.radiusKm * 1000.0;
    // Summits are judged on the ground up to their spacing beyond the radius.
    const double reach = site.radiusMetres + (options.hills ? SummitRule{}.spacingMetres : 0.0);
    site.ground = std::make_unique<Ground>(*site.dem, *site.frames, site.sourceDeck, reach);
    if (const std::size_t unearthly = site.ground->unearthlyCells(); unearthly > 0)
        diagnostics.note(fmt::format("{} {} of the elevation model around the source {} heights below {:.0f} m or "
                                     "above {:.0f} m (voids not marked as no data?), taken as cells without data",
                                     unearthly, unearthly == 1 ? "cell" : "cells", unearthly == 1 ? "holds" : "hold",
                                     lowestGroundMetres, highestGroundMetres),
                         demPlace);
    // Comes before contours and receptors, so a radius reaching past the DEM is refused before any
    // work on them.
    sampleRays(site, diagnostics);

    // The source card.
    site.source.x = real(site.sourceDeck.x / options.horizontalScale);
    site.source.y = real(site.sourceDeck.y / options.horizontalScale);
    // Only the card's position is rounded. Rays, rings and grids start from the unrounded
    // site.sourceDeck.
    site.source.x = asWritten(site.source.x, 10, fieldDecimals(site.source.x, 10, "the source's x"));
    site.source.y = asWritten(site.source.y, 10, fieldDecimals(site.source.y, 10, "the source's y"));
    double base = 0.0;
    // A given base height is in user units and needs no ground under the source, so it also serves
    // a source standing on cells without data.
    if (options.baseHeight) {
        base = *options.baseHeight;
    } else {
        const GroundSample ground = site.ground->sample(site.sourceDeck);
        if (!ground.ok()) throw SiteError("the elevation model has no data at the source; give --base-height", demPlace);
        base = ground.metres / options.verticalScale;
    }
    // From here on the rounded height is the base for the contours, the receptors and the
    // messages, in agreement with the card.
    site.source.baseHeight = asWritten(real(base), 10, fieldDecimals(real(base), 10, "the stack base height"));
    site.source.pollutant = options.pollutant;

    // The highest ground within the radius.
    const std::vector<std::uint8_t> inside = site.ground->withinRadius(site.radiusMetres);
    const GroundWindow& window = site.ground->window();
    // Stays minus infinity when no cell and no ray has data, which chooseContours refuses unless
    // the contours are given.
    site.highestMetres = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < inside.size(); ++k)
        if (inside[k] != 0 && !std::isnan(window.metres[k]))
            site.highestMetres = std::max(site.highestMetres, static_cast<double>(window.metres[k]));
    // Rays are interpolated, so near the radius they can draw on a cell whose centre lies outside
    // the circle and rise above each cell inside it. Leaving them out could set the top too low.
    for (const RayProfile& ray : site.rays)
        for (const double g : ray.ground)
            if (!std::isnan(g)) site.highestMetres = std::max(site.highestMetres, g);

    chooseContours(site);
    fillTable(site);
    placeReceptors(site, diagnostics);
    if (!options.stacksPath.empty()) {
        // Without a stacks file the list stays empty and writeStacks keeps its initial value; the
        // flag, not the list, decides whether a section is written.
        site.stacks = readStacks(options.stacksPath, diagnostics);
        site.writeStacks = true;
    }
    return site;
}

// Formats the sections into one string, so that the text checked by the model is the very text
// written out.
std::string deckSections(const SiteModel& site) {
    std::ostringstream text;
    common::TextOutput out(text, 0);
    if (site.writeStacks) writeStacksSection(out, site.source, site.stacks);
    std::vector<ReceptorCard> cards;
    for (const SiteReceptor& r : site.receptors) cards.push_back(r.card);
    writePointsSection(out, cards);
    writeTerrainSection(out, site.terrain);
    return text.str();
}

// Wraps the sections in a small deck, loads it with the model's loader and compares the result
// with the site. A difference means that the two programs disagree, not that the user erred, so it
// is a logic_error, which runSite reports as an internal error.
void checkWithModel(const SiteModel& site, const std::string& sections) {
    // The model takes STACKS only after PARAMETERS.
    std::string deck = "PARAMETERS\r\n9999\r\n";
    // Sections without STACKS carry no source card. An empty STACKS section is supplied for this
    // trial deck only, which lets the base height and a stack count of 0 be compared below.
    if (!site.writeStacks) {
        std::ostringstream stacks;
        common::TextOutput out(stacks, 0);
        writeStacksSection(out, site.source, {});
        deck += stacks.str();
    }
    deck += sections + "END\r\n";
    std::istringstream in(deck);
    std::ostringstream listing;
    const model::SiteLoad loaded = model::loadSite(in, listing, "kobu-site's sections");
    if (const auto* error = std::get_if<model::DeckError>(&loaded))
        throw std::logic_error("the model refuses the sections at line " + std::to_string(error->line) + ": " +
                               error->message);
    const model::Site& model = std::get<model::Site>(loaded);
    const auto fail = [](const std::string& what) { throw std::logic_error("the model reads " + what + " otherwise"); };
    if (!model.hasTerrain) fail("the TERRAIN section");
    // Exact comparison of floats is intended: the site holds the values as rounded for the card,
    // so reading the card must give the same ones.
    if (model.terrain.beginningHeight != site.terrain.beginningHeight ||
        model.terrain.contourIncrement != site.terrain.contourIncrement)
        fail("the terrain header");
    for (std::size_t i = 0; i < site.terrain.hundredths.size(); ++i) {
        const std::int32_t count = site.terrain.reached(i);
        if (model.terrain.contourCount[i] != static_cast<float>(count)) fail("the contour count of a direction");
        // Only the contours a direction reaches are compared. A table entry of 1234 hundredths
        // must read back as 12.34 in float.
        for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j)
            if (model.terrain.contourDistance[i][j] != static_cast<float>(site.terrain.hundredths[i][j]) / 100.0f)
                fail("a distance");
    }
    if (model.receptors.receptorCount != static_cast<std::int32_t>(site.receptors.size())) fail("the receptor count");
    // The deck's scales are the model's defaults here.
    for (std::size_t k = 0; k < site.receptors.size(); ++k)
        if (model.receptors.receptorHeight[k] != 0.3048f * site.receptors[k].card.height ||
            model.receptors.receptorX[k] != 1000.0f * site.receptors[k].card.x)
            fail("a receptor");
    if (model.stacks.stackCount != static_cast<std::int32_t>(site.stacks.size())) fail("the stack count");
    // The product is formed in float, since a double factor could differ in the last bit and fail
    // the exact comparison.
    if (model.stacks.baseElevation != 0.3048f * site.source.baseHeight) fail("the base height");
}

// Collects what describes the site beside the deck: the coordinate system, the origin, the DEM and
// the receptors.
tools::SiteFile siteFile(const SiteModel& site) {
    tools::SiteFile file;
    if (const tools::Crs* crs = site.frames->deckCrs()) {
        const OGRSpatialReference& srs = crs->reference();
        const char* authority = srs.GetAuthorityName(nullptr);
        const char* code = srs.GetAuthorityCode(nullptr);
        // Both pointers can be null for a system without an identifier, so they are tested before
        // a string_view is made. For other authorities no code is stored, and the WKT alone
        // describes the system.
        if (authority != nullptr && code != nullptr && std::string_view(authority) == "EPSG")
            file.crsEpsg = std::atoi(code);
        // GDAL allocates this string and the caller has to release it with CPLFree, which accepts
        // null. It is therefore freed after the assignment and also when the export fails.
        char* wkt = nullptr;
        const char* wktOptions[] = {"FORMAT=WKT2_2019", "MULTILINE=NO", nullptr};
        if (srs.exportToWkt(&wkt, wktOptions) == OGRERR_NONE && wkt != nullptr) file.crsWkt = wkt;
        CPLFree(wkt);
    }
    // In the deck's system, in its own unit (metres for every UTM zone).
    const double unit = site.frames->deckUnitMetres();
    // With a unit of 0.3048 m, a source held at 304800 m is written as 1000000.
    file.originEasting = site.sourceDeck.x / unit;
    file.originNorthing = site.sourceDeck.y / unit;
    file.dem = site.options.demPath;
    file.demUnits = site.dem->heightUnit();
    // Numbers run from 1 in the order of site.receptors, the order in which deckSections writes
    // the cards, so they match the positions in the deck.
    int number = 0;
    for (const SiteReceptor& r : site.receptors)
        file.receptors.push_back({++number, kindName(r.receptor.kind), r.card.name});
    return file;
}

// The suffix goes after the full name, extension included: "deck.txt" gives "deck.txt.site.json".
// The check against the inputs and the writing both use this function, so they name the same file.
std::string siteFilePath(const std::string& out) { return out + ".site.json"; }

namespace {

// A folder as given, without a trailing separator ("preview/" locks
// "preview.lock").
std::string withoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The loop keeps a lone "/", so the root folder does not become an empty name; "preview//"
    // comes back as "preview".
    return folder;
}

// An output that is one of the inputs would overwrite it.  Files are
// compared, not names: a link, "./dem.tif" or a hard link is the same file.
void refuseOutputsOverInputs(const SiteModel& site) {
    // Has to run before the first write. It compares every output with every input and throws at
    // the first pair that is one file.
    const SiteOptions& options = site.options;
    std::vector<std::pair<std::string, std::string>> inputs;  // what, path
    for (const std::string& file : site.dem->files()) inputs.emplace_back("the elevation model", file);
    if (!options.stacksPath.empty()) inputs.emplace_back("the stacks file", options.stacksPath);
    for (const ReceptorSpec& request : options.receptors)
        if (const auto* csv = std::get_if<CsvSpec>(&request)) inputs.emplace_back("a receptor file", csv->path);
    std::vector<std::pair<std::string, std::string>> outputs;
    if (!options.outPath.empty()) {
        outputs.emplace_back("--out", options.outPath);
        outputs.emplace_back("the site file beside --out", siteFilePath(options.outPath));
    }
    // These names must stay the same as the ones writePreview uses, or the check would look at
    // other files.
    if (!options.previewDir.empty())
        for (const char* name : {"site.gpkg", "site.html"})
            outputs.emplace_back(std::string("--preview's ") + name,
                                 (std::filesystem::path(options.previewDir) / name).string());
    for (const auto& [output, outputPath] : outputs)
        for (const auto& [input, inputPath] : inputs) {
            // With an error code, equivalent returns false for an output that does not exist yet
            // instead of throwing, so a new file passes.
            std::error_code error;
            if (std::filesystem::equivalent(outputPath, inputPath, error))
                throw SiteError(output + " (" + outputPath + ") is " + input + " (" + inputPath +
                                "): kobu-site does not write over its inputs");
        }
}

}  // namespace

// Runs the program and returns its exit status: 0 on success, 2 for a SiteError or an output error
// of another kind than `failed`, and 1 for the remaining failures caught below.
int runSite(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const CommandLine command = parseCommandLine(arguments);
    if (const auto* answer = std::get_if<ImmediateAnswer>(&command)) {
        (answer->toStandardError ? err : out) << answer->text;
        return answer->status;
    }
    const SiteOptions& options = std::get<SiteOptions>(command);
    Diagnostics diagnostics(err, programName);
    try {
        // Nothing is written until the site is built, the paths are compared and the model has
        // read the sections.
        const SiteModel site = buildSite(options, diagnostics);
        refuseOutputsOverInputs(site);
        const std::string sections = deckSections(site);
        checkWithModel(site, sections);
        if (!site.writeStacks)
            diagnostics.note("without --stacks no STACKS section is written; the deck's source card must read \"" +
                             sourceCardText(site.source) + "\" (columns 1-34)");
        // The scales are the deck's; the model's defaults need no card.
        for (const auto& [name, value, standard] : {std::tuple{"PR001", options.horizontalScale, 1000.0},
                                                    std::tuple{"PR002", options.verticalScale, 0.3048}}) {
            // Exact comparison with the default: a scale that differs at all needs its own
            // parameter in the deck, and the user is told which.
            if (value == standard) continue;
            diagnostics.note(fmt::format("the deck's PARAMETERS section must set {} to {:.9g}", name, value));
        }
        // The files are replaced as one set when all are made, one run at
        // a time: the lock beside the sections file, or beside the preview
        // folder when the sections go to standard output.
        std::optional<tools::Outputs> outputs;
        // With sections on standard output and no preview there is no file to replace, so neither
        // a lock nor a commit is needed. Otherwise the lock is, for example, "deck.txt.lock" or
        // "preview.lock".
        if (!options.outPath.empty() || !options.previewDir.empty())
            outputs.emplace((options.outPath.empty() ? withoutTrailingSeparator(options.previewDir)
                                                     : options.outPath) +
                            ".lock");
        if (options.outPath.empty()) {
            out << sections;
            // Flushing first brings a failed buffered write to light in the test that follows,
            // before the preview is made or committed.
            out.flush();
            if (!out) throw RunError("write error on standard output");
        } else {
            outputs->write(options.outPath, sections);
            outputs->write(siteFilePath(options.outPath), tools::siteFileText(siteFile(site)));
        }
        // A preview folder is one of the two conditions that create `outputs`, so it can be
        // dereferenced here.
        if (!options.previewDir.empty()) writePreview(site, withoutTrailingSeparator(options.previewDir), *outputs);
        if (outputs) outputs->commit();
    } catch (const tools::OutputError& error) {
        diagnostics.error(error.what());
        return error.kind() == tools::OutputError::Kind::failed ? 1 : 2;
    } catch (const SiteError& error) {
        diagnostics.error(error.what(), error.place());
        return 2;
    } catch (const RunError& error) {
        diagnostics.error(error.what());
        return 1;
    } catch (const tools::GdalError& error) {
        diagnostics.error(error.what());
        return 1;
    } catch (const std::exception& error) {
        // This handler must stay last, since it would take the more specific exceptions derived
        // from std::exception as well. Among others it receives the logic_error of checkWithModel.
        diagnostics.error(std::string("internal error: ") + error.what());
        return 1;
    }
    return 0;
}

}  // namespace site
