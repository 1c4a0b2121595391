// verificar: opens the store database the way the engine does (caminho.ini) and tells whether
// the engine's look-ups on the queue table can use an index.
#include <iostream>
#include <string>
#include <vector>

#include "admin/Command.h"
#include "admin/IndicesFila.h"
#include "db/Connection.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "queue/RotinasComunsOffline.h"

namespace quenarde::admin {

namespace {

bool LeArgsVerificar(const std::vector<std::string>& pArgs, std::string& pPasta) {
  if (pArgs.empty()) return true;
  if (pArgs.size() != 2 || pArgs[0] != "--dir" || pArgs[1].empty()) return false;
  pPasta = pArgs[1];
  return true;
}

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

int AbreEFecha() {
  try {
    TConnection vConexao;
    AbreConexao(vConexao);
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

int Verificar(const std::vector<std::string>& pArgs) {
  std::string vPasta;
  if (!LeArgsVerificar(pArgs, vPasta)) return UsageError("verificar");
  // The installation folder is where caminho.ini (and the log) live.
  if (!vPasta.empty()) OverrideExeDir(vPasta);
  const int vCodigo = AbreEFecha();
  ShutdownFirebird();
  return vCodigo;
}

const bool vVerificarRegistrado =
    RegisterCommand({"verificar", "verificar [--dir PASTA]", &Verificar});

}  // namespace
}  // namespace quenarde::admin
