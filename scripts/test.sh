#!/bin/sh
# Checks the layering of Source/, installs what is needed, checks that every file includes the
# headers of what it uses, builds the tests once with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test under them: the libraries, the application's
# windows and the whole simulated runs. Prints each stage's time, the total and the slowest
# tests. Exits non-zero on any failure.
#
# The tests' tree is build-asan; build/ stays the plain tree that scripts/run.sh, cost.sh and
# repeat.sh measure with.
set -eu
cd "$(dirname "$0")/.."

start=$(date +%s)
last=$start
stage() {
    now=$(date +%s)
    printf '=== %-22s %5d s   (total %d s)\n' "$1" $((now - last)) $((now - start))
    last=$now
}
trap 'status=$?; now=$(date +%s); printf "=== total %d s, exit status %d\n" $((now - start)) $status' EXIT

# No file includes a header of a higher layer (see the order in the script).
./scripts/check-layers.sh
./scripts/install-deps.sh
stage "layers, packages"

jobs=$(nproc)
# clang compiles the tests in about half the time GCC takes, and its precompiled headers pay.
cmake -S . -B build-asan -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DSORVANE_SANITIZE=ON >/dev/null
# Every file includes what it uses (the tree's precompiled headers would hide a missing include,
# which GCC then fails on); before the build, so such a file fails in seconds.
./scripts/check-includes.sh build-asan
stage "configure, includes"
cmake --build build-asan -j "$jobs" --target all_tests
stage "build"

# The tests' folders (a fresh install copy and a simulated machine for each test) live in
# memory where the machine offers it: the tests' databases commit with a flush to disk each
# time, and on a busy disk those flushes, not the tests, took most of the time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR=$(mktemp -d /dev/shm/sorvane-tests-XXXXXX)
    export TMPDIR
    trap 'status=$?; rm -rf "$TMPDIR"; now=$(date +%s); printf "=== total %d s, exit status %d\n" $((now - start)) $status' EXIT
fi

# Every computing test takes one of as many "cpus" as the machine has; the whole simulated
# runs, which mostly wait, run beside them in the extra jobs, each taking one of half as many
# "runs" (see cmake/Sorvane.cmake).
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}], "runs": [{"id": "0", "slots": %d}]}]}\n' \
  "$jobs" $(((jobs + 1) / 2)) > build-asan/cpus.json
# The suppressions name only leaks inside system libraries (fontconfig's and cairo's lifetime
# caches). GTK's accessibility bridge, which keeps what it sets up at start-up for the life of
# the process, is left out (NO_AT_BRIDGE): no test uses it. The window tests start an X server
# each; the rest share the one xvfb-run gives.
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" env NO_AT_BRIDGE=1 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j $((jobs + 10)) --resource-spec-file "$PWD/build-asan/cpus.json" || status=$?
stage "tests"

echo "Slowest tests (seconds):"
# Each line of the cost file is the test's name (which may hold blanks), its runs and its time.
awk '$1 == "---" { exit } NF >= 3 { name = $1; for (i = 2; i <= NF - 2; ++i) name = name " " $i; printf "  %7.1f  %s\n", $NF, name }' \
  build-asan/Testing/Temporary/CTestCostData.txt 2>/dev/null | sort -g -r | head -20
exit "$status"
