#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# --sanitize builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
mode=()
[ "${1:-}" = "--sanitize" ] && mode=(--sanitize)
dir="$("$root/scripts/build.sh" "${mode[@]}" | tail -n 1)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$dir"
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"
