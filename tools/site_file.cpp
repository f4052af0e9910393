/*
 * Turns a SiteFile into JSON text and back with GDAL's JSON classes. Writer and parser share
 * formatName, so a text is accepted only when it carries the string the writer puts in.
 * readSiteFile does nothing but load the bytes and pass them on with the path, which starts the
 * message of each SiteFileError thrown here.
 */
#include "tools/site_file.hpp"

#include <cpl_error.h>
#include <cpl_json.h>

#include <fstream>
#include <iterator>

#include "tools/gdal.hpp"

namespace tools {

namespace {

// Compared whole when read: a change of one character makes the files already written unreadable.
constexpr const char* formatName = "kobu-site site file 1";

}  // namespace

std::string siteFileText(const SiteFile& site) {
    useGdal();
    CPLJSONDocument document;
    CPLJSONObject root = document.GetRoot();
    root.Add("format", formatName);
    if (site.crsEpsg) {
        root.Add("crs_epsg", *site.crsEpsg);
    } else {
        root.AddNull("crs_epsg");
    }
    root.Add("crs_wkt", site.crsWkt);
    CPLJSONArray origin;
    origin.Add(site.originEasting);
    origin.Add(site.originNorthing);
    root.Add("origin", origin);
    root.Add("dem", site.dem);
    root.Add("dem_units", site.demUnits);
    CPLJSONArray receptors;
    for (const SiteFile::Receptor& receptor : site.receptors) {
        CPLJSONObject entry;
        entry.Add("number", receptor.number);
        entry.Add("kind", receptor.kind);
        entry.Add("name", receptor.name);
        receptors.Add(entry);
    }
    root.Add("receptors", receptors);
    return root.Format(CPLJSONObject::PrettyFormat::Pretty) + "\n";
}

SiteFile parseSiteFile(std::string_view text, const std::string& path) {
    useGdal();
    const auto fail = [&path](const std::string& what) -> SiteFileError {
        return SiteFileError(path + ": " + what);
    };
    CPLJSONDocument document;
    // Clears what an earlier GDAL call left, so that its message is not taken for the reason this
    // text fails.
    CPLErrorReset();
    if (!document.LoadMemory(std::string(text))) throw fail(withGdalMessage("not a JSON file"));
    const CPLJSONObject root = document.GetRoot();
    // A missing key reads as an empty string and is refused here too.
    if (root.GetString("format") != formatName)
        throw fail("not a site file of kobu-site (its \"format\" is not \"" + std::string(formatName) + "\")");
    SiteFile site;
    const CPLJSONObject epsg = root.GetObj("crs_epsg");
    // Null, a missing key or a value of another type leaves the code empty and is no error.
    if (epsg.IsValid() && epsg.GetType() == CPLJSONObject::Type::Integer) site.crsEpsg = epsg.ToInteger();
    site.crsWkt = root.GetString("crs_wkt");
    const CPLJSONArray origin = root.GetArray("origin");
    if (!origin.IsValid() || origin.Size() != 2) throw fail("\"origin\" must be [easting, northing]");
    // A whole number such as 512000 has an integer type in JSON, so it passes beside the doubles;
    // a string or null is refused rather than converted.
    for (int k = 0; k < 2; ++k) {
        const CPLJSONObject::Type type = origin[k].GetType();
        if (type != CPLJSONObject::Type::Double && type != CPLJSONObject::Type::Integer &&
            type != CPLJSONObject::Type::Long)
            throw fail("\"origin\" must be [easting, northing]");
    }
    site.originEasting = origin[0].ToDouble();
    site.originNorthing = origin[1].ToDouble();
    site.dem = root.GetString("dem");
    site.demUnits = root.GetString("dem_units", "m");
    if (site.demUnits != "m" && site.demUnits != "ft") throw fail("\"dem_units\" must be \"m\" or \"ft\"");
    const CPLJSONArray receptors = root.GetArray("receptors");
    // A file without the list gives a site without receptors.
    if (receptors.IsValid())
        for (int k = 0; k < receptors.Size(); ++k)
            site.receptors.push_back({receptors[k].GetInteger("number"), receptors[k].GetString("kind"),
                                      receptors[k].GetString("name")});
    return site;
}

SiteFile readSiteFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SiteFileError(path + ": cannot read the site file");
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseSiteFile(text, path);
}

}  // namespace tools
