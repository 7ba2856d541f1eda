#!/bin/sh
# Fails when a file uses a name whose header it does not include, itself or through the headers
# it includes: the clang build precompiles the common headers into every file, so such a file
# builds there, and GCC then fails on it. Reads the file list and include folders of a configured
# tree (build-asan unless another is named) and needs clang++ (tools/includecheck tells how).
# Prints each use as "file:line: ..." and exits 1.
set -eu
cd "$(dirname "$0")/.."
exec python3 tools/includecheck/includecheck.py "${1:-build-asan}"
