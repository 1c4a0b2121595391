// fila: the state of the queue table, as the engine would work it.
#include <iostream>
#include <string>
#include <vector>

#include "admin/Command.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "platform/Paths.h"
#include "queue/RotinasComunsOffline.h"

namespace quenarde::admin {

namespace {

bool LeArgsFila(const std::vector<std::string>& pArgs, std::string& pPasta) {
  if (pArgs.empty()) return true;
  if (pArgs.size() != 2 || pArgs[0] != "--dir" || pArgs[1].empty()) return false;
  pPasta = pArgs[1];
  return true;
}

void MostraStatus(TConnection& pConexao) {
  const char* const vNomes[] = {"pendente", "integrado", "sincronizado", "falhou"};
  long long vTotais[4] = {0, 0, 0, 0};
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT STATUS, COUNT(*) AS TOTAL FROM FILAINTEGOFFLINE "
      "WHERE STATUS BETWEEN 0 AND 3 GROUP BY STATUS");
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    vTotais[vQry.FieldByName("STATUS").AsInteger()] = vQry.FieldByName("TOTAL").AsInt64();
  }
  std::cout << "Status:\n";
  for (int i = 0; i < 4; ++i) {
    std::cout << "  " << i << " " << vNomes[i] << ": " << vTotais[i] << "\n";
  }
}

// The engine takes a pair's rows only for pairs of IGFMAQUINA (codes trimmed).
void MostraPendentes(TConnection& pConexao) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT F.CODEMPRESA, F.MAQUINA, COUNT(*) AS TOTAL, "
      "       (SELECT COUNT(*) FROM IGFMAQUINA I "
      "         WHERE TRIM(I.MAQUINA) = F.CODEMPRESA AND TRIM(I.MAQUINAECF) = F.MAQUINA) "
      "         AS LISTADO "
      "  FROM FILAINTEGOFFLINE F WHERE F.STATUS = 0 "
      " GROUP BY F.CODEMPRESA, F.MAQUINA ORDER BY F.CODEMPRESA, F.MAQUINA");
  std::cout << "Pendentes por filial/máquina:\n";
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    std::cout << "  " << vQry.FieldByName("CODEMPRESA").AsString() << "/"
              << vQry.FieldByName("MAQUINA").AsString() << ": "
              << vQry.FieldByName("TOTAL").AsInt64();
    if (vQry.FieldByName("LISTADO").AsInt64() == 0) {
      std::cout << " (fora de IGFMAQUINA: nunca processado)";
    }
    std::cout << "\n";
  }
}

void MostraFalhas(TConnection& pConexao) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT ID, CODEMPRESA, MAQUINA, TABELA, MSG_ERRO FROM FILAINTEGOFFLINE "
      "WHERE STATUS = 3 ORDER BY ID");
  std::cout << "Falhas:\n";
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    std::cout << "  ID " << vQry.FieldByName("ID").AsInteger() << " "
              << vQry.FieldByName("CODEMPRESA").AsString() << "/"
              << vQry.FieldByName("MAQUINA").AsString() << " "
              << vQry.FieldByName("TABELA").AsString() << ": "
              << vQry.FieldByName("MSG_ERRO").AsString() << "\n";
  }
}

int MostraFila() {
  try {
    TConnection vConexao;
    AbreConexao(vConexao);
    MostraStatus(vConexao);
    MostraPendentes(vConexao);
    MostraFalhas(vConexao);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
  return 0;
}

int Fila(const std::vector<std::string>& pArgs) {
  std::string vPasta;
  if (!LeArgsFila(pArgs, vPasta)) return UsageError("fila");
  if (!vPasta.empty()) OverrideExeDir(vPasta);
  const int vCodigo = MostraFila();
  ShutdownFirebird();
  return vCodigo;
}

const bool vFilaRegistrado = RegisterCommand({"fila", "fila [--dir PASTA]", &Fila});

}  // namespace
}  // namespace quenarde::admin
