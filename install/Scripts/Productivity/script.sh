#!/bin/sh
# Productivity: a working session with a report, a spreadsheet and the mail.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-documents run
run sv-spreadsheet run
run sv-mail run
