#!/bin/sh
# calibrate.sh INSTALL [RUNS]: measures the calibration values of the workload operations on
# this machine. Runs each scenario's initialize section once and its script and verify
# sections RUNS times (default 5) at full size in a copy of the assembled install folder
# INSTALL (e.g. build/install), with the timings written to a log instead of the database,
# and prints each operation's median duration in milliseconds: the value that makes this
# machine score 1000 on it (install/Config/workloads.sql).
set -eu

if [ $# -lt 1 ] || [ ! -d "$1/Scripts" ]; then
    echo "usage: calibrate.sh INSTALL [RUNS]" >&2
    exit 2
fi
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$1" "$work/install"
export BENCHMARK_DIR="$work/install" SV_MEASURE_LOG="$work/times" SV_RESULT_FILE="$work/result"
unset SV_WORKLOAD_SCALE SV_WORK_DIR

for scenario in Productivity Creativity Responsiveness; do
    "$BENCHMARK_DIR/Scripts/$scenario/initialize.sh"
    i=0
    while [ "$i" -lt "$runs" ]; do
        "$BENCHMARK_DIR/Scripts/$scenario/script.sh"
        "$BENCHMARK_DIR/Scripts/$scenario/verify.sh"
        i=$((i + 1))
    done
done

# "time <opid> <ms>" lines; the median of each opid's values.
awk '$1 == "time" { print $2, $3 }' "$SV_MEASURE_LOG" | sort -k1,1n -k2,2n |
    awk '{ v[$1, ++n[$1]] = $2 }
         END { for (op in n) { m = n[op]; med = (m % 2) ? v[op, (m + 1) / 2] : int((v[op, m / 2] + v[op, m / 2 + 1]) / 2 + 0.5);
                               printf "%s %d (%d runs, %d..%d)\n", op, med, m, v[op, 1], v[op, m] } }' | sort -n
