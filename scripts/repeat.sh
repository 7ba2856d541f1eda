#!/bin/bash
# How repeatable the workloads' timings are: runs a scenario (or each) twice at full size through
# tools/workloads/calibrate.sh and prints each operation's spread between the two runs,
# |first - second| / mean. A shared machine adds noise that is no property of the workloads, so
# the pair is run several times (--pairs) and each operation's smallest spread is shown beside
# the others: an operation that never came close on any pair is unsteady itself. The work runs
# pinned to one processor (the least busy one over a two-second sample, or --cpu N; --cpu none
# leaves it to the scheduler), and the load average is printed before and after each pair.
#
#   scripts/repeat.sh [--build DIR] [--scenario NAME|all] [--pairs K] [--cpu N|auto|none] [--keep DIR]
#
# --keep DIR keeps each run's timings there (times.<pair>.<scenario>, "time <opid> <ms>" lines).
#
# Build first: cmake --build build --target install_folder
set -euo pipefail
export LC_ALL=C
here="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
    echo "usage: repeat.sh [--build DIR] [--scenario Productivity|Creativity|Responsiveness|all] [--pairs K] [--cpu N|auto|none] [--keep DIR]" >&2
    exit 2
}

build=build
scenario=all
pairs=3
cpu=auto
keep=
while [ $# -gt 0 ]; do
    case $1 in
    --build) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
    --scenario) [ $# -ge 2 ] || usage; scenario=$2; shift 2 ;;
    --pairs) [ $# -ge 2 ] || usage; pairs=$2; shift 2 ;;
    --cpu) [ $# -ge 2 ] || usage; cpu=$2; shift 2 ;;
    --keep) [ $# -ge 2 ] || usage; keep=$2; shift 2 ;;
    *) usage ;;
    esac
done
case $pairs in '' | *[!0-9]* | 0*) echo "repeat.sh: --pairs takes a whole number from 1" >&2; usage ;; esac
case $scenario in
all) scenarios="Productivity Creativity Responsiveness" ;;
Productivity | Creativity | Responsiveness) scenarios=$scenario ;;
*) usage ;;
esac
install=$build/install
if [ ! -x "$install/bin/sorvane-unseal" ]; then
    echo "repeat.sh: no assembled install in $install (cmake --build $build --target install_folder)" >&2
    exit 2
fi

# The processor that did least over two seconds: the others' work stays off it as far as the
# scheduler lets it, and ours does not wander between caches.
if [ "$cpu" = auto ]; then
    sample() { awk '$1 ~ /^cpu[0-9]+$/ { print substr($1, 4), $2 + $3 + $4 + $7 + $8 + $9 }' /proc/stat; }
    first=$(sample)
    sleep 2
    cpu=$( (echo "$first"; sample) | awk '{ if ($1 in b) { d = $2 - b[$1]; if (best == "" || d < low) { best = $1; low = d } } else b[$1] = $2 }
                                         END { print best }')
fi
pin=()
case $cpu in
none) ;;
'' | *[!0-9]*) usage ;;
*) pin=(taskset -c "$cpu") ;;
esac

work=$(mktemp -d)
touch "$work/warnings"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

load() { cut -d ' ' -f 1-3 /proc/loadavg; }
echo "repeat.sh: $(date -u +%Y-%m-%dT%H:%M:%SZ), $(nproc) processors ($(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo))," \
     "work on processor ${cpu}, $pairs pair(s) of runs of: $scenarios"
for ((p = 1; p <= pairs; p++)); do
    for s in $scenarios; do
        before=$(load)
        "${pin[@]}" /bin/sh "$here/tools/workloads/calibrate.sh" --runs 2 --busy-ok --scenario "$s" \
            --times "$work/times.$p.$s" "$install" > "$work/table.$p.$s" 2> "$work/errors" ||
            { cat "$work/errors" >&2; exit 1; }
        # The load lines say how busy the machine was; other warnings (work not at full size) count.
        grep WARNING "$work/errors" | grep -v 'the machine is not idle' >> "$work/warnings" || :
        echo "pair $p, $s: load average $before before, $(load) after"
    done
done

# The table: per operation its spread in each pair, the smallest, and the two timings (ms) of the
# pair that gave it; "*" marks an operation above 2 % even there.
cat "$work"/table.* | awk '$1 ~ /^[0-9]+$/ { print "name", $1, $2, $8 }' > "$work/names"
for ((p = 1; p <= pairs; p++)); do
    cat "$work"/times."$p".* | awk -v p="$p" '{ print "time", p, $2, $3 }'
done > "$work/pairs"
awk -v pairs="$pairs" '
    $1 == "name" { name[$2] = $3; now[$2] = $4; next }
    { k = $2 SUBSEP $3; if (k in a) b[k] = $4; else a[k] = $4 }
    END {
        printf "%-6s %-22s", "opid", "operation"
        for (p = 1; p <= pairs; p++) printf " %7s", "pair " p
        printf " %7s %8s %8s %6s\n", "least", "first", "second", "now"
        for (op in name) {
            line = sprintf("%-6s %-22s", op, name[op])
            least = -1
            for (p = 1; p <= pairs; p++) {
                k = p SUBSEP op
                if (!(k in b) || a[k] + b[k] <= 0) { line = line sprintf(" %7s", "-"); continue }
                d = a[k] > b[k] ? a[k] - b[k] : b[k] - a[k]
                s = 200 * d / (a[k] + b[k])
                line = line sprintf(" %6.1f%%", s)
                if (least < 0 || s < least) { least = s; fa = a[k]; fb = b[k] }
            }
            if (least < 0)
                line = line sprintf(" %7s %8s %8s", "-", "-", "-")
            else
                line = line sprintf(" %6.1f%%%s %8d %8d", least, least > 2 ? "*" : " ", fa, fb)
            print line sprintf(" %6s", now[op]) | "sort -n"
        }
        close("sort -n")
    }' "$work/names" "$work/pairs"
echo "spread = |first - second| / mean of the two runs; * = above 2 % in every pair"
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$work"/times.* "$keep"/
fi
# calibrate.sh's other warnings, once each, below the table.
if [ -s "$work/warnings" ]; then
    sort -u "$work/warnings" | sed 's/^calibrate.sh: /repeat.sh: /' >&2
fi
