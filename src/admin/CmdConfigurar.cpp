// configurar: writes caminho.ini of an installation folder (the store database, user and
// password enciphered with the service's cipher key) and checks the connection as verificar does.
// The password never travels on the command line: stdin with "--senha -", else the terminal.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <quenarde/admin/CaminhoIniAdmin.h>
#include <quenarde/admin/Command.h>
#include <quenarde/admin/LeituraSenha.h>
#include <quenarde/admin/VerificacaoConexao.h>
#include <quenarde/db/Connection.h>
#include <quenarde/platform/Paths.h>

namespace quenarde::admin {

namespace {

// Filled only by LeArgs. Pasta, Caminho and Usuario are all required, and SenhaDaEntrada is set
// only by "--senha -".
struct TArgsConfigurar {
  std::string Pasta;
  std::string Caminho;
  std::string Usuario;
  bool SenhaDaEntrada = false;
};

// Reads the arguments as option/value pairs. A missing or empty value, an unknown option, or
// "--senha" with anything but "-" gives nullopt, which Configurar turns into a usage error. A
// repeated option keeps its last value. Example: {"--dir", "/x", "--caminho"} reaches i=2, where
// i+1=3 >= size 3, so nullopt.
std::optional<TArgsConfigurar> LeArgs(const std::vector<std::string>& pArgs) {
  TArgsConfigurar vArgs;
  for (std::size_t i = 0; i < pArgs.size(); i += 2) {
    if (i + 1 >= pArgs.size() || pArgs[i + 1].empty()) return std::nullopt;
    const std::string& vValor = pArgs[i + 1];
    if (pArgs[i] == "--dir") {
      vArgs.Pasta = vValor;
    } else if (pArgs[i] == "--caminho") {
      vArgs.Caminho = vValor;
    } else if (pArgs[i] == "--usuario") {
      vArgs.Usuario = vValor;
    } else if (pArgs[i] == "--senha" && vValor == "-") {
      vArgs.SenhaDaEntrada = true;
    } else {
      return std::nullopt;
    }
  }
  // The loop accepts any subset of options, so the three required ones are checked here, after all
  // pairs are read.
  if (vArgs.Pasta.empty() || vArgs.Caminho.empty() || vArgs.Usuario.empty()) return std::nullopt;
  return vArgs;
}

// Here nullopt can come only from the terminal branch, since the stdin branch returns a plain
// string. That is why Configurar's message blames a missing terminal.
std::optional<std::string> Senha(const TArgsConfigurar& pArgs) {
  if (pArgs.SenhaDaEntrada) return LeLinhaDaEntrada();
  return PerguntaNoTerminal("Senha de " + pArgs.Usuario + " em " + pArgs.Caminho + ": ");
}

int Configurar(const std::vector<std::string>& pArgs) {
  const std::optional<TArgsConfigurar> vArgs = LeArgs(pArgs);
  if (!vArgs) return UsageError("configurar");
  const std::optional<std::string> vSenha = Senha(*vArgs);
  if (!vSenha) {
    std::cerr << "configurar: sem terminal para perguntar a senha; passe-a pela entrada padrão "
                 "com --senha -\n";
    return 1;
  }
  // A relative "--dir" is made absolute and normalized first. From /opt, "inst/../x" becomes
  // "/opt/x", and that path is both written to and printed.
  const std::string vPasta = std::filesystem::absolute(vArgs->Pasta).lexically_normal().string();
  GravaCaminhoIni(vPasta, vArgs->Caminho, vArgs->Usuario, *vSenha);
  std::cout << "Gravado: " << IncludeTrailingPathDelimiter(vPasta) << "caminho.ini\n";
  // This must come after the write, so that the connection check that follows runs against this
  // folder rather than the program's own.
  OverrideExeDir(vPasta);
  // The check's result is the command's exit code, returned after the engine is shut down.
  const int vCodigo = VerificaConexao();
  ShutdownFirebird();
  return vCodigo;
}

// Runs during static initialization of this file, so the command is registered before any command
// line is dispatched.
const bool vRegistrado = RegisterCommand(
    {"configurar",
     "configurar --dir PASTA --caminho BANCO --usuario U [--senha -] [--chave ARQUIVO]",
     &Configurar,
     "Grava PASTA/caminho.ini (seção DATABASEESTOQUE: CAMINHO, e USUARIO e SENHA cifrados com a\n"
     "chave de cifra do site, /etc/quenarde/chave-cifra), mantendo as outras seções, criado 0640 "
     "com o grupo quenarde, e então\n"
     "confere a conexão como verificar. A senha é perguntada no terminal sem eco, ou lida da\n"
     "entrada padrão com --senha -; nunca vai na linha de comando. Saída: 0 quando conecta,\n"
     "1 com o motivo, 2 com argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
