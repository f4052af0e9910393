#!/usr/bin/env bash
# The standard benchmark: builds a Release build of its own, writes the
# standard cases, runs them, and prints a Markdown report (also kept as
# report.md in the work directory).
#
#   bench/run.sh [-n RUNS] [-h HOURS] [-s SHORT_HOURS] [-w WORKDIR] [-b BUILDDIR]
#
#   -n RUNS         timed runs of each command (default 5), after one warm-up run
#   -h HOURS        hours of the full cases (default 8784, a leap year)
#   -s SHORT_HOURS  hours of the shortened runs counted with callgrind (default 24)
#   -w WORKDIR      cases, outputs and the report (default build-bench/work)
#   -b BUILDDIR     the Release build (default build-bench)
#
# Needs cmake, a C++20 compiler, GNU time (/usr/bin/time), valgrind, objdump
# and python3.  K1, K2 and K3 are timed on one thread (KOBU_THREADS=1) and
# on every hardware thread, one run of each in turn.  Cases:
#   K1  flat, full reflection (PR022 0), sector averaging
#   K2  TERRAIN, partial reflection (PR022 1), partial penetration (PR009 1)
#   K3  K1 with Gaussian spreads (PR023 1) from hourly turbulence intensities
#   P1  postkobu PEAK, TOPVAL, CUMFREQ, AVERAGE and SEQADD over K1's
#       concentration file, against reading it once (cat) and copying it (cp)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
runs=5
hours=8784
short=24
build="$root/build-bench"
work=""
while getopts "n:h:s:w:b:" option; do
    case "$option" in
        n) runs="$OPTARG" ;;
        h) hours="$OPTARG" ;;
        s) short="$OPTARG" ;;
        w) work="$OPTARG" ;;
        b) build="$OPTARG" ;;
        *) sed -n '2,12p' "$0" >&2; exit 2 ;;
    esac
done
[ -n "$work" ] || work="$build/work"
# The standard site: 35 stacks and 400 receptors (bench/bench_cases.hpp).
stacks=35
receptors=400

for tool in cmake /usr/bin/time valgrind objdump python3; do
    command -v "$tool" >/dev/null || { echo "bench/run.sh: $tool is needed" >&2; exit 2; }
done

echo "== building (Release) in $build" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOBU_TESTS=OFF >/dev/null
cmake --build "$build" --target kobu postkobu make-bench-cases kobu-one-by-one -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
kobu="$build/model/kobu"
onebyone="$build/bench/kobu-one-by-one"
post="$build/post/postkobu"

mkdir -p "$work/full" "$work/short" "$work/out"
echo "== writing the cases ($hours and $short hours)" >&2
"$build/bench/make-bench-cases" "$work/full" "$hours"
"$build/bench/make-bench-cases" "$work/short" "$short"
# The same hours twice over, for the cost in hours: every hour costs what it
# cost the first time, so the run should take twice as long.
double=$((hours * 2))
mkdir -p "$work/double"
cat "$work/full/met.txt" "$work/full/met.txt" >"$work/double/met.txt"
cp "$work/full/k1.deck" "$work/double/k1.deck"
: > "$work/short/empty.txt"

# median of the numbers on standard input
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# run_once COMMAND...: one run of the command, its standard input and output
# given by the caller through STDIN_FILE and STDOUT_FILE, its standard error
# (kobu's and postkobu's run summaries) kept in the work directory.  Sets
# run_wall (seconds, from the clock before and after the run) and run_peak
# (kB, from GNU time).
run_once() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/out/time.txt" "$@" <"${STDIN_FILE:-/dev/null}" >"${STDOUT_FILE:-/dev/null}" \
        2>"$work/out/stderr.txt" ||
        { echo "bench/run.sh: $* failed:" >&2; cat "$work/out/stderr.txt" >&2; exit 1; }
    end=$(date +%s%N)
    run_wall=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f", (b - a) / 1e9}')
    run_peak=$(tail -n 1 "$work/out/time.txt")
}

# measure NAME COMMAND...: RUNS timed runs after a warm-up.  Records the
# median wall time and the largest peak memory.
declare -A wall peak speedup
measure() {
    local name="$1"; shift
    local times="" memories="" i
    for ((i = 0; i <= runs; i++)); do
        run_once "$@"
        [ "$i" -eq 0 ] && continue  # warm-up
        times+="$run_wall"$'\n'
        memories+="$run_peak"$'\n'
    done
    wall[$name]=$(printf "%s" "$times" | median)
    peak[$name]=$(printf "%s" "$memories" | sort -g | tail -n 1)
}

# measure_threads CASE: the case on one thread and on every thread, one run
# of each in turn (after a warm-up of each), so that a machine whose speed
# drifts during the benchmark slows both alike.  The speed-up is the median
# of the ratios of the pairs.
measure_threads() {
    local k="$1"
    local one="" all="" ratios="" m1="" m2="" i t1
    for ((i = 0; i <= runs; i++)); do
        STDIN_FILE="$work/full/$k.deck" STDOUT_FILE="$work/out/$k.lst" \
            run_once env KOBU_THREADS=1 "$kobu" "$work/full/met.txt" "$work/out/$k.conc"
        t1=$run_wall
        m1+="$run_peak"$'\n'
        STDIN_FILE="$work/full/$k.deck" STDOUT_FILE="$work/out/$k-all.lst" \
            run_once env -u KOBU_THREADS "$kobu" "$work/full/met.txt" "$work/out/$k-all.conc"
        m2+="$run_peak"$'\n'
        [ "$i" -eq 0 ] && continue  # warm-up
        one+="$t1"$'\n'
        all+="$run_wall"$'\n'
        ratios+="$(awk -v a="$t1" -v b="$run_wall" 'BEGIN {printf "%.6f", a / b}')"$'\n'
    done
    wall[$k]=$(printf "%s" "$one" | median)
    wall[$k-all]=$(printf "%s" "$all" | median)
    speedup[$k]=$(printf "%s" "$ratios" | median)
    peak[$k]=$(printf "%s" "$m1" | sort -g | tail -n 1)
    peak[$k-all]=$(printf "%s" "$m2" | sort -g | tail -n 1)
}

threads=$(nproc 2>/dev/null || echo 1)
echo "== timing K1, K2, K3 ($runs runs each), on one thread and on all $threads" >&2
for k in k1 k2 k3; do
    measure_threads "$k"
    # Every thread count writes the same bytes.
    cmp -s "$work/out/$k.lst" "$work/out/$k-all.lst" && cmp -s "$work/out/$k.conc" "$work/out/$k-all.conc" ||
        { echo "bench/run.sh: $k on $threads threads does not write the bytes of one thread" >&2; exit 1; }
done
STDIN_FILE="$work/double/k1.deck" STDOUT_FILE="$work/out/k1-double.lst" \
    measure k1double env KOBU_THREADS=1 "$kobu" "$work/double/met.txt" "$work/out/k1-double.conc"

echo "== timing P1 over K1's concentration file" >&2
conc="$work/out/k1.conc"
measure cat cat "$conc"
measure cp cp "$conc" "$work/out/copy.conc"
for a in peak topval cumfreq; do
    STDIN_FILE="$work/full/p1-$a.deck" STDOUT_FILE="$work/out/p1-$a.lst" measure "$a" "$post" "$conc"
done
# AVERAGE writes file 9 and SEQADD file 10 (over files 11 and 12, both K1's).
STDIN_FILE="$work/full/p1-average.deck" STDOUT_FILE="$work/out/p1-average.lst" \
    measure average "$post" "$conc" "$work/out/average.conc"
STDIN_FILE="$work/full/p1-seqadd.deck" STDOUT_FILE="$work/out/p1-seqadd.lst" \
    measure seqadd "$post" "$conc" "$conc" "$work/out/seqadd.conc"
measure shell sh -c 'exit 0'

echo "== counting instructions with callgrind ($short hours and 0 hours)" >&2
# count PROGRAM CASE MET TAG: instructions of the run, and its math calls
declare -A instr mathfile
count() {
    local program="$1" case="$2" met="$3" tag="$4"
    KOBU_THREADS=1 valgrind --tool=callgrind --dump-instr=yes --callgrind-out-file="$work/out/$tag.callgrind" \
        "$program" "$met" "$work/out/$tag.conc" <"$work/short/$case.deck" >/dev/null 2>"$work/out/$tag.valgrind"
    instr[$tag]=$(grep -E 'refs:' "$work/out/$tag.valgrind" | sed 's/.*refs: *//; s/,//g')
    python3 "$root/bench/math_calls.py" "$work/out/$tag.callgrind" "$program" >"$work/out/$tag.math"
    mathfile[$tag]="$work/out/$tag.math"
}
for k in k1 k2 k3; do
    count "$kobu" "$k" "$work/short/met.txt" "$k-full"
    count "$kobu" "$k" "$work/short/empty.txt" "$k-zero"
    count "$onebyone" "$k" "$work/short/met.txt" "$k-one-full"
    count "$onebyone" "$k" "$work/short/empty.txt" "$k-one-zero"
done

srh=$((stacks * receptors * short))
# per SRH: (a - b) / stack-receptor-hours
per() { awk -v a="$1" -v b="$2" -v n="$srh" 'BEGIN {printf "%.1f", (a - b) / n}'; }
# math instructions of a run, from its math_calls.py table
mathsum() { awk '{s += $3} END {print s + 0}' "$1"; }

report="$work/report.md"
{
    echo "## Benchmark results"
    echo
    compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    echo "$(uname -srm), $(nproc 2>/dev/null || echo "?") processors; $("$compiler" --version 2>/dev/null | head -n 1)."
    echo "Median of $runs runs after one warm-up; peak memory is the largest of the runs."
    echo
    echo "| case | hours | median wall, 1 thread (s) | peak memory (MiB) | median wall, $threads threads (s) | speed-up | peak memory (MiB) | instructions per stack-receptor-hour | floor, one evaluation | ratio | strict floor | ratio |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
    for k in k1 k2 k3; do
        cost=$(per "${instr[$k-full]}" "${instr[$k-zero]}")
        fa=$(per "$(mathsum "${mathfile[$k-one-full]}")" "$(mathsum "${mathfile[$k-one-zero]}")")
        fb=$(per "$(mathsum "${mathfile[$k-full]}")" "$(mathsum "${mathfile[$k-zero]}")")
        echo "| ${k^^} | $hours | ${wall[$k]} | $(awk -v m="${peak[$k]}" 'BEGIN {printf "%.1f", m / 1024}') | ${wall[$k-all]} | $(awk -v r="${speedup[$k]}" 'BEGIN {printf "%.1f", r}') | $(awk -v m="${peak[$k-all]}" 'BEGIN {printf "%.1f", m / 1024}') | $cost | $fa | $(awk -v a="$cost" -v b="$fa" 'BEGIN {printf "%.2f", a / b}') | $fb | $(awk -v a="$cost" -v b="$fb" 'BEGIN {printf "%.2f", a / b}') |"
    done
    echo
    awk -v h1="$hours" -v t1="${wall[k1]}" -v h2="$double" -v t2="${wall[k1double]}" -v m1="${peak[k1]}" -v m2="${peak[k1double]}" 'BEGIN {
        b = (t2 - t1) / (h2 - h1); a = t1 - h1 * b
        printf "Cost in hours: K1 over its %d hours %.3f s, over the same hours twice (%d) %.3f s (ratio %.2f): %.1f microseconds per hour and %.3f s for the rest of the run (start, deck, listing); peak memory %d kB and %d kB.\n", h1, t1, h2, t2, t2 / t1, b * 1e6, a, m1, m2 }'
    echo
    echo "One thread: KOBU_THREADS=1; $threads threads: KOBU_THREADS unset (every hardware thread). Both write the same bytes (checked). The two are run in turn; the speed-up is the median of the ratios of the $runs pairs."
    echo
    most=0
    for k in k1 k2 k3; do most=$(awk -v a="$most" -v b="${peak[$k-all]}" 'BEGIN {print ((b > a) ? b : a)}'); done
    awk -v n="$threads" -v s1="${speedup[k1]}" -v s2="${speedup[k2]}" -v s3="${speedup[k3]}" -v m="$most" 'BEGIN {
        t = 0.7 * n
        printf "Targets on %d threads: K1 %.1f times as fast (not slower): %s; K2 %.1f and K3 %.1f times as fast (at least 0.7 x %d = %.1f): %s and %s; peak memory %.1f MiB (under 16 MiB plus 1 MiB per thread, %d MiB): %s.\n",
            n, s1, (s1 >= 1 ? "met" : "NOT met"), s2, s3, n, t, (s2 >= t ? "met" : "NOT met"), (s3 >= t ? "met" : "NOT met"),
            m / 1024, 16 + n, (m / 1024 < 16 + n ? "met" : "NOT met") }'
    echo "Instructions counted by callgrind (on one thread) over $short hours minus the same deck over 0 hours, divided by $stacks stacks x $receptors receptors x $short hours."
    echo "Floor, one evaluation: the math calls of kobu-one-by-one (each stack-receptor-hour on its own, in the order its procedure is written, with only what depends on the stack and hour computed once)."
    echo "Strict floor: the math calls kobu itself makes (only calls whose results reach the output)."
    echo
    echo "### Math calls per stack-receptor-hour and their cost"
    echo
    echo "| case | program | function | calls per stack-receptor-hour | instructions per call |"
    echo "|---|---|---|---|---|"
    for k in k1 k2 k3; do
        for tag in "$k" "$k-one"; do
            program=kobu; [ "$tag" = "$k-one" ] && program=kobu-one-by-one
            join -t $'\t' -a 1 -e 0 -o 0,1.2,1.3,2.2,2.3 <(sort "${mathfile[$tag-full]}") <(sort "${mathfile[$tag-zero]}") |
                awk -F '\t' -v k="${k^^}" -v p="$program" -v n="$srh" \
                    '{c = $2 - $4; i = $3 - $5; if (c > 0) printf "| %s | %s | %s | %.4f | %.1f |\n", k, p, $1, c / n, i / c}'
        done
    done
    echo
    echo "### P1: postkobu over K1's concentration file ($(stat -c %s "$conc") bytes)"
    echo
    echo "| command | median wall (s) | peak memory (MiB) | ratio to reading the file | ratio to copying it |"
    echo "|---|---|---|---|---|"
    for a in cat cp peak topval cumfreq average seqadd shell; do
        echo "| $a | ${wall[$a]} | $(awk -v m="${peak[$a]}" 'BEGIN {printf "%.1f", m / 1024}') | $(awk -v a="${wall[$a]}" -v b="${wall[cat]}" 'BEGIN {printf "%.1f", a / b}') | $(awk -v a="${wall[$a]}" -v b="${wall[cp]}" 'BEGIN {printf "%.1f", a / b}') |"
    done
    echo
    echo "(shell: starting and ending a process that does nothing, the part of every figure that is not work.)"
} | tee "$report"
echo "== report in $report" >&2
