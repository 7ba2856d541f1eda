#!/bin/sh
# Responsiveness, initialize: makes the documents, the large log file and the project folders.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-desktop prepare
