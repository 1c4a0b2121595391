// verificar: opens the store database the way the engine does (caminho.ini, with the service's
// cipher key), tells whether the engine's look-ups on the queue table can use an index, and
// warns about files holding secrets that other users may read.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/AmbienteServico.h>
#include <quenarde/admin/Command.h>
#include <quenarde/admin/ConexaoAdmin.h>
#include <quenarde/admin/PermissoesSegredos.h>
#include <quenarde/admin/VerificacaoConexao.h>
#include <quenarde/db/Connection.h>
#include <quenarde/platform/Paths.h>

namespace quenarde::admin {

namespace {

int Verificar(const std::vector<std::string>& pArgs) {
  std::vector<std::string> vArgs = pArgs;
  std::string vPasta;
  std::string vAmbiente = ArquivoAmbientePadrao;
  if (!SeparaPasta(vArgs, vPasta) || !SeparaAmbiente(vArgs, vAmbiente) || !vArgs.empty()) {
    return UsageError("verificar");
  }
  // The installation folder is where caminho.ini (and the log) live.
  if (!vPasta.empty()) OverrideExeDir(vPasta);
  std::string vErro;
  if (!AplicaAmbienteDoServico(vAmbiente, vErro)) std::cerr << "aviso: " << vErro << "\n";
  for (const std::string& vAviso : AvisosDePermissao(ExeDir(), vAmbiente)) {
    std::cerr << vAviso << "\n";
  }
  const int vCodigo = VerificaConexao();
  ShutdownFirebird();
  return vCodigo;
}

const bool vVerificarRegistrado =
    RegisterCommand({"verificar", "verificar [--dir PASTA] [--ambiente ARQUIVO]", &Verificar});

}  // namespace
}  // namespace quenarde::admin
