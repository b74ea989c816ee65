#!/usr/bin/env bash
# The reliability suite's long runs. CI runs each test of tests/reliability
# in a short round with the rest of the suite; this runs one for as long as
# asked and prints its figures.
#
#   scripts/reliability.sh kill   [MINUTES] [SEED]  SIGKILL trials of the real program (build/)
#   scripts/reliability.sh monkey [MINUTES] [SEED]  the seeded monkey on the sanitizer build (build-sanitize/)
#   scripts/reliability.sh fuzz   [MINUTES] [SEED]  the data and remote-configuration fuzzer, sanitizer build
#
# MINUTES defaults to 25. The builds are made when missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
what="${1:-}"
minutes="${2:-25}"
seed="${3:-}"
case "$what" in
  kill) dir="$root/build"; filter='Reliability.KilledAtAnyMoment*'; build=() ;;
  monkey) dir="$root/build-sanitize"; filter='Reliability.ASeededMonkey*'; build=(--sanitize) ;;
  fuzz) dir="$root/build-sanitize"; filter='Reliability.MutatedDataFiles*'; build=(--sanitize) ;;
  *) echo "usage: $0 kill|monkey|fuzz [MINUTES] [SEED]" >&2; exit 2 ;;
esac
if [ ! -x "$dir/tests/dealership_tests" ] || [ ! -x "$dir/app/dealership" ]; then
  "$root/scripts/build.sh" "${build[@]}" >/dev/null
fi
export DEALERSHIP_SOAK_MINUTES="$minutes"
[ -n "$seed" ] && export DEALERSHIP_SOAK_SEED="$seed"
# A sanitizer finding stops the run with its report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The run plays copies of the binaries, so rebuilding meanwhile cannot pull
# them from under it.
copy="$(mktemp -d /tmp/dealership-soak-XXXXXX)"
trap 'rm -rf "$copy"' EXIT
cp "$dir/app/dealership" "$dir/tests/dealership_tests" "$copy/"
export DEALERSHIP_PROGRAM="$copy/dealership"
"$copy/dealership_tests" --gtest_filter="$filter" --gtest_color=no
