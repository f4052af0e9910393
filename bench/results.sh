#!/usr/bin/env bash
# kobu-results on the standard benchmark's K2 year: builds a Release build
# of its own, writes the standard cases (bench/make_cases.cpp), runs kobu on
# K2 (35 stacks, 400 receptors, terrain, 8784 hours) and then kobu-results
# with every format on its concentration file and the hourly file, once
# plain and once with the contributions of every stack (each its own group);
# then the same for the bundled example's year (examples/run.sh: 4 stacks,
# 117 receptors, 8784 hours) with the units in one group; and prints a
# Markdown report of the times and kobu-results' peak memory (also kept as
# results-report.md in the work directory).
#
#   bench/results.sh [-n RUNS] [-w WORKDIR] [-b BUILDDIR]
#
#   -n RUNS      timed runs of each program (default 5), after one warm-up run
#   -w WORKDIR   cases, outputs and the report (default BUILDDIR/work)
#   -b BUILDDIR  the Release build (default build-bench-results)
#
# Targets: kobu-results, with the contributions too, in at most 3 times the
# time of the kobu run, and under 256 MiB of peak memory.  Needs cmake, a C++20 compiler, GDAL and
# CLI11 (Debian libgdal-dev, libcli11-dev) and GNU time (/usr/bin/time).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
runs=5
build="$root/build-bench-results"
work=""
while getopts "n:w:b:" option; do
    case "$option" in
        n) runs="$OPTARG" ;;
        w) work="$OPTARG" ;;
        b) build="$OPTARG" ;;
        *) sed -n '2,16p' "$0" >&2; exit 2 ;;
    esac
done
[ -n "$work" ] || work="$build/work"
for tool in cmake /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "bench/results.sh: $tool is needed" >&2; exit 2; }
done

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
echo "== building (Release) in $build" >&2
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOBU_TESTS=OFF >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; exit 1; }
grep -q "kobu-results: building" "$build/configure.log" ||
    { echo "bench/results.sh: kobu-results is not built here (GDAL or CLI11 missing)" >&2; exit 2; }
cmake --build "$build" --target kobu kobu-results make-bench-cases make-weather prekobu -j"$jobs" >/dev/null
kobu="$build/model/kobu"
results="$build/results/kobu-results"

mkdir -p "$work/cases" "$work/out"
echo "== writing the cases" >&2
"$build/bench/make-bench-cases" "$work/cases" 8784

# median of the numbers on standard input
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# measure NAME STDIN COMMAND...: RUNS timed runs after a warm-up; the wall
# time of every run (seconds) and its peak memory (the largest maximum
# resident set size of GNU time -v, kB).
declare -A wall peak
measure() {
    local name="$1" input="$2"
    shift 2
    local times="" memories="" i start end
    for ((i = 0; i <= runs; i++)); do
        start=$(date +%s%N)
        /usr/bin/time -v -o "$work/out/$name.time" "$@" <"$input" >"$work/out/$name.stdout"
        end=$(date +%s%N)
        [ "$i" -eq 0 ] && continue  # warm-up
        times+="$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f", (b - a) / 1e9}')"$'\n'
        memories+="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/out/$name.time")"$'\n'
    done
    wall[$name]=$(printf "%s" "$times" | median)
    peak[$name]=$(printf "%s" "$memories" | sort -g | tail -n 1)
}

echo "== timing kobu on K2 ($runs runs)" >&2
measure kobu "$work/cases/k2.deck" "$kobu" "$work/cases/met.txt" "$work/out/k2.conc"
echo "== timing kobu-results on K2's concentration file, every format ($runs runs)" >&2
measure results /dev/null "$results" --threshold 200 --out "$work/out/results" \
    "$work/cases/k2.deck" "$work/out/k2.conc" "$work/cases/met.txt"
echo "== timing kobu-results on K2 with every stack's contributions ($runs runs)" >&2
measure contributions /dev/null "$results" --contributions --out "$work/out/contributions" \
    "$work/cases/k2.deck" "$work/out/k2.conc" "$work/cases/met.txt"

# The bundled example's year, as examples/run.sh makes it.
echo "== the bundled example's year" >&2
"$build/pre/make-weather" "$work/out/example.bin" --year 88 --days 366 --seed 1988 >/dev/null
printf '%5d%5d\n' 0 366 > "$work/out/example.card"
"$build/pre/prekobu" "$work/out/example.bin" "$work/out/example.met" < "$work/out/example.card" >/dev/null
echo "== timing kobu on the example ($runs runs)" >&2
measure example-kobu "$root/examples/kobu.deck" "$kobu" "$work/out/example.met" "$work/out/example.conc"
echo "== timing kobu-results on the example with the units' contributions, every format ($runs runs)" >&2
measure example-results /dev/null "$results" --threshold 350 --groups "UNITS=U1,U2,U3" \
    --out "$work/out/example-results" "$root/examples/kobu.deck" "$work/out/example.conc" "$work/out/example.met"
echo "== timing kobu-results on the example with the units' contributions, the tables alone ($runs runs)" >&2
measure example-tables /dev/null "$results" --threshold 350 --groups "UNITS=U1,U2,U3" --formats csv \
    --out "$work/out/example-tables" "$root/examples/kobu.deck" "$work/out/example.conc" "$work/out/example.met"

report="$work/results-report.md"
{
    echo "## kobu-results on K2"
    echo
    compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    echo "$(uname -srm), $(nproc 2>/dev/null || echo "?") processors; $("$compiler" --version 2>/dev/null | head -n 1)."
    echo "Median of $runs runs after one warm-up; peak memory is the largest of the runs."
    echo "kobu-results: $(find "$work/out/results" -type f | wc -l) files, $(du -sh "$work/out/results" | cut -f1) in all."
    echo
    echo "| program | median wall (s) | peak memory (MiB) |"
    echo "|---|---|---|"
    declare -A labels=([kobu]="kobu, K2" [results]="kobu-results, K2, every format"
                       [contributions]="kobu-results, K2, every format, every stack's contributions"
                       [example-kobu]="kobu, the example"
                       [example-results]="kobu-results, the example, every format, the units' contributions"
                       [example-tables]="kobu-results, the example, the tables, the units' contributions")
    for name in kobu results contributions example-kobu example-results example-tables; do
        echo "| ${labels[$name]} | ${wall[$name]} | $(awk -v m="${peak[$name]}" 'BEGIN {printf "%.1f", m / 1024}') |"
    done
    echo
    ratio() {  # ratio NAME KOBU WORDS
        awk -v a="${wall[$1]}" -v b="${wall[$2]}" -v m="${peak[$1]}" -v what="$3" 'BEGIN {
            r = a / b; mib = m / 1024
            printf "%s takes %.2f times the time of the kobu run (target: at most 3): %s; its peak memory %.1f MiB (target: under 256 MiB): %s.\n",
                what, r, r <= 3 ? "met" : "NOT met", mib, mib < 256 ? "met" : "NOT met" }'
    }
    ratio results kobu "On K2, kobu-results"
    ratio contributions kobu "On K2, kobu-results with every stack's contributions"
    ratio example-results example-kobu "On the example, kobu-results with the units' contributions"
    ratio example-tables example-kobu "On the example, kobu-results' tables with the units' contributions"
} | tee "$report"
echo "== report in $report" >&2
