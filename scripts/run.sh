#!/bin/sh
# Runs a whole benchmark on a simulated notebook: installs what is needed, builds the install
# folder and the host simulator, and runs the simulator over the install, under a virtual X
# display when there is none. Everything the run touches lies in a new host folder in $TMPDIR
# (or /tmp), whose path the simulator prints first. The terminal shows the run's progress: each
# script, each window that waits for its countdown with what it says (a retry window: the failure
# it retries), and what the program tells on its standard error, which the simulator otherwise
# keeps in the host folder's logs/start-N.log. Options go to the simulator; see
# `build/tools/hostsim/sorvane-hostsim --help`.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_SANITIZE=OFF
cmake --build build -j "$(nproc)" --target install_folder sorvane-hostsim

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" build/tools/hostsim/sorvane-hostsim "$@"
fi
exec build/tools/hostsim/sorvane-hostsim "$@"
