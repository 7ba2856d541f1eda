#!/bin/sh
# Creativity, verify: every export decodes at its size, the stream holds every frame.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-photos verify
run sv-video verify
