#!/usr/bin/env bash
# Starts or stops a private Firebird 3 server on 127.0.0.1 for the tests.
#   firebird-server.sh start STATEDIR   -> prints "HOST PASSWORD" on stdout
#   firebird-server.sh stop STATEDIR    -> stops only the server that start launched
#   firebird-server.sh restart STATEDIR -> kills it (SIGKILL) and starts it again on the same port
#                                          with the same password (tests of a server that goes away)
#
# The server is private to STATEDIR: its own configuration root (FIREBIRD),
# its own security database with a random SYSDBA password, its own lock folder
# and the first free port from 3050 on (QUENARDE_TEST_FB_PORT to choose one).
# The machine's installation (its security database, a server it may run on
# 3050) is never touched. No systemd needed; works as root.
set -euo pipefail
cmd="${1:-}"; state="${2:-}"
if [ -z "$cmd" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop|restart STATEDIR" >&2
  exit 2
fi
mkdir -p "$state"
state="$(cd "$state" && pwd)"

FB_LIB=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$FB_LIB" ] || FB_LIB="$(dirname "$(readlink -f /usr/lib/*/firebird/3.0/plugins 2>/dev/null | head -1)")"
FB_CONF=/etc/firebird/3.0
SERVER=/usr/sbin/firebird
ISQL=isql-fb

port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

make_root() {
  local root="$state/root"
  rm -rf "$root" "$state/lock"
  mkdir -p "$root" "$state/lock"
  # The installation's files, but our own firebird.conf and databases.conf.
  # The configuration folder counts too: fbintl.conf (character sets) lives
  # only there.
  # The character-set module is copied: loaded through a symbolic link, the
  # engine records it under its resolved path and then fails to find it
  # ("CHARACTER SET WIN1252 is not defined").
  mkdir -p "$root/intl"
  cp "$FB_LIB"/intl/*.so "$root/intl/"
  for f in "$FB_LIB"/* "$FB_CONF"/*; do
    case "$(basename "$f")" in
      firebird.conf | databases.conf | SYSDBA.password | intl) ;;
      *) [ -e "$root/$(basename "$f")" ] || ln -s "$f" "$root/$(basename "$f")" ;;
    esac
  done
  write_conf "$1"
  cat >"$root/databases.conf" <<CONF
security.db = $state/security3.fdb
{
  RemoteAccess = false
}
CONF
}

write_conf() {
  cat >"$state/root/firebird.conf" <<CONF
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $state/security3.fdb
UdfAccess = None
CONF
}

# Every command below that touches the engine runs with this private root.
private() { FIREBIRD="$state/root" FIREBIRD_LOCK="$state/lock" "$@"; }
public() { env -u FIREBIRD -u FIREBIRD_LOCK "$@"; }

create_security() {
  local password="$1"
  # Without the private root in place isql would reach the machine's own
  # security database: refuse rather than change its SYSDBA.
  [ -f "$state/root/firebird.conf" ] || { echo "firebird-server: private root missing" >&2; return 1; }
  rm -f "$state/security3.fdb"
  echo "create database '$state/security3.fdb' user SYSDBA;
        create user SYSDBA password '$password'; commit;" |
    private "$ISQL" -q >"$state/isql.log" 2>&1 || { cat "$state/isql.log" >&2; return 1; }
}

# True when the server on $1 is ours: it accepts our random password.
answers() {
  local port="$1" password="$2" probe="$state/probe.fdb"
  rm -f "$probe"
  echo "create database '127.0.0.1/$port:$probe' user SYSDBA password '$password'; drop database;" |
    public "$ISQL" -q >"$state/probe.log" 2>&1
}

start_on() {
  local port="$1" password="$2"
  write_conf "$port"
  # env execs the server: $! is the server itself, not a wrapping subshell.
  env FIREBIRD="$state/root" FIREBIRD_LOCK="$state/lock" "$SERVER" >"$state/server.log" 2>&1 &
  local pid=$!
  echo "$pid" >"$state/server.pid"
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      rm -f "$state/server.pid"
      return 1  # it could not listen (port taken meanwhile)
    fi
    if port_busy "$port" && answers "$port" "$password"; then
      return 0
    fi
    sleep 0.1
  done
  stop_server
  return 1
}

stop_server() {
  [ -f "$state/server.pid" ] || return 0
  local pid
  pid="$(cat "$state/server.pid")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$state/server.pid"
}

case "$cmd" in
start)
  command -v "$ISQL" >/dev/null || { echo "firebird-server: $ISQL not found (firebird3.0-utils)" >&2; exit 1; }
  [ -x "$SERVER" ] || { echo "firebird-server: $SERVER not found (firebird3.0-server)" >&2; exit 1; }
  password="$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  make_root 3050
  create_security "$password"
  if [ -n "${QUENARDE_TEST_FB_PORT:-}" ]; then
    ports="$QUENARDE_TEST_FB_PORT"
  else
    ports="$(seq 3050 3099)"
  fi
  for port in $ports; do
    port_busy "$port" && continue
    if start_on "$port" "$password"; then
      echo "$port $password" >"$state/endpoint"
      echo "127.0.0.1/$port $password"
      exit 0
    fi
  done
  echo "firebird-server: could not start a server on 127.0.0.1 (ports: $(echo $ports | tr '\n' ' '))" >&2
  cat "$state/server.log" "$state/probe.log" >&2 2>/dev/null || true
  exit 1
  ;;
stop)
  stop_server
  ;;
restart)
  [ -f "$state/endpoint" ] || { echo "firebird-server: no server was started in $state" >&2; exit 1; }
  read -r port password <"$state/endpoint"
  # Abruptly, as a crash or a power cut would: a graceful stop may wait for its clients to
  # finish, and then nothing of theirs is interrupted.
  if [ -f "$state/server.pid" ]; then
    kill -9 "$(cat "$state/server.pid")" 2>/dev/null || true
    wait "$(cat "$state/server.pid")" 2>/dev/null || true
    for _ in $(seq 1 100); do
      port_busy "$port" || break
      sleep 0.1
    done
    rm -f "$state/server.pid"
  fi
  start_on "$port" "$password" || { echo "firebird-server: could not start again on $port" >&2; exit 1; }
  ;;
*)
  echo "usage: $0 start|stop|restart STATEDIR" >&2
  exit 2
  ;;
esac
