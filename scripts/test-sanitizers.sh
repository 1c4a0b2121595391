#!/usr/bin/env bash
# The tests under the sanitizers, each in a build folder of its own:
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer: every test
#   build-tsan  ThreadSanitizer: the engine's and the log's tests (labels engine, infra)
#               and the queue scheduler's (DMFilaIntegracaoTest; the window tests are
#               left out: Qt itself is not instrumented)
# Starts a private Firebird server (unless QUENARDE_TEST_FB_HOST and
# QUENARDE_TEST_FB_PASSWORD name one) and stops it at the end. The sanitizer
# options come from the tests' launcher (tests/CMakeLists.txt), so
# `ctest --test-dir build-asan` by hand behaves the same.
# Both builds are Debug (-O0, assertions on): they compile several times
# faster than an optimised sanitizer build, and the tests are short.
# Exit status: non-zero when a build or any test failed.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
ASAN_BUILD="${QUENARDE_ASAN_BUILD_DIR:-$ROOT/build-asan}"
TSAN_BUILD="${QUENARDE_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
JOBS="$(nproc)"

"$ROOT/scripts/install-deps.sh"

# shellcheck source=scripts/test-server.bash
source "$ROOT/scripts/test-server.bash"
start_test_server test-sanitizers

status=0
fail() {
  echo "test-sanitizers: $1" >&2
  status=1
}

# A target that does not build must not hide the results of the others.
echo "test-sanitizers: AddressSanitizer + UndefinedBehaviorSanitizer in $ASAN_BUILD"
cmake -S "$ROOT" -B "$ASAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENARDE_SANITIZE=ON -DQUENARDE_WERROR=ON \
  -DQUENARDE_BENCH=OFF >/dev/null
cmake --build "$ASAN_BUILD" --parallel "$JOBS" -- -k 0 || fail "the ASan build failed"
(cd "$ASAN_BUILD" && ctest --output-on-failure --parallel "$JOBS") || fail "ASan tests failed"

echo "test-sanitizers: ThreadSanitizer in $TSAN_BUILD"
cmake -S "$ROOT" -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENARDE_TSAN=ON -DQUENARDE_WERROR=ON \
  -DQUENARDE_BENCH=OFF >/dev/null
cmake --build "$TSAN_BUILD" --parallel "$JOBS" --target test_engine test_infra test_app -- -k 0 ||
  fail "the TSan build failed"
(cd "$TSAN_BUILD" && ctest --output-on-failure --no-tests=error --parallel "$JOBS" -L 'engine|infra') ||
  fail "TSan tests failed"
(cd "$TSAN_BUILD" && ctest --output-on-failure --no-tests=error --parallel "$JOBS" -R '^DMFilaIntegracaoTest\.') ||
  fail "TSan scheduler tests failed"

exit "$status"
