#!/usr/bin/env bash
# The second example site, built from an elevation model:
#   make-example-dem  a synthetic DEM (made-up terrain, 24 by 24 km at 50 m)
#   kobu-site         the STACKS, POINTS and TERRAIN sections from it
#   make-weather      synthetic day-record weather (fixed seed)
#   prekobu           day records -> hourly meteorological file
#   kobu              the dispersion model over the site
#   postkobu          the five highest 1-hour values at every receptor
# Everything goes into one output folder; the previews into its preview/.
#
#   examples/site-from-dem.sh [--days N] [--out DIR]
#
# --days N   model only the first N days of 1988 (default 30)
# --out DIR  output folder (default examples/output/dem-site)
set -euo pipefail

script=site-from-dem.sh
usage_lines=2,14
days=30
out=""
# shellcheck source=examples/common.sh
source "$(dirname "$0")/common.sh"
[ -n "$out" ] || out="$here/output/dem-site"
# kobu-site needs GDAL and CLI11; CMake says whether it found them.
if ! grep -q "kobu-site: building" "$build/example-configure.log"; then
    grep "kobu-site: skipped" "$build/example-configure.log" | sed 's/^-- /site-from-dem.sh: /' >&2
    exit 1
fi
cmake --build "$build" --target make-example-dem kobu-site make-weather prekobu kobu postkobu -j \
    > "$build/example-build.log" 2>&1 || { cat "$build/example-build.log"; exit 1; }

mkdir -p "$out"
cd "$out"
rm -rf site.tif sections.txt sections.txt.site.json kobu.deck kobu.deck.site.json weather.bin hourly.met concentrations.bin prekobu.card postkobu.deck \
       kobu.lst prekobu.lst postkobu.lst kobu-site.log preview

echo "== make-example-dem: site.tif (synthetic)"
"$build/site/make-example-dem" site.tif
echo "== kobu-site: the sections of the deck, and the previews in preview/"
"$build/site/kobu-site" site.tif --source 512000,5112000 --radius 10 --pollutant SO2 \
    --stacks "$here/dem-site/stacks.csv" --receptors rings:1,2,3,5,8:16 --hills \
    --out sections.txt --preview preview 2> kobu-site.log || { cat kobu-site.log >&2; exit 1; }
cat "$here/dem-site/head.deck" sections.txt "$here/dem-site/tail.deck" > kobu.deck
# kobu-results finds the site's coordinate system beside the deck it reads.
cp sections.txt.site.json kobu.deck.site.json

echo "== make-weather: $days days of 1988 (seed 1988), prekobu"
"$build/pre/make-weather" weather.bin --year 88 --days "$days" --seed 1988 > /dev/null
printf '%5d%5d\n' 0 "$days" > prekobu.card
"$build/pre/prekobu" weather.bin hourly.met < prekobu.card > prekobu.lst
echo "== kobu"
"$build/model/kobu" hourly.met concentrations.bin < kobu.deck > kobu.lst
# The receptors: the cards of the POINTS section.
receptors=$(awk '/^POINTS/ { on = 1; next } on && /^9999/ { exit } on { n++ } END { print n }' sections.txt)
{
    echo "TOPVAL    HIGHEST 1-HOUR VALUES"
    echo "              1    1    5       0.0       0.0"
    printf '          %10d 1000000.0\n' "$receptors"
    echo "END"
} > postkobu.deck
echo "== postkobu"
"$build/post/postkobu" concentrations.bin < postkobu.deck > postkobu.lst

echo
echo "The site from the DEM ($receptors receptors, $(wc -l < hourly.met) hours) in $out:"
for f in site.tif sections.txt kobu.deck kobu.lst postkobu.lst preview/site.html preview/site.gpkg; do
    printf '  %-20s %s\n' "$f" "$(wc -c < "$f" | tr -d ' ') bytes"
done
if [ -s kobu-site.log ]; then
    echo
    echo "kobu-site said:"
    sed 's/^/  /' kobu-site.log
fi
echo
echo "Open preview/site.html in a browser to see the DEM's contours against the terrain table."
