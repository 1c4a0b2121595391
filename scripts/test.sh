#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a private Firebird
# server on 127.0.0.1 (unless QUENARDE_TEST_FB_HOST and QUENARDE_TEST_FB_PASSWORD
# name one already), runs every test and stops the server it started.
# Extra arguments go to ctest (e.g. scripts/test.sh -L db).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUENARDE_BUILD_DIR:-$ROOT/build}"

"$ROOT/scripts/install-deps.sh"

# A target that does not build must not hide the results of the others: keep
# going, run what was built, and fail at the end.
build_status=0
QUENARDE_BUILD_DIR="$BUILD" QUENARDE_KEEP_GOING=1 "$ROOT/scripts/build.sh" || build_status=$?

# shellcheck source=scripts/test-server.bash
source "$ROOT/scripts/test-server.bash"
start_test_server test

test_status=0
(cd "$BUILD" && ctest --output-on-failure --parallel "$(nproc)" "$@") || test_status=$?

if [ "$build_status" != 0 ]; then
  echo "test: the build failed (status $build_status); see above" >&2
  exit "$build_status"
fi
exit "$test_status"
