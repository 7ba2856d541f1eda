#!/bin/sh
# Gives the desktop back the dimming of an idle screen that DisableDimming.sh switched off: the
# saved "idle-dim" value goes back through gsettings and the saved copy is removed. In a host
# folder the request is only recorded. Always ends with status 0.
. "$(dirname -- "$0")/workload.sh"

if [ -n "${BENCHMARK_HOST:-}" ]; then
    record dimming on
    exit 0
fi
saved="$BENCHMARK_DIR/Work/idle-dim.saved"
if [ -f "$saved" ] && command -v gsettings > /dev/null 2>&1; then
    case $(cat "$saved") in
        true | false) gsettings set org.gnome.settings-daemon.plugins.power idle-dim "$(cat "$saved")" 2> /dev/null || true ;;
    esac
    rm -f "$saved"
fi
exit 0
