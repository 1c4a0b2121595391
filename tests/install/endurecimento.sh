#!/usr/bin/env bash
# The distribution's hardening on the built programs, read from the binaries: PIE, stack
# protector, fortified libc calls, RELRO and BIND_NOW by hardening-check (devscripts);
# -fcf-protection by the mark it leaves at the entry of each function (endbr64 at main).
# hardening-check's own control-flow check reads the ELF note, which the linker drops whenever one
# input lacks it, and Debian 12's start files (Scrt1.o, crti.o) lack it: it cannot pass there.
# Options before the programs go to hardening-check (--nofortify where the build cannot fortify:
# -O0, the sanitizers).
# Usage: endurecimento.sh [OPTION...] PROGRAM...
set -euo pipefail
for programa in hardening-check objdump; do
  if ! command -v "$programa" >/dev/null; then
    echo "skipped: $programa missing (scripts/install-deps.sh installs devscripts and binutils)"
    exit 77
  fi
done
opcoes=()
while [ $# -gt 0 ] && [ "${1#--}" != "$1" ]; do
  opcoes+=("$1")
  shift
done
[ $# -gt 0 ] || { echo "usage: endurecimento.sh [OPTION...] PROGRAM..." >&2; exit 2; }
# Prints every check, so a failure shows which protection is missing on which program.
falhou=0
hardening-check --nocfprotection "${opcoes[@]}" "$@" || falhou=1
if [ "$(uname -m)" = x86_64 ]; then
  for programa in "$@"; do
    entrada="$(objdump -d --no-show-raw-insn --disassemble=main "$programa" |
      awk '/<main>:/ { m = 1; next } m && !d { print $2; d = 1 }')"
    if [ "$entrada" = endbr64 ]; then
      echo "$programa: control-flow protection: yes (main starts with endbr64)"
    else
      echo "$programa: control-flow protection: no (main starts with '$entrada')"
      falhou=1
    fi
  done
fi
exit "$falhou"
