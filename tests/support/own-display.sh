#!/bin/sh
# Runs one window test on an X server of its own, so that window tests run side by side: each
# shows its windows and reads its screenshots back from a screen no other test draws on.
# Listing the tests (at build time) needs no display.
set -u
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac

dir=$(mktemp -d "${TMPDIR:-/tmp}/own-display-XXXXXX") || exit 1
mkfifo "$dir/number"
# Xvfb picks a free display number and writes it to -displayfd once it takes connections;
# the read below waits for that (or for the end of the pipe when Xvfb fails to start).
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/number" 2>"$dir/xvfb.log" &
xvfb=$!
# The X server may miss a TERM that comes just before it goes to sleep in its main loop (a
# test's run was seen waiting for it for minutes): it is killed outright if it is still there
# after a few seconds. The watcher holds none of the test's output streams, so it never keeps
# the test's reader waiting.
stop() {
    kill "$xvfb" 2>/dev/null
    (sleep 5; kill -KILL "$xvfb" 2>/dev/null) </dev/null >/dev/null 2>&1 &
    killer=$!
    wait "$xvfb" 2>/dev/null
    kill "$killer" 2>/dev/null
    rm -rf "$dir"
}
trap 'stop; exit 143' TERM INT HUP
read -r number < "$dir/number"
if [ -z "${number:-}" ]; then
    cat "$dir/xvfb.log" >&2
    echo "own-display.sh: Xvfb did not start" >&2
    stop
    exit 1
fi

# The test runs in the background so that a signal (a test time-out) reaches the trap at once;
# it runs through run-whole.sh, as the tests without windows do (an end before its tests have
# run to their end fails it).
DISPLAY=":$number" "$(dirname "$0")/run-whole.sh" "$@" &
test=$!
trap 'kill "$test" 2>/dev/null; stop; exit 143' TERM INT HUP
wait "$test"
rc=$?
stop
exit "$rc"
