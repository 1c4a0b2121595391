#!/usr/bin/env bash
# Starts or stops a private Firebird 3 server on 127.0.0.1 for the tests.
#   firebird-server.sh start STATEDIR   -> prints "HOST PASSWORD" on stdout
#   firebird-server.sh stop STATEDIR    -> stops only the server that start launched
set -euo pipefail
cmd="$1"; state="$2"
mkdir -p "$state"

port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

case "$cmd" in
start)
  if port_busy 3050; then
    echo "firebird-server: port 3050 is taken by a server this script did not start;" >&2
    echo "  stop it, or set QUENARDE_TEST_FB_HOST and QUENARDE_TEST_FB_PASSWORD to use it" >&2
    exit 1
  fi
  password="$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  security=/var/lib/firebird/3.0/system/security3.fdb
  echo "create or alter user SYSDBA password '$password'; commit;" |
    isql-fb -q -user SYSDBA "$security" >"$state/isql.log" 2>&1 || {
      cat "$state/isql.log" >&2; exit 1; }
  /usr/sbin/firebird >"$state/server.log" 2>&1 &
  echo $! >"$state/server.pid"
  for _ in $(seq 1 100); do
    if port_busy 3050; then
      echo "127.0.0.1/3050 $password"
      exit 0
    fi
    sleep 0.1
  done
  echo "firebird-server: the server did not start listening on 3050" >&2
  cat "$state/server.log" >&2 || true
  exit 1
  ;;
stop)
  [ -f "$state/server.pid" ] || exit 0
  pid="$(cat "$state/server.pid")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$state/server.pid"
  ;;
*)
  echo "usage: $0 start|stop STATEDIR" >&2
  exit 2
  ;;
esac
