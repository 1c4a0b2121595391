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
QUENARDE_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh"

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
HOJE="$(date +%d.%m.%Y) 00:00:00"
AGORA="$(date +%d.%m.%Y\ %H:%M:%S)"
DEMO="$(mktemp -d /tmp/quenarde-demo.XXXXXX)"
trap 'rm -rf "$DEMO"' EXIT

# enfileira FILIAL MAQUINA TABELA ACAO ARQUIVO.json
enfileira() {
  "$ADMIN" enfileirar --dir "$INST" --filial "$1" --maquina "$2" --tabela "$3" --acao "$4" "$5"
}

cat >"$DEMO/cliente1.json" <<JSON
[{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"INSERT INTO CLIENTE (CODIGO, NOME, CPF, LIMITE, NASCIMENTO, CADASTRO) VALUES (:CODIGO, :NOME, :CPF, :LIMITE, :NASCIMENTO, :CADASTRO)"},
 {"nome":"CODIGO","tipo":"I","valor":"$CLIENTE1"},
 {"nome":"NOME","tipo":"S","valor":"Maria da Conceição"},
 {"nome":"CPF","tipo":"S","valor":"52998224725"},
 {"nome":"LIMITE","tipo":"F","valor":"1500,50"},
 {"nome":"NASCIMENTO","tipo":"D","valor":"12.03.1980 00:00:00"},
 {"nome":"CADASTRO","tipo":"D","valor":"$AGORA"}]
JSON
cat >"$DEMO/cliente2.json" <<JSON
[{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"INSERT INTO CLIENTE (CODIGO, NOME, NASCIMENTO) VALUES (:CODIGO, :NOME, :NASCIMENTO)"},
 {"nome":"CODIGO","tipo":"I","valor":"$CLIENTE2"},
 {"nome":"NOME","tipo":"S","valor":"João Pereira"},
 {"nome":"NASCIMENTO","tipo":"D","valor":"30.12.1899 00:00:00"}]
JSON
cat >"$DEMO/produto.json" <<JSON
[{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRECO, ESTOQUE, CADASTRO, DETALHES) VALUES (:CODIGO, :DESCRICAO, :PRECO, :ESTOQUE, :CADASTRO, :DETALHES)"},
 {"nome":"CODIGO","tipo":"I","valor":"$PRODUTO1"},
 {"nome":"DESCRICAO","tipo":"S","valor":"Café torrado 500 g"},
 {"nome":"PRECO","tipo":"F","valor":"18,90"},
 {"nome":"ESTOQUE","tipo":"F","valor":"42"},
 {"nome":"CADASTRO","tipo":"D","valor":"$HOJE"},
 {"nome":"DETALHES","tipo":"B","valor":"Pacote a vácuo"}]
JSON
cat >"$DEMO/atualiza.json" <<JSON
[{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"UPDATE CLIENTE SET LIMITE = :LIMITE WHERE CODIGO = :CODIGO"},
 {"nome":"LIMITE","tipo":"F","valor":"2000"},
 {"nome":"CODIGO","tipo":"I","valor":"$CLIENTE1"}]
JSON
# Fails with an SQL error: the sale names a client and a product that do not exist.
cat >"$DEMO/venda.json" <<JSON
[{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"INSERT INTO VENDA (ID, CLIENTE, PRODUTO, QUANTIDADE, VALOR) VALUES (:ID, :CLIENTE, :PRODUTO, 1, 10)"},
 {"nome":"ID","tipo":"I","valor":"$BASE"},
 {"nome":"CLIENTE","tipo":"I","valor":"-1"},
 {"nome":"PRODUTO","tipo":"I","valor":"-1"}]
JSON
# A short withdrawal code: fitted to the column's width (zeros in front) before it is bound.
cat >"$DEMO/sangria.json" <<JSON
[{"nome":"SQLMORVANEOFFLINE","tipo":"S","valor":"INSERT INTO SANGRIA (CODSANGRIA, USUARIO, CODEMPRESA, VALOR, DATA, MOTIVO) VALUES (:CODSANGRIA, :USUARIO, :CODEMPRESA, :VALOR, :DATA, :MOTIVO)"},
 {"nome":"CODSANGRIA","tipo":"S","valor":"$((BASE % 1000))"},
 {"nome":"USUARIO","tipo":"S","valor":"ADM"},
 {"nome":"CODEMPRESA","tipo":"S","valor":"001"},
 {"nome":"VALOR","tipo":"F","valor":"250,00"},
 {"nome":"DATA","tipo":"D","valor":"$AGORA"},
 {"nome":"MOTIVO","tipo":"S","valor":"Depósito bancário"}]
JSON

# Rows of one pair run in ID order, so the update follows the insert it changes.
enfileira 001 CX01 CLIENTE I "$DEMO/cliente1.json"
enfileira 001 CX01 CLIENTE A "$DEMO/atualiza.json"
enfileira 001 CX01 SANGRIA I "$DEMO/sangria.json"
enfileira 002 CX02 CLIENTE I "$DEMO/cliente2.json"
enfileira 002 CX02 PRODUTO I "$DEMO/produto.json"
enfileira 002 CX02 VENDA I "$DEMO/venda.json"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: abrindo a janela (feche-a para terminar)"
  "$PROGRAMA"
else
  echo "run: sem display; processando a fila com --esvaziar"
  "$PROGRAMA" --esvaziar
fi

"$ADMIN" fila --dir "$INST"
