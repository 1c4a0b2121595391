// indices: the indexes of FILAINTEGOFFLINE that keep a pass cheap as the table grows; --criar
// creates the missing ones.
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/admin/IndicesFila.h>
#include <quenarde/db/Connection.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/queue/RotinasComunsOffline.h>

namespace quenarde::admin {

namespace {

// An empty Pasta means no --dir was given; without Criar the command only reports.
struct TArgsIndices {
  std::string Pasta;
  bool Criar = false;
};

bool LeArgsIndices(const std::vector<std::string>& pArgs, TArgsIndices& pLidos) {
  for (std::size_t i = 0; i < pArgs.size(); ++i) {
    if (pArgs[i] == "--criar") {
      pLidos.Criar = true;
    } else if (pArgs[i] == "--dir" && i + 1 < pArgs.size() && !pArgs[i + 1].empty()) {
      pLidos.Pasta = pArgs[++i];
    } else {
      return false;
    }
  }
  return true;
}

void MostraOuCria(TConnection& pConexao, bool pCriar) {
  const std::vector<TIndiceTabela> vExistentes = LeIndicesFila(pConexao);
  for (const TIndiceRecomendado& vIndice : IndicesRecomendados()) {
    std::cout << vIndice.Nome << " (" << ListaColunas(vIndice.Colunas) << "): ";
    // An empty name means no existing index covers the recommended one.
    const std::string vEquivalente = IndiceEquivalente(vIndice, vExistentes);
    if (!vEquivalente.empty()) {
      std::cout << "presente (" << vEquivalente << ")\n";
    } else if (pCriar) {
      // Flushed so the index name is on screen while the long statement runs.
      std::cout.flush();
      // One long statement on a big table, watched by the operator at the terminal.
      pConexao.SetCallTimeout(std::chrono::seconds::zero());
      // If this throws, the loop stops: later indexes are neither reported nor created, and
      // ExecutaIndices exits 1.
      pConexao.ExecuteDirect(SqlCriaIndice(vIndice));
      std::cout << "criado\n";
    } else {
      std::cout << "ausente\n";
    }
  }
}

int ExecutaIndices(const TArgsIndices& pArgs) {
  try {
    TConnection vConexao;
    AbreConexao(vConexao);
    MostraOuCria(vConexao, pArgs.Criar);
  } catch (const std::exception& E) {
    // Flushed before the error so the unfinished line appears ahead of it.
    std::cout.flush();
    std::cerr << E.what() << "\n";
    return 1;
  }
  return 0;
}

int Indices(const std::vector<std::string>& pArgs) {
  TArgsIndices vArgs;
  if (!LeArgsIndices(pArgs, vArgs)) return UsageError("indices");
  if (!vArgs.Pasta.empty()) OverrideExeDir(vArgs.Pasta);
  const int vCodigo = ExecutaIndices(vArgs);
  // Called after ExecutaIndices has returned, so its connection is already destroyed.
  ShutdownFirebird();
  return vCodigo;
}

const bool vIndicesRegistrado = RegisterCommand(
    {"indices", "indices [--dir PASTA] [--criar]", &Indices,
     "Os índices recomendados de FILAINTEGOFFLINE e se já existe um equivalente; --criar cria os\n"
     "que faltam. Saída: 0, 1 quando o banco não abre ou a criação falha, 2 com argumentos "
     "ruins."});

}  // namespace
}  // namespace quenarde::admin
