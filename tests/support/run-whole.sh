#!/bin/sh
# Runs one test program as CTest runs every test: its exit status passes through, and a program
# that ends with status 0 before its tests have run to their end fails. Such an end is what the
# simulated machine's reboot and power-off do (they end their process with status 0, as the
# machine going down ends the program), and an exit() anywhere would do the same: without this
# a test that never reached its checks would count as passed.
#
# The program's main() (tests/support/TestMain.cpp) removes the file named by
# SV_TEST_UNFINISHED only after its last test has ended and its clean-up has run; meanwhile it
# writes the running test's name into it. The file is made here, before the program starts, so
# an end at any moment before that removal is seen, whatever caused it.
set -u
unfinished=$(mktemp "${TMPDIR:-/tmp}/unfinished-XXXXXX") || exit 1

# The test runs in the background so that a signal (a test time-out) reaches the trap at once.
SV_TEST_UNFINISHED="$unfinished" "$@" &
test=$!
trap 'kill "$test" 2>/dev/null; rm -f "$unfinished"; exit 143' TERM INT HUP
wait "$test"
rc=$?
if [ "$rc" -eq 0 ] && [ -e "$unfinished" ]; then
    running=$(cat "$unfinished")
    echo "run-whole.sh: $1 ended with status 0 before its tests had run to their end${running:+, in $running}:" \
        "an end such as a simulated reboot's ended the test program, and the test fails" >&2
    rc=1
fi
rm -f "$unfinished"
exit "$rc"
