#!/bin/bash
# What the program itself costs while it waits and while a run goes (tools/costbench), on a
# virtual X display when there is none. Options go to the benchmark, e.g.
#   scripts/cost.sh --build build --idle 60 --run 30
# Build first: cmake --build build --target install_folder report_benchmark
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$here/tools/costbench/costbench.py" "$@"
fi
exec python3 "$here/tools/costbench/costbench.py" "$@"
