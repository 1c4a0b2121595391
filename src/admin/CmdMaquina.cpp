// maquina: the facts the library reads about this machine, one per line, for
// support staff comparing an installation with what the session records.
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::admin {

namespace {

// A fact that cannot be read shows its error instead of ending the listing.
template <typename F>
std::string Le(F pLer) {
  try {
    return pLer();
  } catch (const std::exception& E) {
    return E.what();
  }
}

int Maquina(const std::vector<std::string>& pArgs) {
  if (!pArgs.empty()) return UsageError("maquina");
  const Util::Funcoes::TFuncoes& f = Util::Funcoes::TFuncoes::get();
  const std::pair<const char*, std::string> vFatos[] = {
      {"Nome", Le([&] { return f.NomeComputador(); })},
      {"Usuário", Le([&] { return f.UsuarioLogadoWindows(); })},
      {"Memória total (MiB)",
       Le([&] { return std::to_string(f.RetornaTotalMemoriaRAMEmMegabytes()); })},
      {"Memória usada (MiB)",
       Le([&] { return std::to_string(f.RetornaUsoMemoriaRAMEmMegabytes()); })},
      {"CPU", Le([&] { return f.RetornaModeloCPU(); })},
      {"Uso da CPU (%)", Le([&] { return std::to_string(f.RetornaPorcetagemUsoCPU()); })},
      {"Sistema operacional", Le([&] { return f.RetornaSistemaOperacionalMaquina(); })},
      {"Endereço IP", Le([&] { return f.RetornaIPLocalMaquina(); })},
      {"Serial do disco", Le([&] { return f.SerialNumHd(); })},
  };
  for (const auto& [vNome, vValor] : vFatos) std::cout << vNome << ": " << vValor << "\n";
  return 0;
}

const bool vRegistrado = RegisterCommand(
    {"maquina", "maquina", &Maquina,
     "Os dados desta máquina que a biblioteca lê: nome, usuário, memória, processador, sistema,\n"
     "endereço, série do disco. Saída: 0.",
     false});

}  // namespace
}  // namespace quenarde::admin
