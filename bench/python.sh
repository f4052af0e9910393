#!/usr/bin/env bash
# kobu.run against the kobu program on the bundled example's year (8784
# hours of 1988, 117 receptors, 4 stacks): the median wall time of RUNS runs
# of each after a warm-up, taken in turn (the program started from Python,
# its files written to disk; kobu.run in one interpreter, its result the
# Dataset, the listing and the summary), on every hardware thread and on one.
#
#   bench/python.sh [-n RUNS] [-b BUILDDIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=21
build="$root/build-bench"
while getopts "n:b:" option; do
    case "$option" in
        n) runs="$OPTARG" ;;
        b) build="$OPTARG" ;;
        *) sed -n '2,8p' "$0" >&2; exit 2 ;;
    esac
done
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOBU_TESTS=OFF >/dev/null
cmake --build "$build" --target kobu make-weather prekobu _kobu kobu_python_package -j"$(nproc 2>/dev/null || echo 2)" \
    >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/pre/make-weather" "$work/weather.bin" --year 88 --days 366 --seed 1988 >/dev/null
printf '%5d%5d\n' 0 366 > "$work/prekobu.card"
"$build/pre/prekobu" "$work/weather.bin" "$work/hourly.met" < "$work/prekobu.card" > /dev/null 2>&1

PYTHONPATH="$build/python" /usr/bin/python3 - "$build/model/kobu" "$root/examples/kobu.deck" "$work" "$runs" <<'EOF'
import os, statistics, subprocess, sys, time
import kobu

program, deck, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
met = os.path.join(work, "hourly.met")

def the_program(threads):
    env = dict(os.environ, KOBU_THREADS=str(threads)) if threads else os.environ
    with open(deck, "rb") as given, open(os.path.join(work, "kobu.lst"), "wb") as listing:
        started = time.perf_counter()
        done = subprocess.run([program, met, os.path.join(work, "conc.bin")], stdin=given, stdout=listing,
                              stderr=subprocess.DEVNULL, env=env)
        wall = time.perf_counter() - started
    assert done.returncode == 0
    return wall

def in_process(threads):
    started = time.perf_counter()
    result = kobu.run(deck, met, threads=threads)
    wall = time.perf_counter() - started
    assert result.concentrations.sizes["time"] == 8784
    return wall

for threads, label in ((None, "every hardware thread"), (1, "one thread")):
    walls = {"kobu program": [], "kobu.run": []}
    for i in range(runs + 1):
        a, b = the_program(threads), in_process(threads)
        if i:
            walls["kobu program"].append(a)
            walls["kobu.run"].append(b)
    program_wall = statistics.median(walls["kobu program"])
    run_wall = statistics.median(walls["kobu.run"])
    print(f"{label}: kobu program {program_wall * 1000:.1f} ms, kobu.run {run_wall * 1000:.1f} ms "
          f"(median of {runs}), kobu.run / program {run_wall / program_wall:.3f}")
EOF
