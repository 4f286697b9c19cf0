#!/usr/bin/env bash
# Builds Framlet and runs every test. Installs what is missing first.
#   tools/test.sh             the normal build
#   tools/test.sh --sanitize  the same suite under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
case "${1:-}" in
  "") ;;
  --sanitize) preset=sanitize ;;
  *) echo "usage: tools/test.sh [--sanitize]" >&2; exit 2 ;;
esac

tools/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset "$preset" -j2
