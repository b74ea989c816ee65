#!/bin/sh
# Runs a command inside a fresh virtual X display (1280x720, 24-bit). Where
# Xvfb is missing or cannot start, says so and exits 77, which CTest reports
# as skipped.
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: xvfb-run/Xvfb not found (install xvfb and xauth) - the window tests need a display" >&2
  exit 77
fi
screen='-screen 0 1280x720x24'
if ! xvfb-run -a -s "$screen" true >/dev/null 2>&1; then
  echo "SKIP: Xvfb is installed but cannot start here - the window tests need a display" >&2
  exit 77
fi
exec xvfb-run -a -s "$screen" "$@"
