#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a Firebird server on
# 127.0.0.1 (unless one is given), runs every test and stops the server it started.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUENARDE_BUILD_DIR:-$ROOT/build}"

"$ROOT/scripts/install-deps.sh"
QUENARDE_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh" -DQUENARDE_WERROR=ON

state="$(mktemp -d /tmp/quenarde-fbserver.XXXXXX)"
started=0
cleanup() {
  if [ "$started" = 1 ]; then "$ROOT/scripts/firebird-server.sh" stop "$state"; fi
  rm -rf "$state"
}
trap cleanup EXIT

if [ -z "${QUENARDE_TEST_FB_HOST:-}" ]; then
  started=1
  server="$("$ROOT/scripts/firebird-server.sh" start "$state")"
  read -r host password <<<"$server"
  export QUENARDE_TEST_FB_HOST="$host" QUENARDE_TEST_FB_PASSWORD="$password"
fi

cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" "$@"
