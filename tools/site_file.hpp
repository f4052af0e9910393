// The site file: what kobu-site knows of a site that the deck cannot hold,
// written beside its sections as OUT.site.json and read by kobu-results
// (`--site FILE`, or DECK.site.json beside the deck), so that the site's
// coordinate system and the source's place in it need not be typed again.
//
//   {
//     "format": "kobu-site site file 1",
//     "crs_epsg": 32633,                  the deck's projected system (null: none has a code)
//     "crs_wkt": "PROJCRS[...]",          the same as WKT ("" : a local system, no CRS)
//     "origin": [512000.0, 5112000.0],    the source, easting and northing in that system, m
//     "dem": "site.tif",                  the elevation model, as given
//     "dem_units": "m",                   "m" or "ft", the DEM's heights
//     "receptors": [                      the POINTS section's receptors, in order
//       {"number": 1, "kind": "ring", "name": "R1KM022.5"}, ...
//     ]
//   }
//
// Kinds of receptors: "ring", "grid", "file" (from a CSV file), "hill".
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct SiteFile {
    std::optional<int> crsEpsg;
    std::string crsWkt;
    double originEasting = 0.0;
    double originNorthing = 0.0;
    std::string dem;
    std::string demUnits = "m";
    struct Receptor {
        int number = 0;
        std::string kind;
        std::string name;
        bool operator==(const Receptor&) const = default;
    };
    std::vector<Receptor> receptors;
};

// A site file that cannot be read: its name and what is wrong.
class SiteFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's text (JSON, LF line ends).
std::string siteFileText(const SiteFile& site);

// The site of `text`, read from the file `path` (for messages); a
// SiteFileError when it is not a site file.
SiteFile parseSiteFile(std::string_view text, const std::string& path);
SiteFile readSiteFile(const std::string& path);

}  // namespace tools
