// conexao: checks the connection manager's parameters (ini files, registry)
// and stores them in the registry.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/admin/LeituraSenha.h>
#include <quenarde/db/Connection.h>
#include <quenarde/persistence/Util.Conexao.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>

namespace quenarde::admin {

namespace {

// Opens first, so the parameters are loaded once; where they came from is
// shown also when opening fails.
int MostraConexao(TConexao& pConexao) {
  TConnection* vConexao = nullptr;
  std::string vErro;
  try {
    vConexao = pConexao.getConn();
  } catch (const Exception& E) {
    vErro = E.what();
  }
  const std::string vCaminho =
      vConexao != nullptr ? vConexao->Params().Database : pConexao.CaminhoBD();
  if (vCaminho.empty()) {
    std::cerr << "Nenhum parâmetro de conexão encontrado (Caminho.ini, Caminho.dir, Registro).\n";
    return 1;
  }
  const std::string vUsuario = vConexao != nullptr            ? vConexao->Params().UserName
                               : pConexao.UsuarioBD().empty() ? "SYSDBA"
                                                              : pConexao.UsuarioBD();
  std::cout << "Origem: " << pConexao.OrigemParametros() << "\n";
  std::cout << "Caminho: " << vCaminho << "\n";
  std::cout << "Usuário: " << vUsuario << "\n";
  if (!vErro.empty()) {
    std::cerr << vErro << "\n";
    return 1;
  }
  std::cout << "Data do servidor: " << DateToStr(pConexao.DataServidor()) << "\n";
  std::cout << "Hora do servidor: " << pConexao.HoraServidor() << "\n";
  return 0;
}

int Verifica(const std::vector<std::string>& pArgs) {
  if (!pArgs.empty() && (pArgs.size() != 2 || pArgs[0] != "--dir" || pArgs[1].empty())) {
    return UsageError("conexao");
  }
  // The folder the ini files (and the log) are looked for in.
  if (!pArgs.empty()) OverrideExeDir(pArgs[1]);
  int vCodigo = 1;
  try {
    vCodigo = MostraConexao(TConexao::get());
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
  }
  TConexao::get().Destroy();
  ShutdownFirebird();
  return vCodigo;
}

// The password never goes on the command line: "-" reads it from the first line of the standard
// input, and without it it is asked on the terminal with the echo off.
int GravaRegistro(const std::vector<std::string>& pArgs) {
  if (pArgs.size() < 3 || pArgs.size() > 4 || (pArgs.size() == 4 && pArgs[3] != "-")) {
    return UsageError("conexao");
  }
  const std::optional<std::string> vSenha =
      pArgs.size() == 4 ? LeLinhaDaEntrada()
                        : PerguntaNoTerminal("Senha de " + pArgs[2] + " em " + pArgs[1] + ": ");
  if (!vSenha) {
    std::cerr << "conexao gravar-registro: sem terminal para perguntar a senha; passe-a pela "
                 "entrada padrão com -\n";
    return 1;
  }
  if (!TConexao::get().AtualizaOuInsereParametrosConexaoRegistroWindows("Morvane", pArgs[1],
                                                                        pArgs[2], *vSenha)) {
    std::cerr << "Não foi possível gravar os parâmetros de conexão no registro (veja o log).\n";
    return 1;
  }
  std::cout << "Parâmetros de conexão gravados na chave Morvane.\n";
  return 0;
}

int Conexao(const std::vector<std::string>& pArgs) {
  if (!pArgs.empty() && pArgs[0] == "gravar-registro") return GravaRegistro(pArgs);
  return Verifica(pArgs);
}

const bool vConexaoRegistrado = RegisterCommand(
    {"conexao", "conexao [--dir PASTA] | gravar-registro CAMINHO USUARIO [-]", &Conexao,
     "Sem subcomando: mostra de onde o gerenciador de conexões da biblioteca tira os parâmetros\n"
     "na PASTA (Caminho.ini, Caminho.dir, o registro, Morvane.ini), o caminho, o usuário e a\n"
     "data e a hora do servidor. gravar-registro grava CAMINHO, USUARIO e SENHA (cifrados) na\n"
     "chave Morvane do registro da máquina; a senha é perguntada no terminal sem eco, ou lida\n"
     "da primeira linha da entrada padrão com \"-\"; nunca vai na linha de comando.\n"
     "Saída: 0, 1 quando o banco não abre ou não há parâmetros, 2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
