#!/bin/sh
# Keeps the desktop from dimming an idle screen during the screen-on part of an idle pause, so
# that the display stays at the brightness the run set. EnableDimming.sh undoes it.
#
# On the real machine this is GNOME's "idle-dim" setting, switched with gsettings where the
# session offers it (its value before is kept in Work/idle-dim.saved); elsewhere nothing dims
# an idle X screen and nothing is done. In a host folder the request is only recorded. It
# always ends with status 0: a desktop without the setting is no failure of the run.
. "$(dirname -- "$0")/workload.sh"

if [ -n "${BENCHMARK_HOST:-}" ]; then
    record dimming off
    exit 0
fi
schema=org.gnome.settings-daemon.plugins.power
if command -v gsettings > /dev/null 2>&1 && before=$(gsettings get "$schema" idle-dim 2> /dev/null); then
    mkdir -p "$BENCHMARK_DIR/Work" && printf '%s\n' "$before" > "$BENCHMARK_DIR/Work/idle-dim.saved"
    gsettings set "$schema" idle-dim false 2> /dev/null || true
fi
exit 0
