# Sourced by the test scripts: start_test_server LABEL starts a private Firebird
# server for the tests (unless QUENARDE_TEST_FB_HOST and QUENARDE_TEST_FB_PASSWORD
# name one already), exports those two variables, and stops the server when the
# calling script exits. Needs ROOT set to the repository.

start_test_server() {
  local label="$1"
  _test_server_state="$(mktemp -d "${TMPDIR:-/tmp}/quenarde-fbserver.XXXXXX")"
  _test_server_started=0
  trap _stop_test_server EXIT
  trap 'exit 130' INT TERM
  if [ -n "${QUENARDE_TEST_FB_HOST:-}" ] && [ -n "${QUENARDE_TEST_FB_PASSWORD:-}" ]; then
    return 0
  fi
  _test_server_started=1
  local server host password
  server="$("$ROOT/scripts/firebird-server.sh" start "$_test_server_state")"
  read -r host password <<<"$server"
  export QUENARDE_TEST_FB_HOST="$host" QUENARDE_TEST_FB_PASSWORD="$password"
  echo "$label: Firebird server for the tests on $host"
}

_stop_test_server() {
  if [ "${_test_server_started:-0}" = 1 ]; then
    "$ROOT/scripts/firebird-server.sh" stop "$_test_server_state" || true
  fi
  rm -rf "${_test_server_state:-}"
}
