#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs Quenarde against an embedded demo store
# database beside the built program (build/src/). The first run creates the database, caminho.ini,
# FILA/ and log/ there; every run queues a fresh set of demo rows with their script files, then
# runs the program — the window when a display exists, else one drain of the queue (--esvaziar) —
# and finally shows the queue.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${QUENARDE_BUILD_DIR:-$ROOT/build}"

"$ROOT/scripts/install-deps.sh"
# Only the two programs the demo runs: the tests and benchmarks are built by scripts/test.sh.
QUENARDE_BUILD_DIR="$BUILD" QUENARDE_TARGETS="quenarde quenarde-admin" "$ROOT/scripts/build.sh"

INST="$BUILD/src"
ADMIN="$INST/quenarde-admin"
PROGRAMA="$INST/quenarde"

if [ ! -f "$INST/caminho.ini" ]; then
  echo "run: criando o banco de demonstração em $INST"
  "$ADMIN" criar-banco --dir "$INST" --esquema "$ROOT/tests/fixtures/schema.sql" \
    --par 001:CX01 --par 002:CX02
fi

# Keys of this run's demo records: fresh on every run, so that running again queues new rows.
BASE=$(( ($(date +%s) % 1000000) * 10 ))
CLIENTE1=$((BASE + 1)); CLIENTE2=$((BASE + 2)); PRODUTO1=$((BASE + 3))
HOJE="$(date +%d/%m/%Y)"
AGORA="$(date '+%d.%m.%Y %H:%M:%S')"

# enfileira FILIAL MAQUINA TABELA ACAO SQL [--param NOME:TIPO:VALOR]...
# (quenarde-admin writes the row and its script file FILA/<ID>.json)
enfileira() {
  local filial="$1" maquina="$2" tabela="$3" acao="$4" sql="$5"
  shift 5
  "$ADMIN" enfileirar --dir "$INST" --filial "$filial" --maquina "$maquina" \
    --tabela "$tabela" --acao "$acao" --sql "$sql" "$@"
}

# Pair 001/CX01. Rows of one pair run in ID order, so the update follows the insert it changes.
enfileira 001 CX01 CLIENTE I \
  "INSERT INTO CLIENTE (CODIGO, NOME, CPF, LIMITE, CADASTRO, OBSERVACAO) VALUES (:CODIGO, :NOME, :CPF, :LIMITE, :CADASTRO, :OBSERVACAO)" \
  --param "CODIGO:I:$CLIENTE1" --param "NOME:S:Maria da Conceição" --param "CPF:S:52998224725" \
  --param "LIMITE:F:1500,50" --param "CADASTRO:D:$AGORA" --param "OBSERVACAO:B:Cliente desde $HOJE"
enfileira 001 CX01 CLIENTE A "UPDATE CLIENTE SET LIMITE = :LIMITE WHERE CODIGO = :CODIGO" \
  --param "LIMITE:F:2000" --param "CODIGO:I:$CLIENTE1"
# A three-character withdrawal code: fitted to the column (zeros in front) before it is bound.
enfileira 001 CX01 SANGRIA I \
  "INSERT INTO SANGRIA (CODSANGRIA, USUARIO, CODEMPRESA, VALOR, DATA, MOTIVO) VALUES (:CODSANGRIA, :USUARIO, :CODEMPRESA, :VALOR, :DATA, :MOTIVO)" \
  --param "CODSANGRIA:S:$(printf '%03d' $((BASE / 10 % 1000)))" --param "USUARIO:S:ADM" \
  --param "CODEMPRESA:S:001" --param "VALOR:F:250,00" --param "DATA:D:$AGORA" \
  --param "MOTIVO:S:Depósito bancário"

# Pair 002/CX02.
enfileira 002 CX02 CLIENTE I \
  "INSERT INTO CLIENTE (CODIGO, NOME, NASCIMENTO) VALUES (:CODIGO, :NOME, :NASCIMENTO)" \
  --param "CODIGO:I:$CLIENTE2" --param "NOME:S:João Pereira" \
  --param "NASCIMENTO:D:30.12.1899 00:00:00"
enfileira 002 CX02 PRODUTO I \
  "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRECO, ESTOQUE, ALTERACAO, DETALHES) VALUES (:CODIGO, :DESCRICAO, :PRECO, :ESTOQUE, :ALTERACAO, :DETALHES)" \
  --param "CODIGO:I:$PRODUTO1" --param "DESCRICAO:S:Café torrado 500 g" --param "PRECO:F:18,90" \
  --param "ESTOQUE:F:42" --param "ALTERACAO:D:$AGORA" --param "DETALHES:B:Pacote a vácuo"
# Fails with an SQL error: the sale names a client and a product that do not exist.
enfileira 002 CX02 VENDA I \
  "INSERT INTO VENDA (ID, CLIENTE, PRODUTO, QUANTIDADE, VALOR) VALUES (:ID, :CLIENTE, :PRODUTO, 1, 10)" \
  --param "ID:I:$BASE" --param "CLIENTE:I:-1" --param "PRODUTO:I:-1"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: abrindo a janela (feche-a para terminar)"
  "$PROGRAMA"
else
  echo "run: sem display; processando a fila com --esvaziar"
  "$PROGRAMA" --esvaziar
fi

"$ADMIN" fila --dir "$INST"
