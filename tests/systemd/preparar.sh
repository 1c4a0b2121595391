#!/usr/bin/env bash
# Makes what the tests under a real systemd use: the programs' Debian package of this build
# (cpack) in PREPARADO, and a Debian tree holding what it needs (conteiner.bash; built once per
# package list, then taken from the cache), named in PREPARADO/arvore.
# Usage: preparar.sh BUILD CPACK PREPARADO
# Needs root (exits 77 otherwise, which ctest reports as skipped).
set -euo pipefail
AQUI="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/systemd/conteiner.bash
source "$AQUI/conteiner.bash"

if [ "$(id -u)" != 0 ]; then
  echo "skipped: building and booting a container needs root"
  exit 77
fi
BUILD="$1"
CPACK="$2"
PREPARADO="$3"
for programa in mmdebstrap systemd-nspawn nsenter dpkg-deb; do
  command -v "$programa" >/dev/null || conteiner_falha "$programa missing (scripts/install-deps.sh installs it)"
done

rm -rf "$PREPARADO"
mkdir -p "$PREPARADO"
(cd "$PREPARADO" && "$CPACK" -G DEB --config "$BUILD/CPackConfig.cmake" -B "$PREPARADO" \
  -D CPACK_COMPONENTS_ALL=programas) >"$PREPARADO/cpack.log" 2>&1 ||
  { cat "$PREPARADO/cpack.log" >&2; conteiner_falha "cpack failed"; }
rm -rf "$PREPARADO/_CPack_Packages"
DEB="$(ls "$PREPARADO"/quenarde_*.deb)"
echo "preparar: $(basename "$DEB"): $(dpkg-deb -f "$DEB" Depends)"
arvore_em_cache "$DEB" >"$PREPARADO/arvore"
echo "preparar: tree $(cat "$PREPARADO/arvore")"
