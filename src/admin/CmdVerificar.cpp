// verificar: opens the store database the way the engine does (caminho.ini).
#include <iostream>
#include <string>
#include <vector>

#include "admin/Command.h"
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

int AbreEFecha() {
  try {
    TConnection vConexao;
    AbreConexao(vConexao);
    vConexao.Close();
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
  const TMemIniFile vIni(DiretorioAplicacao() + "caminho.ini");
  std::cout << "Conexão OK: " << vIni.ReadString("DATABASEESTOQUE", "CAMINHO", "") << "\n";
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
