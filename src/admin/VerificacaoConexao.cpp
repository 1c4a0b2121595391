#include <quenarde/admin/VerificacaoConexao.h>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <quenarde/admin/IndicesFila.h>
#include <quenarde/db/Connection.h>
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

}  // namespace

int VerificaConexao() {
  try {
    TConnection vConexao;
    AbreConexao(vConexao);
    ConfereGravacao(vConexao);
    const TMemIniFile vIni(DiretorioAplicacao() + "caminho.ini");
    std::cout << "Conexão OK: " << vIni.ReadString("DATABASEESTOQUE", "CAMINHO", "") << "\n";
    MostraIndices(vConexao);
  } catch (const std::exception& E) {
    std::cout.flush();
    std::cerr << E.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace quenarde::admin
