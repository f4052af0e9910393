#!/usr/bin/env bash
# The many-runs recipe of docs/many-runs.md, run as the guide writes it: the
# script blocks are taken from the guide itself (the fenced block after each
# "<!-- recipe: NAME -->" line), so that the guide and this test are the same
# text.  Three years of the example are run one after another, side by side
# with GNU parallel, and as a Slurm job array on a one-node cluster started
# here with a throw-away configuration; the years are combined with SEQADD
# as the guide does it, and every way must give the same files, byte for
# byte.  A way whose tool is missing, or a cluster that cannot be started,
# is skipped with a message saying why.
#
#   tests/scale/recipe.sh BUILDDIR
#
# BUILDDIR holds the built programs (model/kobu, post/postkobu, pre/prekobu,
# pre/make-weather).  The Slurm part needs root, slurm-wlm and munge.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: recipe.sh BUILDDIR}" && pwd)
doc="$root/docs/many-runs.md"
export PATH="$build/model:$build/post:$build/pre:$PATH"
export KOBU_EXAMPLES="$root/examples"
for program in kobu postkobu prekobu make-weather; do
    command -v "$program" >/dev/null || { echo "recipe.sh: $program is not built in $build" >&2; exit 1; }
done

# block NAME: the lines of the fenced block after the guide's marker NAME
block() {
    awk -v name="$1" '
        $0 == "<!-- recipe: " name " -->" { marked = 1; next }
        marked && /^```/ { if (inside) exit; inside = 1; next }
        marked && inside { print }' "$doc"
}
for name in run-year.sh prepare serial mean3.deck combine parallel kobu-years.sh submit; do
    [ -n "$(block "$name")" ] || { echo "recipe.sh: the guide has no recipe block '$name'" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 755 "$work"  # the munge user starts its daemon in here
started=()
cleanup() {
    local status=$?
    stop_cluster
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT

# project WAY: a fresh project directory for one way of running the recipe
project() {
    local base="$work/$1"
    mkdir -p "$base"
    (cd "$base" && bash -euo pipefail -c "$(block prepare)") >/dev/null
    cd "$base/project"
    block run-year.sh > run-year.sh
    chmod +x run-year.sh
    block mean3.deck > mean3.deck
}

# combine_and_keep WAY: the guide's SEQADD, then the files kept for comparison
combine_and_keep() {
    bash -euo pipefail -c "$(block combine)"
    mkdir -p "$work/results/$1"
    cp mean3.conc "$work/results/$1/"
    for year in 1986 1987 1988; do cp "runs/$year/site.conc" "$work/results/$1/$year.conc"; done
    grep -q 'HOURS SUMMED' mean3.lst || { echo "recipe.sh: $1: the SEQADD listing has no sum" >&2; exit 1; }
}

same_as_serial() {
    local way=$1 file
    for file in mean3.conc 1986.conc 1987.conc 1988.conc; do
        cmp "$work/results/serial/$file" "$work/results/$way/$file" ||
            { echo "recipe.sh: $way: $file differs from the serial run's" >&2; exit 1; }
    done
    echo "recipe.sh: $way: the same files as one year after another"
}

echo "== the recipe, one year after another"
project serial
bash -euo pipefail -c "$(block serial)"
combine_and_keep serial
[ "$(stat -c %s "$work/results/serial/mean3.conc")" -gt 1000000 ] ||
    { echo "recipe.sh: the combined file is too short for three years" >&2; exit 1; }

echo "== the recipe with GNU parallel"
if command -v parallel >/dev/null; then
    project parallel
    bash -euo pipefail -c "$(block parallel)"
    combine_and_keep parallel
    same_as_serial parallel
else
    echo "recipe.sh: SKIPPED the GNU parallel run: parallel is not installed (Debian: parallel)"
fi

# --- a one-node Slurm cluster ------------------------------------------------

cluster="$work/slurm"
# Waits up to ten seconds for the process of pid file $1 to end.
wait_for_end() {
    local pid i
    pid=$(cat "$1" 2>/dev/null) || return 0
    for i in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    echo "recipe.sh: process $pid ($1) did not end" >&2
}

# Stops what this script started: the Slurm daemons first (their shutdown
# needs munge), then munged.
stop_cluster() {
    local item
    for item in "${started[@]}"; do
        [ "$item" = slurm ] || continue
        SLURM_CONF="$cluster/slurm.conf" scontrol shutdown >/dev/null 2>&1 || true
        wait_for_end "$cluster/slurmctld.pid"
        wait_for_end "$cluster/slurmd.pid"
    done
    for item in "${started[@]}"; do
        [ "$item" = munged ] || continue
        kill "$(cat "$cluster/munge/munged.pid" 2>/dev/null)" 2>/dev/null || true
        wait_for_end "$cluster/munge/munged.pid"
    done
    started=()
}

skip_cluster() {
    echo "recipe.sh: SKIPPED the Slurm job array: $1"
    exit 0
}

start_cluster() {
    [ "$(id -u)" -eq 0 ] || skip_cluster "it needs root to start slurmctld, slurmd and munged"
    local tool
    for tool in slurmctld slurmd sbatch scontrol sinfo munged munge unmunge; do
        command -v "$tool" >/dev/null || skip_cluster "$tool is not installed (Debian: slurm-wlm, munge)"
    done
    mkdir -p "$cluster/state" "$cluster/spool" "$cluster/munge"
    chown munge: "$cluster/munge"
    if [ ! -f /etc/munge/munge.key ]; then
        mungekey --create >/dev/null 2>&1 || skip_cluster "no munge key and none could be made"
        chown munge: /etc/munge/munge.key && chmod 400 /etc/munge/munge.key
    fi
    # munged of its own, on a socket of its own.
    su -s /bin/sh munge -c "/usr/sbin/munged --socket=$cluster/munge/socket --pid-file=$cluster/munge/munged.pid \
        --log-file=$cluster/munge/munged.log --seed-file=$cluster/munge/seed" ||
        skip_cluster "munged does not start"
    started+=(munged)
    for i in $(seq 1 50); do [ -S "$cluster/munge/socket" ] && break; sleep 0.1; done
    munge -S "$cluster/munge/socket" -n | unmunge -S "$cluster/munge/socket" >/dev/null 2>&1 ||
        skip_cluster "munge cannot encode and decode a credential"

    local host cpus memory
    host=$(hostname -s)
    cpus=$(nproc)
    memory=$(awk '/MemTotal/ { printf "%d", $2 / 1024 * 0.9 }' /proc/meminfo)
    cat > "$cluster/slurm.conf" <<CONF
ClusterName=kobutest
SlurmctldHost=$host
SlurmUser=root
SlurmctldPort=16817
SlurmdPort=16818
AuthType=auth/munge
AuthInfo=socket=$cluster/munge/socket
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
NodeName=$host CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF="$cluster/slurm.conf"
    slurmctld || skip_cluster "slurmctld does not start (see $cluster/slurmctld.log)"
    started+=(slurm)
    slurmd || skip_cluster "slurmd does not start (see $cluster/slurmd.log)"
    for i in $(seq 1 100); do
        sinfo -h -o '%T' 2>/dev/null | grep -qE '^idle' && return 0
        sleep 0.2
    done
    skip_cluster "the node did not become idle within 20 seconds ($(sinfo -h -o '%T' 2>&1 | head -n 1))"
}

echo "== the recipe as a Slurm job array on a one-node cluster"
start_cluster
echo "recipe.sh: cluster up: $(sinfo -h -o '%P %D %T %c')"
project slurm
block kobu-years.sh > kobu-years.sh
bash -euo pipefail -c "$(block submit)"
for year in 1986 1987 1988; do
    grep -q "year $year: done" logs/kobu-*.out ||
        { echo "recipe.sh: the array's task for $year did not end well" >&2; cat logs/kobu-*.out >&2; exit 1; }
done
combine_and_keep slurm
same_as_serial slurm
stop_cluster
echo "recipe.sh: every daemon started here is stopped"
