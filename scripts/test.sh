#!/bin/sh
# Checks the layering of Source/, installs what is needed, builds everything, runs every test,
# then builds the libraries' tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them again. Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")/.."

# No file includes a header of a higher layer (see the order in the script).
./scripts/check-layers.sh

./scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# GUI tests need an X display; xvfb-run gives every run its own.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSORVANE_SANITIZE=ON
cmake --build build-asan -j "$jobs" --target platform_tests common_tests database_tests harness_tests sysdesc_tests sysconfig_tests \
  pdf_tests chart_tests results_tests controller_tests app_tests hostsim_tests
# The suppressions name only leaks inside system libraries (fontconfig's lifetime caches),
# which the workload programs that tests start would otherwise report at exit. The sanitizer
# pass runs without a display: the run windows' tests skip there and run in the pass above;
# the application's window tests follow on a display of their own.
env -u DISPLAY ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L '^(platform|common|database|harness|sysdesc|sysconfig|pdf|chart|results|controller|hostsim)$'
# The application's window tests cannot skip without a display, so they run under the
# sanitizers on an X display of their own. GTK's accessibility bridge, which keeps what it sets
# up at start-up for the life of the process, is left out (NO_AT_BRIDGE): no test uses it.
xvfb-run -a -s "-screen 0 1920x1080x24" env NO_AT_BRIDGE=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L '^app$'
