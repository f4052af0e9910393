#!/usr/bin/env bash
# Runs the bundled example from raw weather to analyses:
#   make-weather  a year of synthetic day-record weather (fixed seed)
#   prekobu       day records -> hourly meteorological file
#   kobu          the dispersion model over the example site
#   postkobu      PEAK (3-hour and 24-hour), TOPVAL, CUMFREQ, AVERAGE, SEQADD
#   kobu-results  design values, tables, plot files, GIS layers and the report
#                 (built when GDAL and CLI11 are installed)
# Every listing and file goes into one output folder.
#
#   examples/run.sh [--days N] [--out DIR]
#
# --days N   model only the first N days of the year (default 366, all of 1988)
# --out DIR  output folder (default examples/output)
set -euo pipefail

script=run.sh
usage_lines=2,15
days=366
out=""
# shellcheck source=examples/common.sh
source "$(dirname "$0")/common.sh"
[ -n "$out" ] || out="$here/output"
cmake --build "$build" --target make-weather prekobu kobu postkobu -j > "$build/example-build.log" 2>&1 ||
    { cat "$build/example-build.log"; exit 1; }
build_kobu_results

mkdir -p "$out"
cd "$out"
rm -f weather.bin hourly.met concentrations.bin average24.bin reduced80.bin \
      prekobu.lst kobu.lst postkobu.lst make-weather.err prekobu.err kobu.err postkobu.err kobu-results.txt
rm -rf results

echo "== make-weather: $days days of 1988 (seed 1988)"
run make-weather "$build/pre/make-weather" weather.bin --year 88 --days "$days" --seed 1988 > /dev/null
printf '%5d%5d\n' 0 "$days" > prekobu.card
echo "== prekobu"
run prekobu "$build/pre/prekobu" weather.bin hourly.met < prekobu.card > prekobu.lst
echo "== kobu"
run kobu "$build/model/kobu" hourly.met concentrations.bin < "$here/kobu.deck" > kobu.lst
echo "== postkobu"
run postkobu "$build/post/postkobu" concentrations.bin average24.bin concentrations.bin reduced80.bin \
    < "$here/postkobu.deck" > postkobu.lst

# The name of receptor N: columns 41-72 of the N-th card of the POINTS section.
receptor_name() {
    awk -v n="$1" '/^POINTS/ { on = 1; next } on && /^9999/ { exit }
                   on { if (++k == n) { print substr($0, 41, 32); exit } }' "$here/kobu.deck" | sed 's/ *$//'
}
# Rank 1 of the k-th TOPVAL ranking of the post-processor's listing: receptor and value.
top_value() {
    tr -d '\r' < postkobu.lst | awk -v want="$1" '
        /RANK +RECEPTOR +CONCENTRATION/ { ++seen; next }
        seen == want && $1 == "1" && NF == 5 { print $2, $3; exit }'
}

hours=$(wc -l < hourly.met)
echo
echo "Results of the example ($hours hours, 117 receptors, 4 stacks) in $out:"
for f in prekobu.lst kobu.lst postkobu.lst weather.bin hourly.met concentrations.bin average24.bin reduced80.bin; do
    printf '  %-20s %s\n' "$f" "$(wc -c < "$f" | tr -d ' ') bytes"
done
echo
read -r r1 v1 <<< "$(top_value 1)"
read -r r24 v24 <<< "$(top_value 2)"
echo "Highest 1-hour concentration:  $v1 ug/m3 at receptor $r1 ($(receptor_name "$r1"))"
echo "Highest 24-hour concentration: $v24 ug/m3 at receptor $r24 ($(receptor_name "$r24"))"
echo "(24-hour values are averages over the consecutive days of the record, as TOPVAL forms them)"
echo
if [ -n "$results_program" ]; then
    echo "== kobu-results: design values, plot files, GIS layers and the report"
    # 350 ug/m3 is an illustrative 1-hour screening level.
    run kobu-results "$results_program" --threshold 350 --out results \
        "$here/kobu.deck" concentrations.bin hourly.met > kobu-results.txt
    echo "Wall time: make-weather ${seconds[make-weather]} s, prekobu ${seconds[prekobu]} s, kobu ${seconds[kobu]} s, postkobu ${seconds[postkobu]} s, kobu-results ${seconds[kobu-results]} s"
    echo
    echo "Report: $out/results/report.html"
else
    echo "Wall time: make-weather ${seconds[make-weather]} s, prekobu ${seconds[prekobu]} s, kobu ${seconds[kobu]} s, postkobu ${seconds[postkobu]} s"
    echo
    echo "kobu-results was not built (it needs GDAL and CLI11: sudo apt-get install libgdal-dev libcli11-dev);"
    echo "see $build/example-configure.log"
fi
