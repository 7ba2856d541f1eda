#!/bin/sh
# Productivity, verify: the exported report, the saved sheet and the mail archive are right.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-documents verify
run sv-spreadsheet verify
run sv-mail verify
