#!/bin/sh
# Responsiveness, verify: the saved errors, the browsed tree and the applications' sessions.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-desktop verify
