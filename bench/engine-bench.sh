#!/usr/bin/env bash
# Engine against floor, side by side in one run: through the embedded engine (forced writes on, as
# a store's database has them, then off), then through a private Firebird server on 127.0.0.1
# started here (as the test script does) and stopped after.
# Usage: bench/engine-bench.sh [ROWS]   (build/bench/EngineBench must be built)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUENARDE_BUILD_DIR:-$ROOT/build}"
ROWS="${1:-5000}"
"$BUILD/bench/EngineBench" "$ROWS"
QUENARDE_TEST_FORCED_WRITES=0 "$BUILD/bench/EngineBench" "$ROWS"
# shellcheck source=scripts/test-server.bash
source "$ROOT/scripts/test-server.bash"
start_test_server bench
"$BUILD/bench/EngineBench" "$ROWS" servidor
