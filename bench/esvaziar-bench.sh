#!/usr/bin/env bash
# The drain as a whole process against its floors, in one command: "quenarde --esvaziar" on a
# producer-shaped backlog over 1 and 4 pairs, forced writes on, through the embedded engine and
# then through a private server on 127.0.0.1 started here; each against the database's floor and
# against deleting as many script files on the queue folder's file system.
# Usage: bench/esvaziar-bench.sh [ROWS [ROUNDS]]   (defaults 20000 rows, 3 rounds;
#        build/bench/ServicoBench and build/src/quenarde must be built)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUENARDE_BUILD_DIR:-$ROOT/build}"
ROWS="${1:-20000}"
ROUNDS="${2:-3}"
export QUENARDE_TEST_FORCED_WRITES=1
"$BUILD/bench/ServicoBench" esvaziar "$ROWS" "$ROUNDS"
# shellcheck source=scripts/test-server.bash
source "$ROOT/scripts/test-server.bash"
start_test_server bench
"$BUILD/bench/ServicoBench" esvaziar "$ROWS" "$ROUNDS" servidor
