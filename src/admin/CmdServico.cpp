// servico: state, start and stop of a systemd service (unit NOME.service),
// as the library's service routines see them.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/platform/Services.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::admin {

namespace {

int Servico(const std::vector<std::string>& pArgs) {
  // Needs exactly an action and a non-empty unit name; any other count is a usage error with exit
  // code 2.
  if (pArgs.size() != 2 || pArgs[1].empty()) return UsageError("servico");
  const std::string& vAcao = pArgs[0];
  const std::string& vNome = pArgs[1];
  const Util::Funcoes::TFuncoes& f = Util::Funcoes::TFuncoes::get();
  // "estado" only reads the state and exits 0 whatever that state is.
  if (vAcao == "estado") {
    std::cout << StatusServicoName(f.VerificaServico(vNome)) << "\n";
    return 0;
  }
  // Any action other than estado, iniciar or parar is a usage error (2).
  if (vAcao != "iniciar" && vAcao != "parar") return UsageError("servico");
  // Only iniciar and parar reach this line. The bool from the service routine decides both the
  // printed word and the exit code.
  const bool vOk = vAcao == "iniciar" ? f.IniciarServico(vNome) : f.PararServico(vNome);
  std::cout << (vOk ? "OK" : "Falha") << "\n";
  if (!vOk) {
    std::cerr << "servico: systemd não aceitou " << vAcao << " " << vNome
              << ".service (sem barramento do sistema, serviço inexistente ou sem permissão)\n";
  }
  return vOk ? 0 : 1;
}

const bool vRegistrado = RegisterCommand(
    {"servico", "servico estado|iniciar|parar NOME", &Servico,
     "Estado, início e parada da unidade systemd NOME.service, como as rotinas de serviço da\n"
     "biblioteca a veem. Saída: 0, 1 quando a operação falha, 2 com argumentos ruins.",
     false});

}  // namespace
}  // namespace quenarde::admin
