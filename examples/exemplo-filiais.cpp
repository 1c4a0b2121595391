// A small program of the chain: the branches of the store database, a CNPJ and an access key
// checked, an amount in words, every step in the daily log.
//
// The database comes from Caminho.ini beside the executable (section DATABASEESTOQUE, key
// CAMINHO; USUARIO and SENHA enciphered, see quenarde-admin cifrar). Usage:
//   exemplo-filiais CNPJ CHAVE_DE_ACESSO VALOR
// CNPJ with or without its mask; VALOR with a decimal comma (1234,56), as pt-BR writes it.
// Exit code 0 when everything worked, 1 on an error (the message on stderr), 2 on bad usage.

#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include <quenarde/base/UValidacoes.h>
#include <quenarde/db/Connection.h>
#include <quenarde/domain/filiais/UColFiliais.h>
#include <quenarde/domain/filiais/UFilialBO.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/Format.h>
#include <quenarde/util/Util.Funcoes.h>

namespace {

using namespace quenarde;

void ListaFiliais() {
  // The business object reads through the process-wide TConexao; the list is ours.
  // nullptr, not an empty list, when the table has no branch.
  const std::unique_ptr<TColFiliais> vFiliais =
      TFilialBO::getInstancia().RetornaListaFiliais("", "CODEMPRESA");
  const int vQuantidade = vFiliais ? vFiliais->Count() : 0;
  std::cout << "filiais: " << vQuantidade << "\n";
  for (int i = 0; i < vQuantidade; ++i) {
    const TFiliais* vFilial = vFiliais->FRetorna(i);
    std::cout << vFilial->Codempresa() << " " << vFilial->Nomeempresa() << "\n";
  }
  LogArquivo().Info(nullptr, "Filiais lidas: " + std::to_string(vQuantidade));
}

void ValidaDocumentos(const std::string& pCNPJ, const std::string& pChave) {
  // The validator wants the bare characters: the mask goes, the letters of a CNPJ stay.
  const bool vCNPJValido = TValidacoes::ValidaCPFCNPJ(RemoveMascaraCNPJCPF(pCNPJ), "J");
  std::cout << "CNPJ " << pCNPJ << ": " << (vCNPJValido ? "válido" : "inválido") << "\n";

  Util::Funcoes::TChaveAcesso vChave;
  try {
    Util::Funcoes::TFuncoes::get().ValidaChaveAcesso(pChave, vChave);
    std::cout << "chave: válida (UF " << vChave.UF << ", modelo " << vChave.Modelo << ", emitente "
              << vChave.CNPJ << ")\n";
  } catch (const std::exception& E) {
    // The routine raises with the first rule the key breaks.
    std::cout << "chave: inválida (" << E.what() << ")\n";
  }
}

void EscreveExtenso(const std::string& pValor) {
  const long double vValor = StrToFloat(pValor);
  std::cout << "extenso: " << Util::Funcoes::TFuncoes::get().ValorPorExtenso(vValor, true, 0)
            << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "uso: exemplo-filiais CNPJ CHAVE_DE_ACESSO VALOR (vírgula decimal: 1234,56)\n";
    return 2;
  }
  // The embedded engine stops last, after the connections.
  const TFirebirdShutdown vFirebird;
  int vCodigo = 0;
  try {
    LogArquivo().Info(nullptr, "Exemplo iniciado");
    std::cout << "banco: " << TConexao::getInstance().CaminhoBD() << "\n";
    ListaFiliais();
    ValidaDocumentos(argv[1], argv[2]);
    EscreveExtenso(argv[3]);
  } catch (const std::exception& E) {
    LogArquivo().ErroExcecao(nullptr, E);
    std::cerr << "exemplo-filiais: " << E.what() << "\n";
    vCodigo = 1;
  }
  // The process-wide connection goes before the embedded engine stops.
  TConexao::getInstance().Destroy();
  return vCodigo;
}
