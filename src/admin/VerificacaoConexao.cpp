#include <quenarde/admin/VerificacaoConexao.h>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <quenarde/admin/IndicesFila.h>
#include <quenarde/db/Connection.h>
#include <quenarde/engine/TabelasSincronizacao.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/queue/RotinasComunsOffline.h>

namespace quenarde::admin {

namespace {

void MostraIndices(TConnection& pConexao) {
  const std::vector<TIndiceTabela> vIndices = LeIndicesFila(pConexao);
  std::cout << "Índices de FILAINTEGOFFLINE:\n";
  bool vFalta = false;
  for (const TConsultaFila& vConsulta : ConsultasDaFila()) {
    const std::string vIndice = IndiceUsavel(vConsulta, vIndices);
    std::cout << "  " << vConsulta.Descricao << ": "
              << (vIndice.empty() ? "sem índice" : "usa o índice " + vIndice) << "\n";
    vFalta = vFalta || vIndice.empty();
  }
  if (vFalta) std::cout << "Para criar os índices que faltam: quenarde-admin indices --criar\n";
}

// The service writes the queue's statuses: a database it can open but not write (a read-only
// file or database, a user without UPDATE) must show here, not in every pass. The statement
// changes no row and is rolled back.
void ConfereGravacao(TConnection& pConexao) {
  try {
    pConexao.StartTransaction();
    pConexao.ExecuteDirect("UPDATE FILAINTEGOFFLINE SET STATUS = STATUS WHERE 1 = 0");
    pConexao.Rollback();
  } catch (const std::exception& E) {
    throw std::runtime_error("O banco abre, mas não aceita gravação na fila: " +
                             std::string(E.what()));
  }
}

// Without them the service undoes every pair's batch, pass after pass: no row is ever applied.
bool ConfereTabelasSincronizacao(TConnection& pConexao) {
  const std::vector<std::string> vFaltas = FaltasNasTabelasSincronizacao(pConexao);
  if (vFaltas.empty()) {
    std::cout << "Tabelas da sincronização (IGFMaquina, MvIntegTemp, MvIntegGeral, "
                 "IntegMaquina): OK\n";
    return true;
  }
  std::cout.flush();
  for (const std::string& vFalta : vFaltas) {
    std::cerr << "Falta no banco da loja: " << vFalta << "\n";
  }
  std::cerr << "Sem isso nenhum lote é aplicado e os registros ficam pendentes. Colunas que o "
               "integrador usa:\n";
  for (const TTabelaSincronizacao& vTabela : TabelasSincronizacao()) {
    std::cerr << "  " << vTabela.Nome << ":";
    for (const char* vColuna : vTabela.Colunas) std::cerr << " " << vColuna;
    std::cerr << "\n";
  }
  return false;
}

}  // namespace

int VerificaConexao() {
  try {
    TConnection vConexao;
    AbreConexao(vConexao);
    ConfereGravacao(vConexao);
    const TMemIniFile vIni(DiretorioAplicacao() + "caminho.ini");
    std::cout << "Conexão OK: " << vIni.ReadString("DATABASEESTOQUE", "CAMINHO", "") << "\n";
    const bool vSincronizacao = ConfereTabelasSincronizacao(vConexao);
    MostraIndices(vConexao);
    if (!vSincronizacao) return 1;
  } catch (const std::exception& E) {
    std::cout.flush();
    std::cerr << E.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quenarde::admin
