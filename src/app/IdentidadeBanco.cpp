#include <quenarde/app/IdentidadeBanco.h>

#include <quenarde/db/Connection.h>
#include <quenarde/infra/Util.LogArquivo.h>

namespace quenarde {

TIdentidadeBanco::TResultado TIdentidadeBanco::Verifica(TConnection& pConexao) {
  const std::string& vCaminho = pConexao.Params().Database;
  const std::string vAberto = pConexao.DatabaseFileId();
  // A local file's identity at its path can be read without the engine; through a server only
  // the engine tells, and it tells the file it has open. The path is the one the engine expanded
  // (an alias or a relative name is no path of this folder).
  if (IsLocalDatabase(vCaminho)) {
    const std::string vNoCaminho = LocalDatabaseFileId(pConexao.DatabaseFileName());
    if (vNoCaminho != vAberto) {
      if (vTrocado != vAberto) {
        LogArquivo().Erro(
            this, "O banco de dados aberto não é mais o arquivo " + vCaminho +
                      (vNoCaminho.empty() ? " (apagado ou movido" : " (substituído por outro") +
                      " enquanto o programa o usava): nada mais é integrado nele; a integração "
                      "volta quando " +
                      vCaminho + " for aberto de novo.");
      }
      vTrocado = vAberto;
      vConhecida = vNoCaminho;  // the file that takes its place is expected, not a surprise
      return TResultado::Trocado;
    }
  }
  if (!vTrocado.empty()) {
    LogArquivo().Info(this, "Banco de dados " + vCaminho + " aberto de novo.");
    vTrocado.clear();
  } else if (!vConhecida.empty() && vConhecida != vAberto) {
    LogArquivo().Erro(this, "O banco de dados " + vCaminho +
                                " agora é outro arquivo (substituído enquanto o programa estava "
                                "ligado): o que foi integrado no anterior desde a última conexão "
                                "não está neste.");
    vConhecida = vAberto;
    return TResultado::Mudou;
  }
  vConhecida = vAberto;
  return TResultado::Mesmo;
}

}  // namespace quenarde
