# Sourced by the tests that run the installed package under a real systemd: a Debian tree made
# by mmdebstrap from this machine's apt sources, kept as a tarball in a cache folder (one per
# package list), extracted afresh for each run and booted with systemd-nspawn. Works where the
# host's PID 1 is not systemd (--register=no --keep-unit); commands run inside through nsenter.
# The container has a network of its own (only lo): a Firebird server inside listens on its
# own 3050 and nothing reaches the host's.
#
#   arvore_em_cache DEB...      prints the tarball of a tree holding what the packages need
#                               (built when missing; QUENARDE_CACHE_DIR, /var/cache/quenarde-testes)
#   conteiner_inicia TARBALL    extracts and boots it; stopped and removed when the shell exits
#   dentro CMD...               runs CMD inside as root (clean environment)
#   copia_para_dentro ARQ DEST  copies a host file into the tree

CONTEINER_CACHE="${QUENARDE_CACHE_DIR:-/var/cache/quenarde-testes}"
# What every tree holds besides what the packages under test need: the service manager, a
# Firebird server with its tools (isql-fb), the account tools an administrator uses.
CONTEINER_BASE=(systemd systemd-sysv dbus firebird3.0-server firebird3.0-utils passwd adduser procps)

conteiner_falha() {
  echo "conteiner: $*" >&2
  exit 1
}

# The names a package needs installed (Pre-Depends, Depends, Recommends; the first of each
# choice, without versions).
_dependencias_do_pacote() {
  local deb="$1" campo
  for campo in Pre-Depends Depends Recommends; do
    dpkg-deb -f "$deb" "$campo" | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*//' -e 's/:any//' \
      -e 's/[[:space:]]//g' | grep -v '^$' || true
  done
}

# The apt sources of this machine (one-line and deb822 files) that name a source, as mmdebstrap
# takes them (a file of comments only would stop it).
_fontes_apt() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && grep -Eq '^[[:space:]]*deb[[:space:]]' "$f" && echo "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -Eqi '^types:.*\<deb\>' "$f" && echo "$f"
  done
  return 0
}

# How a tree is made, besides its packages and sources. The host's downloaded packages seed
# mmdebstrap's cache (hard links; apt takes those whose checksums match its lists). The tree gets
# the /etc/hosts of an installed Debian.
CONTEINER_RECEITA=(
  --variant=apt --format=tar --skip=essential/unlink
  --setup-hook='mkdir -p "$1/var/cache/apt/archives" && find /var/cache/apt/archives -maxdepth 1 -name "*.deb" -exec cp -l -t "$1/var/cache/apt/archives/" {} + 2>/dev/null || true'
  --customize-hook='printf "127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n" >"$1/etc/hosts"'
)

# The packages of a tree for the given packages to install.
_pacotes_da_arvore() {
  (printf '%s\n' "${CONTEINER_BASE[@]}"; for d in "$@"; do _dependencias_do_pacote "$d"; done) | sort -u
}

# Another list, other sources, other versions of them on this machine (the programs were built
# against these) or another recipe make another tree.
_chave_da_arvore() {
  local pacotes="$1"
  shift
  {
    echo "$pacotes"
    cat "$@"
    # shellcheck disable=SC2086
    dpkg-query -W $pacotes 2>/dev/null || true
    printf '%s\n' "${CONTEINER_RECEITA[@]}"
  } | sha256sum | cut -c1-16
}

# Runs "$@" with stdin, stdout and stderr only. mmdebstrap hands apt a pipe as "cat >&N" for
# /bin/sh, and dash takes one digit there: descriptors inherited from ctest, flock and the like
# push N past 9 and apt's download fails with "Bad fd number".
_sem_descritores_herdados() {
  (
    local fd
    for fd in /proc/"$BASHPID"/fd/*; do
      fd="${fd##*/}"
      if [ "$fd" -gt 2 ]; then eval "exec $fd>&-"; fi
    done
    exec "$@"
  )
}

arvore_em_cache() {
  local pacotes fontes tarball
  pacotes="$(_pacotes_da_arvore "$@")"
  mapfile -t fontes < <(_fontes_apt)
  [ ${#fontes[@]} -gt 0 ] || conteiner_falha "no apt sources on this machine"
  tarball="$CONTEINER_CACHE/arvore-$(_chave_da_arvore "$pacotes" "${fontes[@]}").tar"
  mkdir -p "$CONTEINER_CACHE"
  (
    flock 9
    if [ ! -s "$tarball" ]; then
      echo "conteiner: building the Debian tree $tarball (once per package list)" >&2
      local inicio=$SECONDS
      # shellcheck disable=SC2086
      _sem_descritores_herdados mmdebstrap --quiet "${CONTEINER_RECEITA[@]}" \
        --include="$(echo $pacotes | tr ' ' ',')" bookworm "$tarball.tmp" "${fontes[@]}" >&2 || { rm -f "$tarball.tmp"; exit 1; }
      mv "$tarball.tmp" "$tarball"
      echo "conteiner: tree built in $((SECONDS - inicio)) s" >&2
      # Trees of other package lists not used for two weeks.
      find "$CONTEINER_CACHE" -maxdepth 1 -name 'arvore-*.tar' -mtime +14 -delete
    fi
    touch "$tarball"
  ) 9>"$CONTEINER_CACHE/.trava" || conteiner_falha "mmdebstrap failed"
  echo "$tarball"
}

# A child that has exited stays a zombie until waited for, and kill -0 still reaches it.
_vivo() {
  local estado
  estado="$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" && [ -n "$estado" ] && [ "$estado" != Z ]
}

CONTEINER_DIR=""
CONTEINER_NSPAWN=""
CONTEINER_PID1=""

# Folders of runs killed before their clean-up (ctest's timeout kills the whole process tree,
# container included): no process holds their lock any more.
_remove_pastas_abandonadas() {
  local d
  for d in "${TMPDIR:-/tmp}"/quenarde-systemd.*; do
    [ -f "$d/em-uso" ] && flock --nonblock "$d/em-uso" true && rm -rf "$d"
  done
  return 0
}

# The tree lives in a tmpfs of a mount namespace of its own, where nspawn runs: nothing of it is
# mounted on the host, and it goes away with the last process of the container however the run
# ends (removing the tree from disk took longer than the walk itself).
conteiner_inicia() {
  local tarball="$1"
  _remove_pastas_abandonadas
  CONTEINER_DIR="$(mktemp -d "${TMPDIR:-/tmp}/quenarde-systemd.XXXXXX")"
  trap conteiner_encerra EXIT
  trap 'exit 130' INT TERM
  exec {CONTEINER_TRAVA}>"$CONTEINER_DIR/em-uso"
  flock "$CONTEINER_TRAVA"
  mkdir "$CONTEINER_DIR/raiz"
  # Should this shell die without its clean-up, nspawn still powers the container off.
  unshare --mount --propagation private -- setpriv --pdeathsig TERM sh -c '
    mount -t tmpfs -o mode=0755 quenarde-systemd "$1" && tar -C "$1" -xpf "$2" || exit 1
    exec systemd-nspawn --quiet --boot --register=no --keep-unit --private-network \
      --link-journal=no --console=passive --machine="$3" --directory="$1"
  ' sh "$CONTEINER_DIR/raiz" "$tarball" "quenarde-teste-$$" >"$CONTEINER_DIR/nspawn.log" 2>&1 &
  CONTEINER_NSPAWN=$!
  local limite=$((SECONDS + 180))
  while _vivo "$CONTEINER_NSPAWN" && [ "$SECONDS" -lt "$limite" ]; do
    # nspawn's child becomes the container's systemd once it has set the namespaces up.
    CONTEINER_PID1="$(awk '{print $1}' "/proc/$CONTEINER_NSPAWN/task/$CONTEINER_NSPAWN/children" 2>/dev/null || true)"
    [ -n "$CONTEINER_PID1" ] && [ "$(cat "/proc/$CONTEINER_PID1/comm" 2>/dev/null)" = systemd ] && break
    CONTEINER_PID1=""
    sleep 0.1
  done
  [ -n "$CONTEINER_PID1" ] || { cat "$CONTEINER_DIR/nspawn.log" >&2; conteiner_falha "the container did not start"; }
  # systemctl answers once the manager's private socket exists.
  local _
  for _ in $(seq 1 300); do
    dentro test -S /run/systemd/private && break
    sleep 0.1
  done
  local estado
  estado="$(dentro timeout 120 systemctl is-system-running --wait 2>&1 || true)"
  if [ "$estado" != running ]; then
    dentro systemctl --failed --no-pager >&2 || true
    conteiner_falha "the container's system is '$estado' after booting"
  fi
}

dentro() {
  nsenter --target "$CONTEINER_PID1" --all -- /usr/bin/env -i \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 HOME=/root \
    TERM=dumb "$@"
}

copia_para_dentro() {
  dentro sh -c 'mkdir -p "$(dirname "$1")" && cat >"$1"' sh "$2" <"$1"
}

# Powers the container off (SIGTERM to nspawn) and kills it when it takes too long; its tree
# and mounts go with it.
conteiner_encerra() {
  local status=$?
  if [ -n "$CONTEINER_NSPAWN" ] && kill -0 "$CONTEINER_NSPAWN" 2>/dev/null; then
    kill -TERM "$CONTEINER_NSPAWN" 2>/dev/null || true
    local _
    for _ in $(seq 1 300); do
      _vivo "$CONTEINER_NSPAWN" || break
      sleep 0.1
    done
    kill -KILL "$CONTEINER_NSPAWN" 2>/dev/null || true
    wait "$CONTEINER_NSPAWN" 2>/dev/null || true
  fi
  [ -z "$CONTEINER_DIR" ] || rm -rf "$CONTEINER_DIR"
  exit "$status"
}
