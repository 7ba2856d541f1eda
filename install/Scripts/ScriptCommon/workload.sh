# Sourced by the workload scripts. Finds the install, reports script errors and runs the
# workload programs the way the runner expects (see tools/workloads/shared/Report.h):
# a failure leaves its error number in $SV_RESULT_FILE and ends the script with status 1.
set -u

here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
# The runner sets BENCHMARK_DIR; by hand, the install is two folders above a scenario's scripts.
if [ -z "${BENCHMARK_DIR:-}" ]; then
    BENCHMARK_DIR=$(CDPATH='' cd -- "$here/../.." && pwd)
fi
export BENCHMARK_DIR

# fail NUMBER MESSAGE: reports a script error and ends the script.
fail() {
    if [ -n "${SV_RESULT_FILE:-}" ]; then
        printf '%s\n' "$1" > "$SV_RESULT_FILE"
    fi
    # SV_MEASURE_LOG is a test switch: obeyed only in a host folder, as the programs obey it.
    if [ -n "${SV_MEASURE_LOG:-}" ] && [ -n "${BENCHMARK_HOST:-}" ]; then
        printf 'error %s %s\n' "$1" "$2" >> "$SV_MEASURE_LOG"
    elif [ -x "$BENCHMARK_DIR/bin/sorvane-measure" ]; then
        "$BENCHMARK_DIR/bin/sorvane-measure" error "$1" "$2"
    fi
    printf '%s: %s (error %s)\n' "$(basename -- "$0")" "$2" "$1" >&2
    exit 1
}

# run PROGRAM SECTION: runs a workload program of this folder. A program that fails has
# reported its error itself; one killed by a signal could not, so that is reported here.
run() {
    [ -x "$here/$1" ] || fail 3000 "the workload program $1 is missing"
    status=0
    "$here/$1" "$2" || status=$?
    if [ "$status" -gt 128 ]; then
        fail 4000 "the workload program $1 was ended by signal $((status - 128))"
    fi
    [ "$status" -eq 0 ] || exit "$status"
}

# record ACTION [ARGUMENT...]: notes a machine action in the host folder's record, in the form
# of the program's own recorded actions: UTC time, action and arguments, separated by tabs.
record() {
    line=$(date -u +%Y-%m-%dT%H:%M:%S.%3NZ)
    for word in "$@"; do
        line="$line	$word"
    done
    printf '%s\n' "$line" >> "$BENCHMARK_HOST/actions.log"
}
