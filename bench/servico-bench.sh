#!/usr/bin/env bash
# The program as a store runs it, against the floor, in one command: "quenarde --esvaziar" as a
# whole process on a producer-shaped backlog (forced writes on and off, embedded, then through a
# private server on 127.0.0.1 started here), the idle service's cost on a queue table of FINISHED
# rows, and the service's resident memory over a backlog and then steady producers (through that
# server: the embedded engine serves one process).
# Usage: bench/servico-bench.sh [ROWS [ROUNDS [FINISHED [SECONDS]]]]
#        (defaults 20000 rows, 3 rounds, 1000000 finished rows, 3600 s of memory samples;
#         build/bench/ServicoBench and build/src/quenarde must be built)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUENARDE_BUILD_DIR:-$ROOT/build}"
ROWS="${1:-20000}"
ROUNDS="${2:-3}"
FINISHED="${3:-1000000}"
SECONDS_MEM="${4:-3600}"
"$BUILD/bench/ServicoBench" esvaziar "$ROWS" "$ROUNDS"
QUENARDE_TEST_FORCED_WRITES=0 "$BUILD/bench/ServicoBench" esvaziar "$ROWS" "$ROUNDS"
"$BUILD/bench/ServicoBench" ocioso "$FINISHED" 60
# shellcheck source=scripts/test-server.bash
source "$ROOT/scripts/test-server.bash"
start_test_server bench
"$BUILD/bench/ServicoBench" esvaziar "$ROWS" "$ROUNDS" servidor
QUENARDE_TEST_FORCED_WRITES=0 "$BUILD/bench/ServicoBench" esvaziar "$ROWS" "$ROUNDS" servidor
"$BUILD/bench/ServicoBench" memoria 100000 "$SECONDS_MEM" servidor 10
