#!/usr/bin/env bash
# Builds the programs and starts the logbook from the program folder. Without a
# display it runs on a virtual one, saves a screenshot and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
program=build/program/kestrun
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi
shot="$PWD/build/kestrun-screenshot.png"
KESTRUN_SCREENSHOT="$shot" xvfb-run -a -s "-screen 0 1600x1000x24" "$program"
echo "No display here: the program ran on a virtual display. Screenshot: $shot"
