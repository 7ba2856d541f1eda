#!/bin/sh
# Creativity: a batch of photos edited and exported, a title sequence rendered and encoded.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-photos run
run sv-video run
