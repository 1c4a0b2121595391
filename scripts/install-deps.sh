#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quenarde need.
# Idempotent: only packages that are missing are installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  firebird-dev libfbclient2 firebird3.0-server firebird3.0-utils
  qt6-base-dev libgl-dev
  nlohmann-json3-dev libpcre2-dev
  libsystemd-dev libcurl4-openssl-dev libarchive-dev libcups2-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-utils xauth
  lintian
  # hardening-check: the hardening flags read back from the built programs
  devscripts
  # the manual pages' checker
  mandoc
  fonts-dejavu-core fonts-liberation
  # the tests under a real systemd: a Debian tree booted in a container
  mmdebstrap systemd-container
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: nothing to install"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
