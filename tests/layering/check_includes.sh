#!/usr/bin/env bash
# The folders see each other only through the include paths their libraries
# give; a relative include would cross those lines unseen by the build.
#   check_includes.sh SOURCE-DIR
set -euo pipefail
cd "$1"
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\.?/' src tests data bench fuzz || true)
if [[ -n $found ]]; then
    echo "relative includes, which cross the folders' boundaries:" >&2
    echo "$found" >&2
    exit 1
fi
echo "no relative includes"
