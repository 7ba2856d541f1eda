#!/bin/sh
# ConnectedStandby.sh SECONDS: the standby period of a long idle pause on a machine that sleeps
# only in s2idle. The machine is put into "freeze" sleep and woken by the real-time clock after
# SECONDS (rtcwake -m freeze -s SECONDS); the runner checks how long that took.
#
# In a host folder (BENCHMARK_HOST set) the machine is never suspended: the request is recorded
# in the host's actions.log ("standby SECONDS") and the script just waits SECONDS.
. "$(dirname -- "$0")/workload.sh"

case ${1:-} in
    '' | *[!0-9]* | ??????????*)
        echo "usage: ConnectedStandby.sh SECONDS (a whole number below 10^9)" >&2
        exit 2
        ;;
esac
seconds=${1#"${1%%[!0]*}"}  # without leading zeros, which sh would read as octal
[ -n "$seconds" ] || exit 0
if [ -n "${BENCHMARK_HOST:-}" ]; then
    record standby "$seconds"
    exec sleep "$seconds"
fi
exec rtcwake -m freeze -s "$seconds"
