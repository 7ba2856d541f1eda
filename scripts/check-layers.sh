#!/bin/sh
# Fails when a file under Source/ includes a header of a higher layer, so that the layering
# holds by more than discipline. A file may include headers of its own folder and of the
# folders listed before it; tools/ and tests/ may include anything. A new Source folder must
# be given its place here. Prints each offending include as "file:line: ..." and exits 1.
set -eu
cd "$(dirname "$0")/.."

# The layers from the bottom up, one a line. The system description and configuration sit
# below the harness, whose actions run them; the PDF writer and the charts sit above the
# database and below the results reports that use them.
layers='
platform
common
database
pdf
chart
sysdesc
sysconfig
harness
results
controller
app
'

failed=0
for folder in Source/*/; do
  name=$(basename "$folder")
  if ! printf '%s\n' "$layers" | grep -qx "$name"; then
    echo "Source/$name: the folder has no place in scripts/check-layers.sh"
    failed=1
  fi
done

find Source -mindepth 2 -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) |
  LC_ALL=C sort |
  xargs awk -v order="$layers" '
    BEGIN {
      n = split(order, names, "\n")
      for (i = 1; i <= n; ++i)
        if (names[i] != "")
          rank[names[i]] = ++ranks
      failed = 0
    }
    FNR == 1 {
      split(FILENAME, parts, "/")
      own = parts[2]
    }
    /^[ \t]*#[ \t]*include[ \t]*[<"][A-Za-z0-9_]+\// {
      target = $0
      sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", target)
      sub(/\/.*/, "", target)
      if ((own in rank) && (target in rank) && rank[target] > rank[own]) {
        line = $0
        sub(/^[ \t]+/, "", line)
        printf "%s:%d: %s is above %s: %s\n", FILENAME, FNR, target, own, line
        failed = 1
      }
    }
    END { exit failed }
  ' || failed=1
exit "$failed"
