#!/usr/bin/env bash
# Runs the bundled example's site on real weather: a typical year of hourly
# observations at Greensboro, NC (NREL TMY3, station 723170) through
#   kobu-met      observations -> day records (and, directly, the hourly file)
#   prekobu       day records -> hourly meteorological file
#   kobu          the dispersion model over the example site
#   kobu-results  design values, tables, plot files, GIS layers and the report
#                 (built when GDAL and CLI11 are installed)
# Every file goes into one output folder.
#
#   examples/real-weather.sh [--days N] [--out DIR]
#
# --days N   convert and model only the first N days of the year (default 365)
# --out DIR  output folder (default examples/output/real-weather)
set -euo pipefail

script=real-weather.sh
usage_lines=2,14
days=365
out=""
# shellcheck source=examples/common.sh
source "$(dirname "$0")/common.sh"
[ -n "$out" ] || out="$here/output/real-weather"
observations="$root/tests/met/data/723170TYA.CSV"

if ! grep -q 'kobu-met: building' "$build/example-configure.log"; then
    grep 'kobu-met' "$build/example-configure.log" >&2 || true
    echo "$script: kobu-met was not built (it needs CLI11 and {fmt}: sudo apt-get install libcli11-dev libfmt-dev)" >&2
    exit 1
fi
cmake --build "$build" --target kobu-met prekobu kobu -j > "$build/example-build.log" 2>&1 ||
    { cat "$build/example-build.log"; exit 1; }
build_kobu_results

mkdir -p "$out"
cd "$out"
rm -f weather.bin weather.bin.html hourly.met direct.met direct.met.html concentrations.bin \
      prekobu.card prekobu.lst kobu.lst kobu-met.err kobu-met-hourly.err prekobu.err kobu.err kobu-results.txt
rm -rf results

# The typical year's months come from 1980 to 2003; the days are labelled
# with the year of its first record, 1988, a leap year: there is no
# 29 February in a typical year, so day 60 is absent and the model reports
# one break in the hour sequence.  No soundings come with the file: one
# mixing height for every hour, as for screening (a study gives --soundings
# or --mixing).
echo "== kobu-met: Greensboro's typical year into day records"
run kobu-met "$build/met/kobu-met" "$observations" --mixing-height 1000 --day-records weather.bin
sed -n '/: run summary$/,$p' kobu-met.err
echo "Page: $out/weather.bin.html"
printf '%5d%5d\n' 0 "$days" > prekobu.card
echo "== prekobu"
run prekobu "$build/pre/prekobu" weather.bin hourly.met < prekobu.card > prekobu.lst

# The same hourly file straight from kobu-met, byte for byte.
echo "== kobu-met --hourly: the same hours without prekobu"
run kobu-met-hourly "$build/met/kobu-met" "$observations" --mixing-height 1000 --hourly direct.met
if [ "$days" -eq 365 ]; then
    cmp hourly.met direct.met && echo "direct.met is hourly.met, byte for byte"
fi

echo "== kobu"
run kobu "$build/model/kobu" hourly.met concentrations.bin < "$here/kobu.deck" > kobu.lst
grep -E '^(case-hours modelled|missing stability class|gaps in the hour sequence|highest 1-hour concentration|highest year, day, hour):' kobu.err

if [ -n "$results_program" ]; then
    echo "== kobu-results"
    run kobu-results "$results_program" --threshold 350 --out results \
        "$here/kobu.deck" concentrations.bin hourly.met > kobu-results.txt
    echo "Report: $out/results/report.html"
fi
echo "Wall time: kobu-met ${seconds[kobu-met]} s, prekobu ${seconds[prekobu]} s, kobu ${seconds[kobu]} s${results_program:+, kobu-results ${seconds[kobu-results]} s}"
