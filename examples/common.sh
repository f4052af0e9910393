# What the example scripts do first, sourced by them: take --days and --out,
# and configure the Release build the examples run from; and two steps they
# share, `run` (one program of a chain) and `build_kobu_results`.  Before sourcing,
# a script sets `script` (its name, for messages), `out` and `days` (the
# defaults) and `usage_lines` (the lines of its header that --help shows).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")

while [ $# -gt 0 ]; do
    case "$1" in
        --days) days="${2:?--days needs a number}"; shift 2 ;;
        --out) out="${2:?--out needs a folder}"; shift 2 ;;
        -h|--help) sed -n "${usage_lines}p" "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "$script: unknown argument $1 (try --help)" >&2; exit 2 ;;
    esac
done
case "$days" in
    ''|*[!0-9]*) echo "$script: --days takes a whole number of days" >&2; exit 2 ;;
esac
if [ "$days" -lt 1 ] || [ "$days" -gt 366 ]; then
    echo "$script: --days must lie between 1 and 366" >&2
    exit 2
fi

build="${KOBU_BUILD_DIR:-$root/build-example}"
echo "== building the programs in $build"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOBU_TESTS=OFF > "$build/example-configure.log" 2>&1 ||
    { cat "$build/example-configure.log"; exit 1; }

declare -A seconds
# run NAME COMMAND...: runs the command and keeps its wall time.  What it
# writes to standard error (its errors and warnings, then its run summary)
# goes to NAME.err; the errors and warnings are shown here as well.
run() {
    local name=$1
    shift
    local start end status=0
    start=$(date +%s.%N)
    "$@" 2> "$name.err" || status=$?
    sed '/: run summary$/,$d' "$name.err" >&2
    if [ "$status" -ne 0 ]; then
        echo "$script: $name failed (exit status $status); see $name.err and its listing in $out" >&2
        exit 1
    fi
    end=$(date +%s.%N)
    seconds[$name]=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
}

# build_kobu_results: builds kobu-results when CMake found GDAL and CLI11 and
# sets results_program to it; leaves results_program empty otherwise.
build_kobu_results() {
    results_program=""
    if grep -q 'kobu-results: building' "$build/example-configure.log"; then
        cmake --build "$build" --target kobu-results -j >> "$build/example-build.log" 2>&1 ||
            { cat "$build/example-build.log"; exit 1; }
        results_program="$build/results/kobu-results"
    fi
}
