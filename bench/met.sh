#!/usr/bin/env bash
# kobu-met over a year of hourly observations (Greensboro's TMY3 year, 8760
# hours), to the hourly file and to day records: the median wall time and the
# peak memory of RUNS runs after a warm-up, by GNU time.
#
#   bench/met.sh [-n RUNS] [-b BUILDDIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=5
build="$root/build-bench"
while getopts "n:b:" option; do
    case "$option" in
        n) runs="$OPTARG" ;;
        b) build="$OPTARG" ;;
        *) sed -n '2,6p' "$0" >&2; exit 2 ;;
    esac
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOBU_TESTS=OFF >/dev/null
cmake --build "$build" --target kobu-met -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input="$root/tests/met/data/723170TYA.CSV"
for output in --hourly --day-records; do
    walls=""
    peak=0
    for ((i = 0; i <= runs; i++)); do
        /usr/bin/time -f "%e %M" -o "$work/time" "$build/met/kobu-met" --mixing-height 1000 "$output" "$work/out" \
            "$input" 2>/dev/null
        [ "$i" -eq 0 ] && continue
        read -r wall kb < "$work/time"
        walls+="$wall"$'\n'
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    median=$(printf "%s" "$walls" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
    echo "kobu-met $output, 8760 hours: median wall $median s, peak memory $((peak / 1024)) MiB ($runs runs)"
done
