#!/usr/bin/env bash
# Configures and builds Quenarde in ./build (Ninja). The one configuration of that folder:
# scripts/run.sh and scripts/test.sh both build through here with the same flags, so the test
# command after the main job reuses every object instead of building again from scratch.
# Extra arguments go to cmake; QUENARDE_KEEP_GOING=1 builds every target that can be built
# even when one fails; QUENARDE_TARGETS="a b" builds only those targets (and what they need).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUENARDE_BUILD_DIR:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DQUENARDE_WERROR=ON "$@" >/dev/null
targets=()
# shellcheck disable=SC2206
if [ -n "${QUENARDE_TARGETS:-}" ]; then targets=(--target ${QUENARDE_TARGETS}); fi
keep_going=()
if [ "${QUENARDE_KEEP_GOING:-0}" = 1 ]; then keep_going=(-- -k 0); fi
cmake --build "$BUILD" --parallel "$(nproc)" "${targets[@]}" "${keep_going[@]}"
