#!/bin/sh
# calibrate.sh [--runs N] [--scenario NAME] [--times FILE] [--busy-ok] INSTALL
#
# Measures the calibration values of the workload operations on this machine: the median
# duration in milliseconds of each timed operation, the value that makes this machine score 1000
# on it (install/Config/workloads.sql).
#
# It works on a private copy of the assembled install folder INSTALL (e.g. build/install): the
# scenarios' sealed workload files are decrypted there as a run's decrypt step does
# (bin/sorvane-unseal), each scenario's initialize section runs once and its script and verify
# sections N times (default 5), with the timings written to a log instead of the database. It
# prints each operation's median, its range and its spread (range / median). --scenario measures
# one scenario only (Productivity, Creativity or Responsiveness); --times FILE keeps the timings
# in the order measured, "time <opid> <ms>" a line (scripts/repeat.sh compares the runs).
#
# The machine must be idle, or the values say nothing: when the load average or the processors'
# use says otherwise it refuses to start (exit 3); --busy-ok measures anyway and says so.
#
# The work runs at full size. A caller that names a host folder (BENCHMARK_HOST, as the tests
# do) may shrink it with SV_WORKLOAD_SCALE, and the machine's load is then read below that
# folder; the values are then no calibration values, and the output says so.
set -eu

# Numbers as /proc writes them and as the table shows them, whatever the user's locale.
awk() { LC_ALL=C command awk "$@"; }

usage() {
    echo "usage: calibrate.sh [--runs N] [--scenario NAME] [--times FILE] [--busy-ok] INSTALL" >&2
    exit 2
}

runs=5
busy_ok=0
scenarios="Productivity Creativity Responsiveness"
times=
while [ $# -gt 0 ]; do
    case $1 in
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift 2 ;;
    --runs=*) runs=${1#--runs=}; shift ;;
    --scenario) [ $# -ge 2 ] || usage; scenarios=$2; shift 2 ;;
    --scenario=*) scenarios=${1#--scenario=}; shift ;;
    --times) [ $# -ge 2 ] || usage; times=$2; shift 2 ;;
    --times=*) times=${1#--times=}; shift ;;
    --busy-ok) busy_ok=1; shift ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ $# -eq 1 ] || usage
case $runs in
'' | *[!0-9]* | 0*) echo "calibrate.sh: --runs takes a whole number from 1" >&2; usage ;;
esac
case $scenarios in
Productivity) numbers=1 ;;
Creativity) numbers=2 ;;
Responsiveness) numbers=3 ;;
"Productivity Creativity Responsiveness") numbers="1 2 3" ;;
*) echo "calibrate.sh: --scenario takes Productivity, Creativity or Responsiveness" >&2; usage ;;
esac
install=$1
if [ ! -d "$install/Scripts" ] || [ ! -x "$install/bin/sorvane-unseal" ]; then
    echo "calibrate.sh: $install is no assembled install folder (no Scripts/ or bin/sorvane-unseal)" >&2
    usage
fi

# The machine's sources, as the program reads them: below the host folder when one is named.
if [ -n "${BENCHMARK_HOST:-}" ]; then
    proc=$BENCHMARK_HOST/proc
else
    proc=/proc
    # A calibration measures the work at the size that the calibration values stand for.
    unset SV_WORKLOAD_SCALE
fi

# Idle: a 1-minute load average below 1 (on average no task waiting or running) and the
# processors busy less than 10 % of a 2-second sample. A sample without any time passing (a
# simulated machine's fixed counters) tells nothing and is left out.
cpu_times() {
    awk '$1 == "cpu" { busy = $2 + $3 + $4 + $7 + $8 + $9; print busy, busy + $5 + $6; exit }' "$proc/stat"
}
load=$(cut -d ' ' -f 1 "$proc/loadavg" 2>/dev/null || :)
before=$(cpu_times 2>/dev/null || :)
sleep 2
after=$(cpu_times 2>/dev/null || :)
busy=$(echo "$before $after" | awk 'NF == 4 && $4 > $2 { printf "%d", 100 * ($3 - $1) / ($4 - $2); next } { print "-" }')
if [ -z "$load" ] && [ "$busy" = "-" ]; then
    echo "calibrate.sh: WARNING: $proc tells nothing of the machine's load; is it idle?" >&2
fi
why=
warning=
if [ -n "$load" ] && awk -v load="$load" 'BEGIN { exit !(load >= 1.0) }'; then
    why="the 1-minute load average is $load"
fi
if [ "$busy" != "-" ] && [ "$busy" -ge 10 ]; then
    why="${why:+$why; }the processors were $busy % busy"
fi
if [ -n "$why" ]; then
    if [ "$busy_ok" -eq 0 ]; then
        echo "calibrate.sh: the machine is not idle ($why): refusing to calibrate." >&2
        echo "Close what runs, wait for the load to settle and start again (--busy-ok measures anyway)." >&2
        exit 3
    fi
    warning="the machine is not idle ($why): the values will be too high"
    echo "calibrate.sh: WARNING: $warning." >&2
fi

work=$(mktemp -d)  # private (0700): the decrypted workload files live there
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
# Its contents: an install that is a symbolic link must not be decrypted in place.
mkdir "$work/install"
cp -a "$install/." "$work/install"
rm -rf "$work/install/Work"
mkdir "$work/host"

# The runs go through a host folder of their own, so that the measurement log counts and the
# scripts' machine actions are recorded there instead of done.
export BENCHMARK_DIR="$work/install" BENCHMARK_HOST="$work/host" SV_MEASURE_LOG="$work/times"
export SV_RESULT_FILE="$work/result"
unset SV_WORK_DIR
if [ -n "${SV_WORKLOAD_SCALE:-}" ]; then
    warning="${warning:+$warning; }SV_WORKLOAD_SCALE=$SV_WORKLOAD_SCALE: the work is not at full size, so these are no calibration values"
    echo "calibrate.sh: WARNING: $warning." >&2
fi

# shellcheck disable=SC2086  # the scenarios' numbers, one word each
"$BENCHMARK_DIR/bin/sorvane-unseal" "$BENCHMARK_DIR" $numbers

section() {
    if ! /bin/sh "$BENCHMARK_DIR/Scripts/$1/$2.sh"; then
        echo "calibrate.sh: the $2 section of $1 failed; nothing is measured" >&2
        exit 1
    fi
}
for scenario in $scenarios; do
    echo "calibrate.sh: $scenario, $runs run(s)" >&2
    section "$scenario" initialize
    i=0
    while [ "$i" -lt "$runs" ]; do
        section "$scenario" script
        section "$scenario" verify
        i=$((i + 1))
    done
done

# Each operation of the scenarios measured that workloads.sql lists, with its name and present
# calibration value, and the "time <opid> <ms>" lines of the log: its median, range and spread;
# every operation must have been timed once per run.
touch "$SV_MEASURE_LOG"
if [ -n "$times" ]; then
    grep '^time ' "$SV_MEASURE_LOG" > "$times" || :
fi
awk -v runs="$runs" -v q="'" -v numbers=" $numbers " '
    FNR == NR {
        if ($0 ~ /^  \([0-9]+, [0-9]+, [0-9]+, /) {
            split(substr($0, 4), f, ", ")
            if (f[5] ~ q && index(numbers, " " f[2] " ")) {
                gsub(q, "", f[5])
                name[f[1]] = f[5]; now[f[1]] = f[6]
            }
        }
        next
    }
    $1 == "time" { v[$2, ++n[$2]] = $3 }
    END {
        bad = 0
        printf "%-6s %-22s %9s %9s %9s %7s %5s %9s\n", "opid", "operation", "median", "min", "max", "spread", "runs", "now"
        for (op in name) if (!(op in n)) n[op] = 0
        for (op in n) {
            m = n[op]
            for (i = 2; i <= m; i++)  # insertion sort of the few values
                for (j = i; j > 1 && v[op, j - 1] > v[op, j]; j--) { t = v[op, j]; v[op, j] = v[op, j - 1]; v[op, j - 1] = t }
            med = 0; lo = 0; hi = 0
            if (m > 0) {
                med = (m % 2) ? v[op, (m + 1) / 2] : int((v[op, m / 2] + v[op, m / 2 + 1]) / 2 + 0.5)
                lo = v[op, 1]; hi = v[op, m]
            }
            spread = med > 0 ? sprintf("%.0f%%", 100 * (hi - lo) / med) : "-"
            printf "%-6s %-22s %9d %9d %9d %7s %5d %9s\n", op, (op in name) ? name[op] : "?", med, lo, hi, spread, m,
                   (op in now) ? now[op] : "-" | "sort -n"
            if (m != runs) {
                bad = 1
                printf "calibrate.sh: operation %s was timed %d times in %d runs\n", op, m, runs > "/dev/stderr"
            }
        }
        close("sort -n")
        exit bad
    }' "$BENCHMARK_DIR/Config/workloads.sql" "$SV_MEASURE_LOG"
# Said again below the table, where it is read.
if [ -n "$warning" ]; then
    echo "calibrate.sh: WARNING: $warning." >&2
fi
