#!/bin/sh
# Productivity, initialize: makes the report, the sales workbook and the mailbox of the session.
. "$(dirname -- "$0")/../ScriptCommon/workload.sh"
run sv-documents prepare
run sv-spreadsheet prepare
run sv-mail prepare
