#!/bin/sh
# The idle maintenance before a measured run. What a desktop would postpone into idle time and
# then do in the middle of a measurement is, here, writing its dirty pages back to disk: sync
# does that now. Nothing is dropped from any cache and nothing else changes, so the stand-in is
# harmless to run at any time. In a host folder the request is only recorded.
. "$(dirname -- "$0")/workload.sh"

if [ -n "${BENCHMARK_HOST:-}" ]; then
    record idletasks
    exit 0
fi
sync
