#!/bin/sh
# Creativity, initialize: makes the camera pictures and the assets of the title sequence.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-photos prepare
run sv-video prepare
