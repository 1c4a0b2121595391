#!/usr/bin/env bash
# The built package under a real systemd, walked as a store's administrator walks it, each step
# checked from outside the service (the unit's state, the journal, the database read back with
# isql-fb through the container's own Firebird server):
#   apt install ./quenarde_*.deb; the store database on the server; a producer account in the
#   producers' group; the site's cipher key file; quenarde-admin configurar and verificar; the
#   producer queues rows; systemctl enable --now and the rows applied, their scripts gone;
#   systemctl restart; the main process killed with SIGKILL and brought back by Restart=; the
#   status line; a drain by hand as root with the site key; a read-only database, a frozen server
#   and unreadable settings, each seen in the status and the journal; systemctl stop in the
#   middle of a backlog, within the stop timeout, nothing half-applied, the rest applied after a
#   start; the package installed again (an upgrade: the service restarted,
#   settings and scripts kept); apt remove then apt install (an enabled service runs again); a
#   disabled service left stopped by an upgrade; apt purge.
# Usage: caminho-do-administrador.sh PREPARADO SCHEMA.sql
#   PREPARADO: the folder of preparar.sh (the package and the tree's tarball).
# Needs root (exits 77 otherwise, which ctest reports as skipped).
set -euo pipefail
AQUI="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tests/systemd/conteiner.bash
source "$AQUI/conteiner.bash"

if [ "$(id -u)" != 0 ]; then
  echo "skipped: booting a container needs root"
  exit 77
fi
PREPARADO="$1"
ESQUEMA="$2"
DEB="$(ls "$PREPARADO"/quenarde_*.deb)"
TARBALL="$(cat "$PREPARADO/arvore")"

PASTA=/opt/quenarde
ADMIN="$PASTA/quenarde-admin"
BANCO=/var/lib/firebird/3.0/data/loja.fdb
# The Debian server listens on localhost only, which /etc/hosts makes ::1 first.
CAMINHO="localhost:$BANCO"
PRODUTOR=pdv

PASSO=""
passo() {
  PASSO="$*"
  echo "== $PASSO ($SECONDS s)"
}

# What an administrator would look at, printed when a step fails.
diagnostico() {
  [ -n "$CONTEINER_PID1" ] || return 0
  echo "---- systemctl status quenarde" >&2
  dentro systemctl status --no-pager --lines=0 quenarde.service >&2 || true
  echo "---- journalctl -u quenarde (last 40 lines)" >&2
  dentro journalctl --no-pager -u quenarde.service -n 40 >&2 || true
  echo "---- the program's log (last 20 lines)" >&2
  dentro sh -c "tail -n 20 $PASTA/log/*.txt | iconv -f WINDOWS-1252 -t UTF-8" >&2 || true
}

falha() {
  trap - ERR
  echo "FAILED at '$PASSO': $*" >&2
  diagnostico
  exit 1
}

# Any command that fails unexpectedly fails the step, with what an administrator would see.
trap 'falha "line $LINENO: $BASH_COMMAND (status $?)"' ERR

igual() {
  [ "$2" = "$1" ] || falha "$3: expected '$1', got '$2'"
}

# espera SEGUNDOS DESCRICAO CMD...: CMD polled until it succeeds; its last output shown otherwise.
espera() {
  local segundos="$1" descricao="$2" saida
  local limite=$((SECONDS + segundos))
  shift 2
  until saida="$("$@" 2>&1)"; do
    [ "$SECONDS" -lt "$limite" ] || falha "$descricao: not within $segundos s ($saida)"
    sleep 0.2
  done
}

propriedade() {
  dentro systemctl show --property="$1" --value quenarde.service
}

# The unit's journal lines after a cursor of its own last line (with a cursor of another unit's
# line, journalctl -u skips the unit's first line after it); all of them without one.
cursor() {
  { dentro journalctl --no-pager -u quenarde.service -n 1 -o cat --show-cursor || true; } |
    sed -n 's/^-- cursor: //p'
}
jornal_desde() {
  dentro journalctl --no-pager -u quenarde.service -o cat ${1:+--after-cursor="$1"}
}
no_jornal() {
  jornal_desde "$1" | grep -F -- "$2" >/dev/null
}

# One statement through the server, as SYSDBA; the rows' fields trimmed, blank lines dropped.
sql() {
  printf 'SET HEADING OFF;\n%s;\n' "$1" |
    dentro env ISC_USER=SYSDBA ISC_PASSWORD="$SENHA_BD" isql-fb -q "$CAMINHO" |
    awk 'NF { $1 = $1; print }'
}

arquivos_da_fila() {
  dentro find "$PASTA/FILA" -maxdepth 1 -name '*.json' -printf '%f\n' | sort
}

# enfileira FILIAL MAQUINA TABELA SQL PARAM...: the producer queues one row through its own
# connection (it cannot read caminho.ini); prints its ID.
enfileira() {
  local filial="$1" maquina="$2" tabela="$3" comando="$4"
  shift 4
  local args=() p
  for p in "$@"; do args+=(--param "$p"); done
  printf '%s\n' "$SENHA_BD" |
    dentro runuser -u "$PRODUTOR" -- "$ADMIN" enfileirar --dir "$PASTA" --filial "$filial" \
      --maquina "$maquina" --tabela "$tabela" --acao I --sql "$comando" "${args[@]}" \
      --caminho "$CAMINHO" --usuario SYSDBA --senha -
}

enfileira_cliente() {
  enfileira 001 CX01 CLIENTE "INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)" \
    "CODIGO:I:$1" "NOME:S:Cliente $1"
}

pendentes() {
  sql "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0"
}
sem_pendentes() {
  local n
  n="$(pendentes)"
  [ "$n" = 0 ] || { echo "$n pending"; return 1; }
}
ativo() {
  [ "$(propriedade ActiveState)" = active ]
}

echo "systemd: tree $TARBALL, package $(basename "$DEB")"
passo "boot the tree with systemd-nspawn"
conteiner_inicia "$TARBALL"
igual active "$(dentro systemctl is-active firebird3.0.service)" "the container's Firebird server"
SENHA_BD="$(dentro sh -c '. /etc/firebird/3.0/SYSDBA.password; printf %s "$ISC_PASSWORD"')"

passo "apt install ./$(basename "$DEB")"
copia_para_dentro "$DEB" "/root/$(basename "$DEB")"
SAIDA_APT="$(dentro sh -c 'cd /root && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./quenarde_*.deb' 2>&1)" ||
  falha "apt install failed: $SAIDA_APT"
igual loaded "$(propriedade LoadState)" "the unit after install"
dentro id quenarde >/dev/null || falha "no account quenarde"
# The producers' own group when the package has one, else the service's.
GRUPO_PRODUTORES=quenarde
if dentro getent group quenarde-fila >/dev/null; then GRUPO_PRODUTORES=quenarde-fila; fi

passo "the store database on the server, with two branch/machine pairs"
{
  echo "CREATE DATABASE '$CAMINHO' DEFAULT CHARACTER SET WIN1252;"
  cat "$ESQUEMA"
  echo "INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01');"
  echo "INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('002', 'CX02');"
  echo "COMMIT;"
} | dentro env ISC_USER=SYSDBA ISC_PASSWORD="$SENHA_BD" isql-fb -q -bail ||
  falha "cannot create the store database"

passo "a producer account in group $GRUPO_PRODUTORES"
dentro useradd --create-home --shell /bin/bash "$PRODUTOR"
dentro adduser --quiet "$PRODUTOR" "$GRUPO_PRODUTORES"

passo "the site's cipher key in a file of root's alone"
CHAVE=/etc/quenarde/chave-cifra
dentro install -d -m 0755 /etc/quenarde
dentro sh -c "umask 077 && printf 'loja 42\n' >$CHAVE"

passo "quenarde-admin configurar (password on stdin)"
printf '%s\n' "$SENHA_BD" |
  dentro "$ADMIN" configurar --dir "$PASTA" --caminho "$CAMINHO" --usuario SYSDBA --senha - ||
  falha "configurar failed"
igual "root:quenarde 640" "$(dentro stat -c '%U:%G %a' "$PASTA/caminho.ini")" "caminho.ini"
if dentro grep -qF "$SENHA_BD" "$PASTA/caminho.ini"; then falha "the password is in caminho.ini in the clear"; fi

passo "the producer reads none of the service's secrets"
for segredo in "$PASTA/caminho.ini" "$CHAVE" /etc/default/quenarde; do
  if dentro runuser -u "$PRODUTOR" -- cat "$segredo" >/dev/null 2>&1; then
    falha "the producer reads $segredo"
  fi
done

passo "the producer queues rows"
CLIENTES=(101 102 103)
IDS=()
for c in "${CLIENTES[@]}"; do IDS+=("$(enfileira_cliente "$c")"); done
# A sale of a client and a product that do not exist: fails with a foreign-key error.
FALHA_ID="$(enfileira 002 CX02 VENDA \
  "INSERT INTO VENDA (ID, CLIENTE, PRODUTO, QUANTIDADE, VALOR) VALUES (:ID, -1, -1, 1, 10)" "ID:I:1")"
igual "$(printf '%s.json\n' "${IDS[@]}" "$FALHA_ID" | sort)" "$(arquivos_da_fila)" "scripts in FILA/"
igual "$PRODUTOR:$GRUPO_PRODUTORES 640" "$(dentro stat -c '%U:%G %a' "$PASTA/FILA/${IDS[0]}.json")" \
  "a producer's script"

passo "quenarde-admin verificar"
# As the README says, the tool on PATH.
VERIFICAR="$(dentro quenarde-admin verificar --dir "$PASTA" 2>&1)" || falha "verificar failed: $VERIFICAR"
echo "$VERIFICAR" | sed 's/^/   /'

passo "systemctl enable --now quenarde.service"
C="$(cursor)"
dentro systemctl enable --now quenarde.service 2>&1 | sed 's/^/   /'
igual enabled "$(dentro systemctl is-enabled quenarde.service)" "is-enabled"
espera 30 "the service active" ativo
espera 60 "every row worked" sem_pendentes
igual "$(printf '%s\n' "${CLIENTES[@]}")" "$(sql 'SELECT CODIGO FROM CLIENTE ORDER BY CODIGO')" \
  "clients applied"
igual "$(printf '%s 1\n' "${IDS[@]}")" \
  "$(sql "SELECT ID, STATUS FROM FILAINTEGOFFLINE WHERE ID IN ($(IFS=,; echo "${IDS[*]}")) ORDER BY ID")" \
  "rows integrated"
igual "$FALHA_ID 3" "$(sql "SELECT ID, STATUS FROM FILAINTEGOFFLINE WHERE ID = $FALHA_ID")" "the failed row"
# A failed row keeps its script for a later reprocessing.
igual "$FALHA_ID.json" "$(arquivos_da_fila)" "scripts left in FILA/"
no_jornal "$C" "Started quenarde.service" || falha "no 'Started' line in the journal"
igual "quenarde:quenarde 640" \
  "$(dentro sh -c "stat -c '%U:%G %a' $PASTA/log/*.txt" | sort -u)" "the program's log files"

passo "systemctl restart"
PID_ANTES="$(propriedade MainPID)"
C="$(cursor)"
dentro systemctl restart quenarde.service
espera 30 "the service active again" ativo
PID_DEPOIS="$(propriedade MainPID)"
if [ "$PID_DEPOIS" = "$PID_ANTES" ] || [ "$PID_DEPOIS" = 0 ]; then
  falha "MainPID $PID_ANTES -> $PID_DEPOIS"
fi
no_jornal "$C" "Stopped quenarde.service" || falha "no 'Stopped' line after restart"
ID="$(enfileira_cliente 104)"
espera 30 "a row queued after the restart worked" sem_pendentes
igual 1 "$(sql "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = $ID")" "the row after the restart"

passo "the main process killed with SIGKILL, brought back by Restart="
REINICIOS="$(propriedade NRestarts)"
PID_ANTES="$(propriedade MainPID)"
C="$(cursor)"
dentro kill -KILL "$PID_ANTES"
reiniciado() {
  [ "$(propriedade NRestarts)" = $((REINICIOS + 1)) ] && ativo &&
    [ "$(propriedade MainPID)" != "$PID_ANTES" ]
}
espera 60 "the service restarted by systemd" reiniciado
no_jornal "$C" "status=9/KILL" || falha "no line of the killed process in the journal"
ID="$(enfileira_cliente 105)"
espera 30 "a row queued after the kill worked" sem_pendentes
igual 1 "$(sql "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = $ID")" "the row after the kill"

passo "systemctl status at a glance"
igual notify "$(propriedade Type)" "the unit's type"
STATUS="$(propriedade StatusText)"
echo "   Status: $STATUS"
case "$STATUS" in "Pendentes: 0; último lote às "*) ;; *) falha "status after the rows: '$STATUS'" ;; esac

passo "a hand run with the site key: systemctl stop quenarde; quenarde --esvaziar as root"
dentro systemctl stop quenarde.service
ID="$(enfileira_cliente 108)"
# As the manual page says, the program on PATH.
SAIDA_MANUAL="$(dentro sh -c "cd / && quenarde --esvaziar" 2>&1)" ||
  falha "the hand run failed: $SAIDA_MANUAL"
igual 1 "$(sql "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = $ID")" "the row of the hand run"
dentro systemctl start quenarde.service
espera 30 "the service active again" ativo

# TEXT in the unit's warnings and errors (journalctl -p with --after-cursor skips the first
# match, so each step looks for a text of its own in the whole journal).
alerta() {
  dentro journalctl --no-pager -u quenarde.service -p warning -o cat | grep -F -- "$1" >/dev/null
}
status_tem() {
  propriedade StatusText | grep -F -- "$1" >/dev/null
}
gfix_modo() {
  dentro env ISC_USER=SYSDBA ISC_PASSWORD="$SENHA_BD" gfix -mode "$1" "$CAMINHO"
}

passo "the database made read-only: the row waits, status and journal say why"
# gfix needs the database to itself.
dentro systemctl stop quenarde.service
ID="$(enfileira_cliente 201)"
gfix_modo read_only
dentro systemctl start quenarde.service
espera 30 "the fault in journalctl -p warning" alerta "Falha do ambiente, não dos registros (banco)"
espera 15 "the fault in the status" status_tem "última passagem interrompida"
echo "   Status: $(propriedade StatusText)"
igual 0 "$(sql "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = $ID")" "the row on a read-only database"
dentro systemctl stop quenarde.service
gfix_modo read_write
dentro systemctl start quenarde.service
espera 30 "the row applied once the database is writable" sem_pendentes
igual 1 "$(sql "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = $ID")" "the row after read_write"

passo "the server frozen: status and journal say so, the service mends itself"
REINICIOS="$(propriedade NRestarts)"
ID="$(enfileira_cliente 202)"
dentro pkill -STOP -x firebird
# No query while the server is frozen: it would wait too.
congelado() {
  alerta "servidor não responde há" && status_tem "Servidor não responde desde"
}
espera 60 "the frozen server in the journal and the status" congelado
echo "   Status: $(propriedade StatusText)"
dentro pkill -CONT -x firebird
espera 60 "the row applied after the server woke" sem_pendentes
igual 1 "$(sql "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = $ID")" "the row after the freeze"
igual "$REINICIOS" "$(propriedade NRestarts)" "restarts while the server was frozen"

passo "settings the service cannot read: the unit fails with the reason, not restarted"
dentro chmod 0600 "$PASTA/caminho.ini"
if dentro systemctl restart quenarde.service 2>/dev/null; then falha "the start succeeded"; fi
igual failed "$(propriedade ActiveState)" "the state with unreadable settings"
igual 78 "$(propriedade ExecMainStatus)" "the exit status with unreadable settings"
status_tem "Não foi possível ler $PASTA/caminho.ini" || falha "status: $(propriedade StatusText)"
alerta "Não foi possível ler $PASTA/caminho.ini" || falha "no reason in the journal"
igual "$REINICIOS" "$(propriedade NRestarts)" "restarts of a start that can never work"
dentro chmod 0640 "$PASTA/caminho.ini"
dentro systemctl start quenarde.service
espera 30 "the service active again" ativo

passo "systemctl stop in the middle of a backlog"
# The producer's program queues a backlog in one transaction: the script files first, then the
# rows (one per client 10001..), as a point-of-sale terminal coming back online would.
LOTE=3000
dentro runuser -u "$PRODUTOR" -- sh -c "
  umask 027
  proximo=\$(printf 'SET HEADING OFF;\nSELECT GEN_ID(G_FILAINTEGOFFLINE, 0) FROM RDB\$DATABASE;\n' |
    ISC_USER=SYSDBA ISC_PASSWORD='$SENHA_BD' isql-fb -q '$CAMINHO' | awk 'NF {print \$1}')
  primeiro=\$((proximo + 1))
  i=0
  while [ \$i -lt $LOTE ]; do
    id=\$((primeiro + i)); c=\$((10001 + i))
    printf '[{\"nome\":\"SQLMORVANEOFFLINE\",\"tipo\":\"S\",\"valor\":\"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:CODIGO, :NOME)\"},{\"nome\":\"CODIGO\",\"tipo\":\"I\",\"valor\":\"%s\"},{\"nome\":\"NOME\",\"tipo\":\"S\",\"valor\":\"Lote %s\"}]' \$c \$c >$PASTA/FILA/\$id.json
    i=\$((i + 1))
  done
  {
    echo 'SET TERM ^ ;'
    echo \"EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < $LOTE) DO BEGIN
      INSERT INTO FILAINTEGOFFLINE (ID, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA, DATA_INCLUSAO)
      VALUES (GEN_ID(G_FILAINTEGOFFLINE, 1), '001', 'CX01', 'I', 0, 'CLIENTE', CURRENT_TIMESTAMP);
      i = i + 1; END END^\"
    echo 'SET TERM ; ^'
    echo 'COMMIT;'
  } | ISC_USER=SYSDBA ISC_PASSWORD='$SENHA_BD' isql-fb -q -bail '$CAMINHO'
" || falha "the producer could not queue the backlog"
LOTE_SQL="FROM FILAINTEGOFFLINE F WHERE F.TABELA = 'CLIENTE' AND F.ID > $ID"
igual "$LOTE" "$(sql "SELECT COUNT(*) $LOTE_SQL")" "rows of the backlog"
trabalhando() {
  [ "$(arquivos_da_fila | wc -l)" -lt "$LOTE" ]
}
espera 60 "the service working the backlog" trabalhando
C="$(cursor)"
INICIO=$SECONDS
dentro systemctl stop quenarde.service
DURACAO=$((SECONDS - INICIO))
LIMITE=$(($(propriedade TimeoutStopUSec | sed -n 's/^\([0-9]*\)s$/\1/p') + 0))
[ "$LIMITE" -gt 0 ] || LIMITE=90
echo "   stopped in ${DURACAO} s (timeout ${LIMITE} s)"
[ "$DURACAO" -lt "$LIMITE" ] || falha "the stop took $DURACAO s"
igual inactive "$(propriedade ActiveState)" "the state after stop"
igual success "$(propriedade Result)" "the result of the stop"
if jornal_desde "$C" | grep -E 'timed out|Killing process|SIGKILL'; then
  falha "the stop was not orderly"
fi
FEITAS="$(sql "SELECT COUNT(*) $LOTE_SQL AND F.STATUS = 1")"
PENDENTES="$(sql "SELECT COUNT(*) $LOTE_SQL AND F.STATUS = 0")"
echo "   backlog at the stop: $FEITAS integrated, $PENDENTES pending"
igual "$LOTE" $((FEITAS + PENDENTES)) "integrated + pending rows of the backlog"
igual "$FEITAS" "$(sql "SELECT COUNT(*) FROM CLIENTE WHERE CODIGO > 10000")" \
  "clients applied = rows integrated"
# Every pending row keeps its script, every integrated one has none.
igual "$(echo "$FALHA_ID"; sql "SELECT F.ID $LOTE_SQL AND F.STATUS = 0 ORDER BY F.ID")" \
  "$(arquivos_da_fila | sed 's/\.json$//' | sort -n)" "scripts left = pending and failed rows"

passo "systemctl start: the rest of the backlog"
dentro systemctl start quenarde.service
espera 120 "the backlog drained" sem_pendentes
igual "$LOTE" "$(sql "SELECT COUNT(*) FROM CLIENTE WHERE CODIGO > 10000")" "every client of the backlog"
igual "$FALHA_ID.json" "$(arquivos_da_fila)" "scripts left after the backlog"

passo "apt install --reinstall (an upgrade's maintainer scripts)"
PID_ANTES="$(propriedade MainPID)"
SAIDA_APT="$(dentro sh -c 'cd /root && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall ./quenarde_*.deb' 2>&1)" ||
  falha "apt install --reinstall failed: $SAIDA_APT"
# The new programs run: the service was restarted.
novo_processo() {
  ativo && [ "$(propriedade MainPID)" != "$PID_ANTES" ]
}
espera 30 "the service restarted by the upgrade" novo_processo
igual enabled "$(dentro systemctl is-enabled quenarde.service)" "is-enabled after the upgrade"
igual "root:quenarde 640" "$(dentro stat -c '%U:%G %a' "$PASTA/caminho.ini")" "caminho.ini after the upgrade"
igual "$FALHA_ID.json" "$(arquivos_da_fila)" "scripts after the upgrade"
ID="$(enfileira_cliente 106)"
espera 30 "a row queued after the upgrade worked" sem_pendentes
igual 1 "$(sql "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = $ID")" "the row after the upgrade"

passo "apt remove, then apt install: the enabled service runs again"
dentro env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q quenarde 2>&1 | sed 's/^/   /'
igual inactive "$(propriedade ActiveState)" "the state after remove"
SAIDA_APT="$(dentro sh -c 'cd /root && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./quenarde_*.deb' 2>&1)" ||
  falha "apt install after remove failed: $SAIDA_APT"
igual enabled "$(dentro systemctl is-enabled quenarde.service)" "is-enabled after remove and install"
espera 30 "the service active after remove and install" ativo
ID="$(enfileira_cliente 107)"
espera 30 "a row queued after remove and install worked" sem_pendentes
igual 1 "$(sql "SELECT STATUS FROM FILAINTEGOFFLINE WHERE ID = $ID")" "the row after remove and install"

passo "a disabled service stays stopped through an upgrade"
dentro systemctl disable --now quenarde.service 2>&1 | sed 's/^/   /'
SAIDA_APT="$(dentro sh -c 'cd /root && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall ./quenarde_*.deb' 2>&1)" ||
  falha "apt install --reinstall of a disabled service failed: $SAIDA_APT"
igual disabled "$(dentro systemctl is-enabled quenarde.service)" "is-enabled of a disabled service after the upgrade"
igual inactive "$(propriedade ActiveState)" "a disabled service after the upgrade"

passo "apt purge quenarde"
CLIENTES_ANTES="$(sql "SELECT COUNT(*) FROM CLIENTE")"
dentro env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q quenarde 2>&1 | sed 's/^/   /'
if dentro dpkg -s quenarde >/dev/null 2>&1; then falha "the package is still installed"; fi
igual not-found "$(propriedade LoadState)" "the unit after purge"
if dentro pgrep -u quenarde >/dev/null; then falha "processes of quenarde left after purge"; fi
if dentro test -e /etc/systemd/system/multi-user.target.wants/quenarde.service; then
  falha "the unit's enablement link left after purge"
fi
igual "$CLIENTES_ANTES" "$(sql "SELECT COUNT(*) FROM CLIENTE")" "the store's data after purge"

echo "systemd: the administrator's path passed in $SECONDS s"
