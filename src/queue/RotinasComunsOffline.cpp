/*
 * Opens the store database named in caminho.ini. It reads the path in clear, deciphers the user
 * and password with the site key, applies the configured attach and call timeouts, then opens the
 * caller's connection. Every failure is logged and turned into an Exception carrying the message
 * the operator sees. An empty path fails before any deciphering is tried.
 */
#include <quenarde/queue/RotinasComunsOffline.h>

#include <quenarde/db/Connection.h>
#include <quenarde/infra/ConfiguracaoQuenarde.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/platform/Paths.h>

namespace quenarde {

namespace {

constexpr const char* kSecao = "DATABASEESTOQUE";

// Logged instead of the password: the log is read by people who must not
// learn it. An empty password stays visibly empty, which is worth knowing.
std::string SenhaMascarada(const std::string& pSenha) { return pSenha.empty() ? "" : "****"; }

// The log names the folder that was searched, while the operator's message only points to support.
[[noreturn]] void FalhaCaminhoVazio() {
  LogArquivo().Erro(nullptr,
                    ": Caminho do banco de dados não configurado no arquivo caminho.ini dentro do "
                    "diretório: " +
                        DiretorioAplicacao());
  throw Exception(
      "Caminho do banco de dados não configurado no arquivo caminho.ini.\r\n"
      "Entre em contato com o suporte técnico.");
}

// Logs the parameters reached so far. Because vParams is filled step by step, a failure while
// deciphering the user logs an empty user and an empty password.
[[noreturn]] void FalhaAbertura(const std::string& pCaminho, const TConnectionParams& pParams,
                                const std::exception& E) {
  LogArquivo().Erro(nullptr, E.what());
  LogArquivo().Info(nullptr, "DataBase: " + pCaminho);
  LogArquivo().Info(nullptr, "User_Name: " + pParams.UserName);
  LogArquivo().Info(nullptr, "PassWord: " + SenhaMascarada(pParams.Password));
  throw Exception("Não foi possível abrir o banco de dados " + pCaminho + " : <BR>" + E.what() +
                  "<BR>" + " Entre em contato com o suporte técnico.");
}

}  // namespace

std::string DiretorioAplicacao() { return ExeDir(); }

void AbreConexao(TConnection& pConexao) {
  const TMemIniFile vIni(DiretorioAplicacao() + "caminho.ini");
  const std::string vCaminho = vIni.ReadString(kSecao, "CAMINHO", "");
  if (vCaminho.empty()) FalhaCaminhoVazio();

  TConnectionParams vParams;
  // Every step that can throw, including the cipher and configuration singletons and the open
  // itself, sits inside the try, so each failure reaches FalhaAbertura and gives the same message
  // form.
  try {
    vParams.Database = vCaminho;
    const TCriptografia& vCifra = TCriptografia::get();
    vParams.UserName = vCifra.decriptaString(vIni.ReadString(kSecao, "USUARIO", ""));
    vParams.Password = vCifra.decriptaString(vIni.ReadString(kSecao, "SENHA", ""));
    vParams.CharSet = "WIN1252";
    vParams.Dialect = 3;
    // No wait on the database is unbounded: a server that stopped answering fails the call.
    const TConfiguracaoQuenarde& vConfiguracao = TConfiguracaoQuenarde::get();
    vParams.ConnectTimeout = vConfiguracao.EsperaConexaoS();
    pConexao.SetCallTimeout(std::chrono::seconds(vConfiguracao.EsperaComandoS()));
    pConexao.Open(vParams);
  } catch (const std::exception& E) {
    FalhaAbertura(vCaminho, vParams, E);
  }
}

}  // namespace quenarde
