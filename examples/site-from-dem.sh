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

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out="$here/output/dem-site"
days=30

while [ $# -gt 0 ]; do
    case "$1" in
        --days) days="${2:?--days needs a number}"; shift 2 ;;
        --out) out="${2:?--out needs a folder}"; shift 2 ;;
        -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "site-from-dem.sh: unknown argument $1 (try --help)" >&2; exit 2 ;;
    esac
done
case "$days" in
    ''|*[!0-9]*) echo "site-from-dem.sh: --days takes a whole number of days" >&2; exit 2 ;;
esac
if [ "$days" -lt 1 ] || [ "$days" -gt 366 ]; then
    echo "site-from-dem.sh: --days must lie between 1 and 366" >&2
    exit 2
fi

build="${KOBU_BUILD_DIR:-$root/build-example}"
echo "== building the programs in $build"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOBU_TESTS=OFF > "$build/example-configure.log" 2>&1 ||
    { cat "$build/example-configure.log"; exit 1; }
# kobu-site needs GDAL and CLI11; CMake says whether it found them.
if ! grep -q "kobu-site: building" "$build/example-configure.log"; then
    grep "kobu-site: skipped" "$build/example-configure.log" | sed 's/^-- /site-from-dem.sh: /' >&2
    exit 1
fi
cmake --build "$build" --target make-example-dem kobu-site make-weather prekobu kobu postkobu -j \
    > "$build/example-build.log" 2>&1 || { cat "$build/example-build.log"; exit 1; }

mkdir -p "$out"
cd "$out"
rm -rf site.tif sections.txt kobu.deck weather.bin hourly.met concentrations.bin prekobu.card postkobu.deck \
       kobu.lst prekobu.lst postkobu.lst kobu-site.log preview

echo "== make-example-dem: site.tif (synthetic)"
"$build/site/make-example-dem" site.tif
echo "== kobu-site: the sections of the deck, and the previews in preview/"
"$build/site/kobu-site" site.tif --source 512000,5112000 --radius 10 --pollutant SO2 \
    --stacks "$here/dem-site/stacks.csv" --receptors rings:1,2,3,5,8:16 --hills \
    --out sections.txt --preview preview 2> kobu-site.log || { cat kobu-site.log >&2; exit 1; }
cat "$here/dem-site/head.deck" sections.txt "$here/dem-site/tail.deck" > kobu.deck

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
