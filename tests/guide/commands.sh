#!/usr/bin/env bash
# Every command docs/user-guide.md shows, run as the guide writes it: the
# guide's fenced sh blocks are taken from the guide itself, so that the
# guide and this test are the same text.  Each block carries a marker on the
# line before it:
#
#   <!-- commands: example -->  run in a folder holding the bundled example's
#                               files under the names the guide gives them
#                               (site.deck, site89.met, ...), made below
#   <!-- commands: worked -->   run in a folder holding the worked example's
#                               own files, the guide's text blocks marked
#                               <!-- file: NAME --> (their rulers left out)
#   <!-- synopsis -->           a form to fill in, not run
#
# A sh block without a marker fails the test, so that no command the guide
# shows goes untested.  The blocks of each folder run in the guide's order,
# one after another, as a reader would type them; every run of a program of
# the suite in them must end with status 0.  A block that needs a program
# not built here (kobu-results without GDAL) is skipped with a message.
#
#   tests/guide/commands.sh BUILDDIR
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: commands.sh BUILDDIR}" && pwd)
guide="$root/docs/user-guide.md"
declare -A programs=([kobu]=model/kobu [postkobu]=post/postkobu [prekobu]=pre/prekobu
                     [make-weather]=pre/make-weather [kobu-results]=results/kobu-results)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures="$work/failures"
: > "$failures"

# Each program of the suite behind a wrapper on PATH that notes a run that
# ends with another status than 0, with its arguments, the block's folder
# and the block's line in the guide (GUIDE_BLOCK).
mkdir "$work/bin"
for program in "${!programs[@]}"; do
    [ -x "$build/${programs[$program]}" ] || continue
    cat > "$work/bin/$program" <<EOF
#!/bin/sh
"$build/${programs[$program]}" "\$@"
status=\$?
[ \$status -eq 0 ] || echo "the block at line \$GUIDE_BLOCK: $program \$* ended with status \$status (in \$(pwd))" >> "$failures"
exit \$status
EOF
    chmod +x "$work/bin/$program"
done
for program in kobu postkobu prekobu make-weather; do
    [ -x "$work/bin/$program" ] || { echo "commands.sh: $program is not built in $build" >&2; exit 1; }
done

# The blocks: "LINE MARKER" of each fenced sh block, in the guide's order.
blocks() {
    awk '/^```sh/ { print NR, (previous ~ /^<!-- .* -->$/ ? previous : "none") } { previous = $0 }' "$guide" |
        sed -E 's/<!-- (.*) -->$/\1/'
}
# The lines of the fenced block that starts at line LINE.
block_at() {
    awk -v from="$1" 'NR > from { if (/^```/) exit; print }' "$guide"
}

# The worked example's files, from the guide's text blocks.
mkdir "$work/worked"
while read -r line name; do
    block_at "$line" | grep -v '^----+' > "$work/worked/$name"
done < <(awk '/^```text/ && previous ~ /^<!-- file: .* -->$/ {
                  name = previous; sub(/^<!-- file: /, "", name); sub(/ -->$/, "", name); print NR, name }
              { previous = $0 }' "$guide")
for name in site.deck site.met peak.deck; do
    [ -s "$work/worked/$name" ] || { echo "commands.sh: the guide has no text block <!-- file: $name -->" >&2; exit 1; }
done

# The bundled example's files under the guide's names: 62 days of 1989
# (the February of the prekobu example among them) and of 1988 and 1990
# (run of the deck each, for the analysis of several years), the example's deck,
# the same deck with hourly emissions (PR024 = 1) and an emissions file of
# the STACKS section's values, the concentration file of the run and its
# 24-hour moving averages, and the postkobu decks the guide names, made of
# the bundled postkobu deck's commands.
mkdir "$work/example"
(
    cd "$work/example"
    export PATH="$work/bin:$PATH" GUIDE_BLOCK="(the example's files)"
    examples="$root/examples"
    make-weather days89.bin --year 89 --days 62 --seed 1989 > /dev/null
    printf '%5d%5d\n' 0 62 > all-days.card
    prekobu days89.bin site89.met < all-days.card > prekobu.lst 2> /dev/null
    cp site89.met hourly.met
    cp "$examples/kobu.deck" site.deck
    cp "$examples/kobu.deck" kobu.deck
    awk '!added && /^9999$/ { print "PR024   1.0"; added = 1 } { print }' site.deck > site-emis.deck
    awk '/^STACKS/ { on = 1; getline; next } on && /^9999/ { exit }
         on { printf "%s %s %s\n", substr($0, 51, 10), substr($0, 31, 10), substr($0, 41, 10) }' site.deck > stacks.txt
    awk 'NR == FNR { stack[++n] = $0; next }
         { for (s = 1; s <= n; ++s) { split(stack[s], v, " ");
               printf "%s   %10.1f%10.1f%10.1f\n", substr($0, 1, 7), v[1], v[2], v[3] } }' stacks.txt site89.met > site89.emis
    kobu site89.met concentrations.bin < site.deck > kobu.lst 2> /dev/null
    # Two more years of the same deck, for the analysis of several years.
    for year in 88 90; do
        make-weather "days$year.bin" --year "$year" --days 62 --seed "19$year" > /dev/null
        prekobu "days$year.bin" "site$year.met" < all-days.card > /dev/null 2>&1
        kobu "site$year.met" "site$year.conc" < site.deck > /dev/null 2>&1
    done
    cp concentrations.bin boilers89.conc
    cp concentrations.bin turbines89.conc
    printf 'AVERAGE   24-HOUR MOVING AVERAGES\n   24  117\nEND\n' > average.deck
    postkobu concentrations.bin average24.conc < average.deck > average.lst 2> /dev/null
    commands() { awk -v from="$1" -v to="$2" '$1 == from { on = 1 } $1 == to { on = 0 } on' "$examples/postkobu.deck"; }
    { commands PEAK AVERAGE; echo END; } > stats.deck
    { commands PEAK TOPVAL | head -n 3; commands AVERAGE SEQADD; echo END; } > peak-and-average.deck
    printf 'SEQADD    BOILERS PLUS TURBINES\n2 117\n1.0 1.0\nEND\n' > add2.deck
    { commands TOPVAL CUMFREQ | head -n 3; commands SEQADD END; echo END; } > top-and-scale.deck
)
[ -s "$failures" ] && { cat "$failures" >&2; exit 1; }
[ "$(wc -l < "$work/example/site89.emis")" -eq $((4 * 62 * 24)) ] ||
    { echo "commands.sh: the emissions file has not 4 records an hour" >&2; exit 1; }

ran=0
while read -r line marker; do
    case "$marker" in
        synopsis) continue ;;
        "commands: example") folder="$work/example" ;;
        "commands: worked") folder="$work/worked" ;;
        *) echo "commands.sh: the sh block at line $line of the guide has no marker (<!-- commands: example -->," \
                "<!-- commands: worked --> or <!-- synopsis -->)" >&2
           exit 1 ;;
    esac
    text=$(block_at "$line")
    missing=""
    for program in "${!programs[@]}"; do
        if grep -Eq "(^|[[:space:]=])$program[[:space:]]" <<< "$text" && [ ! -x "$work/bin/$program" ]; then
            missing=$program
        fi
    done
    if [ -n "$missing" ]; then
        echo "commands.sh: the block at line $line is skipped: $missing is not built"
        continue
    fi
    echo "== the block at line $line (${marker#commands: })"
    sed 's/^/   /' <<< "$text"
    (cd "$folder" && PATH="$work/bin:$PATH" GUIDE_BLOCK=$line bash -c "$text") > "$work/block-$line.out" 2>&1 || true
    ran=$((ran + 1))
done < <(blocks)

if [ -s "$failures" ]; then
    cat "$failures" >&2
    exit 1
fi
[ "$ran" -ge 8 ] || { echo "commands.sh: only $ran blocks of the guide were run" >&2; exit 1; }
echo "commands.sh: the $ran blocks of commands in the guide ran as written"
