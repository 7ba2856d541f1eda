#!/bin/sh
# Responsiveness: applications started and closed, a large file opened, searched and saved,
# a folder tree browsed, with a user's pauses between.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-desktop run
