// A site from an input deck, by the model's own readers (model::loadSite),
// as plain Python values: the stacks, receptors and terrain table as columns
// of numpy arrays and the parameters card by card.
#include <fstream>
#include <sstream>
#include <variant>

#include "python/sites.hpp"
#include "results/tables.hpp"
#include "tools/text.hpp"

namespace kobu_python {

namespace {

// Copies the first `count` entries, the part of the fixed-size array in use: with three stacks the
// result has length 3 whatever N is. `count` must lie between 0 and N, as it is not tested here.
template <std::size_t N>
py::array_t<float> floats(const std::array<float, N>& values, std::int32_t count) {
    return arrayOf(std::vector<float>(values.begin(), values.begin() + count));
}

py::tuple six(const std::array<float, 6>& values) {
    return py::make_tuple(values[0], values[1], values[2], values[3], values[4], values[5]);
}

py::dict coefficients(const model::CoefficientTable& table) {
    // Lays the three rows of six end to end, so that entry [i][j] lands at 6 * i + j, for example
    // [2][1] at 13. The shape {3, 6} must account for exactly these 18 values.
    const auto rows = [](const std::array<std::array<float, 6>, 3>& values) {
        std::vector<float> flat;
        for (const auto& range : values) flat.insert(flat.end(), range.begin(), range.end());
        return arrayOf(std::move(flat), {3, 6});
    };
    py::dict d;
    d["range_limit1"] = table.rangeLimit1;
    d["range_limit2"] = table.rangeLimit2;
    d["a"] = rows(table.a);
    d["b"] = rows(table.b);
    d["c"] = rows(table.c);
    return d;
}

// The parameters card by card: for each of PR001 to PR025 the values its
// card (and follow-up cards) set, by name, in the card's order; options and
// switches as the whole numbers the model keeps.
py::dict parametersOf(const model::ModelParameters& p) {
    // Builds one card's dict from name and value pairs. The comma fold assigns them from left to
    // right, and a Python dict keeps the order of insertion, which is how the card's order
    // survives.
    const auto values = [](auto&&... named) {
        py::dict d;
        ((d[named.first] = named.second), ...);
        return d;
    };
    using P = std::pair<const char*, py::object>;
    // The Python type follows the C++ type of the argument, so a float arrives as a float and a
    // std::int32_t as an int. The options are cast to std::int32_t before the call to come out as
    // plain whole numbers.
    const auto number = [](auto v) { return py::cast(v); };
    py::dict d;
    // A card with a single value is still a dict, so the lookup has the same form throughout: card
    // first, then name. The 25 keys are there for any site, because nothing here asks whether the
    // deck held the card.
    d["PR001"] = values(P{"horizontal_scale", number(p.horizontalScale)});
    d["PR002"] = values(P{"vertical_scale", number(p.verticalScale)});
    d["PR003"] = values(P{"wind_speed_scale", number(p.windSpeedScale)});
    d["PR004"] = values(P{"anemometer_height1", number(p.anemometerHeight1)},
                        P{"anemometer_height2", number(p.anemometerHeight2)},
                        P{"dilution_wind_option", number(static_cast<std::int32_t>(p.dilutionWindOption))},
                        P{"za", number(p.za)});
    d["PR005"] = values(P{"profile_exponent", six(p.profileExponent)});
    d["PR006"] = values(P{"coefficient_option", number(static_cast<std::int32_t>(p.coefficientOption))});
    // The value is itself a dict, with the range limits and the a, b and c arrays, so PR007 and
    // PR008 go one level deeper than the other cards.
    d["PR007"] = values(P{"sigma_y_table", coefficients(p.sigmaYTable)});
    d["PR008"] = values(P{"sigma_z_table", coefficients(p.sigmaZTable)});
    d["PR009"] = values(P{"partial_penetration", number(p.partialPenetration)},
                        P{"vptg_above_lid", number(p.vptgAboveLid)});
    d["PR010"] = values(P{"buoyancy_enhanced", number(p.buoyancyEnhanced)}, P{"alpha", number(p.alpha)});
    d["PR011"] = values(P{"unlimited_stable_mixing", number(p.unlimitedStableMixing)});
    d["PR012"] = values(P{"transitional_rise", number(p.transitionalRise)});
    d["PR013"] = values(P{"plume_path_coefficient", six(p.plumePathCoefficient)});
    d["PR014"] = values(P{"default_vptg", py::make_tuple(p.defaultVptg[0], p.defaultVptg[1])});
    d["PR015"] = values(P{"stack_tip_downwash", number(p.stackTipDownwash)});
    d["PR016"] = values(P{"hourly_turbulence_y", number(p.hourlyTurbulenceY)});
    d["PR017"] = values(P{"hourly_turbulence_z", number(p.hourlyTurbulenceZ)});
    d["PR018"] = values(P{"hourly_vptg_for_rise", number(p.hourlyVptgForRise)});
    d["PR019"] = values(P{"hourly_vptg_for_hcrit", number(p.hourlyVptgForHcrit)});
    d["PR020"] = values(P{"direction_shear", number(p.directionShear)},
                        P{"shear_coefficient", number(p.shearCoefficient)});
    d["PR021"] = values(P{"hourly_profile_exponent", number(p.hourlyProfileExponent)});
    d["PR022"] = values(P{"partial_reflection", number(p.partialReflection)});
    d["PR023"] = values(P{"sector_option", number(static_cast<std::int32_t>(p.sectorOption))},
                        P{"sector_width", six(p.sectorWidth)});
    d["PR024"] = values(P{"hourly_emissions", number(p.hourlyEmissions)});
    d["PR025"] = values(P{"detailed_print", number(p.detailedPrint)});
    return d;
}

// The list of codes and the arrays share one index: entry k of each belongs to stack k, and each
// has stackCount entries.
py::dict stacksOf(const model::StackSet& s) {
    py::list codes;
    for (std::int32_t k = 0; k < s.stackCount; ++k)
        codes.append(text(tools::withoutTrailingBlanks(s.codeName[static_cast<std::size_t>(k)])));
    py::dict d;
    d["code"] = codes;
    d["height"] = floats(s.stackHeight, s.stackCount);
    d["diameter"] = floats(s.diameter, s.stackCount);
    d["exit_velocity"] = floats(s.exitVelocity, s.stackCount);
    d["temperature"] = floats(s.stackTemperature, s.stackCount);
    d["emission_rate"] = floats(s.emissionRate, s.stackCount);
    return d;
}

py::dict terrainOf(const model::Site& site) {
    const model::TerrainTable& t = site.terrain;
    std::vector<float> distances;
    // Goes direction by direction, so the distance for direction i and contour j lies at i *
    // terrainContours + j, in the order of the shape given below.
    for (const auto& direction : t.contourDistance) distances.insert(distances.end(), direction.begin(), direction.end());
    py::dict d;
    // The other keys are filled even when this is false, so a caller has to look here before using
    // the table.
    d["present"] = site.hasTerrain;
    d["beginning_height"] = t.beginningHeight;
    d["contour_increment"] = t.contourIncrement;
    d["distance"] = arrayOf(std::move(distances), {model::terrainDirections, model::terrainContours});
    // The number of contours for each direction, as floats because the table keeps them so. The
    // rows of `distance` are copied whole, including entries beyond this number.
    d["contours"] = floats(t.contourCount, model::terrainDirections);
    return d;
}

}  // namespace

// The kind of the Failure matters to callers: runModel passes on a runTime one, the deck that
// cannot be opened, but swallows an input one so that the model reports the deck's error itself.
// Several callers hold no GIL here, so no Python object may be made.
model::Site loadDeck(const std::string& path, std::string_view program) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(fileDiagnostic(Diagnostic::Kind::runTime, program, "cannot open the input deck", path));
    // The listing of the deck's sections, which nobody reads here.
    std::ostringstream listing;
    model::SiteLoad loaded = model::loadSite(in, listing, path);
    if (const auto* error = std::get_if<model::DeckError>(&loaded)) {
        // The deck's error is carried over field by field into the model's general input error,
        // the form diagnosticOf takes, so that deck errors and record errors are reported through
        // the same path.
        common::InputError at;
        at.message = error->message;
        at.line = error->line;
        at.endOfFile = error->endOfFile;
        at.card = error->card;
        at.field = error->field;
        throw Failure(diagnosticOf(Diagnostic::Kind::input, program, at, error->deckName));
    }
    // The error case has already left by the throw, so the variant holds a site, and moving it out
    // spares a copy of its tables.
    return std::get<model::Site>(std::move(loaded));
}

// Used for load_site, run and contributions alike, so a change of keys shows in the results of all
// three. Names and arrays share the receptor index; the source's position and base elevation are
// single values and come from the stacks' part of the site.
py::dict receptorsOf(const model::Site& site) {
    const model::ReceptorSet& r = site.receptors;
    // The names as receptors.csv gives them.
    py::list names;
    for (std::int32_t k = 0; k < r.receptorCount; ++k) names.append(text(results::receptorName(site, k)));
    py::dict d;
    d["name"] = names;
    d["x"] = floats(r.receptorX, r.receptorCount);
    d["y"] = floats(r.receptorY, r.receptorCount);
    d["height"] = floats(r.receptorHeight, r.receptorCount);
    d["source_x"] = site.stacks.sourceX;
    d["source_y"] = site.stacks.sourceY;
    d["base_elevation"] = site.stacks.baseElevation;
    return d;
}

// Builds Python objects throughout and so needs the GIL.
py::dict siteOf(const model::Site& site) {
    py::dict d;
    d["parameters"] = parametersOf(site.parameters);
    d["stacks"] = stacksOf(site.stacks);
    d["receptors"] = receptorsOf(site);
    d["terrain"] = terrainOf(site);
    d["pollutant"] = text(tools::withoutTrailingBlanks(site.stacks.pollutant));
    return d;
}

// Unlike the functions that read weather or run the model, load_site keeps the GIL while it reads
// the deck.
void defineSites(py::module_& module) {
    module.def(
        "load_site",
        [](const std::string& deck) { return siteOf(loadDeck(deck, "kobu")); },
        py::arg("deck"));
}

}  // namespace kobu_python
