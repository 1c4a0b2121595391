#pragma once

// Queue rows for the program tests: each row inserts one client whose code is the row's ID, so a
// row applied twice fails on the key and stays visible.

#include <string>

#include "Instalacao.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>

namespace quenarde::test {

inline int Conta(TConnection& pConexao, const std::string& pSql) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL(pSql);
  vQuery.Open();
  return vQuery.Fields(0).AsInteger();
}

// The pairs 001/CX01 and 002/CX02 in IGFMAQUINA.
inline void CriaPares(TConnection& pConexao) {
  pConexao.ExecuteDirect("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('001', 'CX01')");
  pConexao.ExecuteDirect("INSERT INTO IGFMAQUINA (MAQUINA, MAQUINAECF) VALUES ('002', 'CX02')");
}

// Rows pPrimeiro..pUltimo, alternating between the two pairs, with their scripts in pPastaFila;
// committed together.
inline void EnfileiraClientes(TConnection& pConexao, const std::string& pPastaFila, int pPrimeiro,
                              int pUltimo) {
  pConexao.StartTransaction();
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "INSERT INTO FILAINTEGOFFLINE (ID, ID_ORIGEM, CODEMPRESA, MAQUINA, ACAO, STATUS, TABELA, "
      "DATA_INCLUSAO) VALUES (:ID, :ID, :F, :M, 'I', 0, 'CLIENTE', CURRENT_TIMESTAMP)");
  for (int vId = pPrimeiro; vId <= pUltimo; ++vId) {
    const bool vPrimeiro = vId % 2 == 1;
    vQry.ParamByName("ID").AsInteger(vId);
    vQry.ParamByName("F").AsString(vPrimeiro ? "001" : "002");
    vQry.ParamByName("M").AsString(vPrimeiro ? "CX01" : "CX02");
    vQry.ExecSQL();
    const std::string vCodigo = std::to_string(vId);
    GravaArquivo(pPastaFila + "/" + vCodigo + ".json",
                 R"j([{"nome":"SQLMORVANEOFFLINE","tipo":"S",)j"
                 R"j("valor":"INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:C, 'x')"},)j"
                 R"j({"nome":"C","tipo":"I","valor":")j" +
                     vCodigo + R"j("}])j");
  }
  pConexao.Commit();
}

// Every row applied exactly once or still pending: none failed (a second application fails on
// the key), as many clients as integrated rows, and every row integrated or pending.
inline std::string ConfereAplicadosUmaVez(TConnection& pConexao, int pTotal) {
  const int vFalhas = Conta(pConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 3");
  const int vIntegrados = Conta(pConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 1");
  const int vPendentes = Conta(pConexao, "SELECT COUNT(*) FROM FILAINTEGOFFLINE WHERE STATUS = 0");
  const int vClientes = Conta(pConexao, "SELECT COUNT(*) FROM CLIENTE");
  if (vFalhas == 0 && vClientes == vIntegrados && vIntegrados + vPendentes == pTotal) return {};
  return "falhas " + std::to_string(vFalhas) + ", integrados " + std::to_string(vIntegrados) +
         ", pendentes " + std::to_string(vPendentes) + ", clientes " + std::to_string(vClientes) +
         ", total " + std::to_string(pTotal);
}

}  // namespace quenarde::test
