#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"
#include <quenarde/infra/Util.Criptografia.h>

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::GravaCaminhoIni;
using testadmin::TPastaTemp;
using testadmin::TResultado;

TEST(CmdCifrarTest, CifraEDecifraIdaEVolta) {
  TPastaTemp vTemp("admin-cifrar");
  for (const std::string vTexto : {"masterkey", "Senha çãÉ 1", "a b"}) {
    const TResultado vCifra = ExecutaAdmin({"cifrar", vTexto}, vTemp.Caminho());
    ASSERT_EQ(vCifra.Codigo, 0) << vCifra.Erro;
    EXPECT_EQ(vCifra.Saida, TCriptografia::get().encriptaString(vTexto, 0) + "\n");
    const std::string vSimbolos = vCifra.Saida.substr(0, vCifra.Saida.size() - 1);
    const TResultado vPlano = ExecutaAdmin({"decifrar", vSimbolos}, vTemp.Caminho());
    ASSERT_EQ(vPlano.Codigo, 0) << vPlano.Erro;
    EXPECT_EQ(vPlano.Saida, vTexto + "\n");
  }
  const TResultado vLongo = ExecutaAdmin({"cifrar", "SYSDBA", "--tamanho", "20"}, vTemp.Caminho());
  ASSERT_EQ(vLongo.Codigo, 0);
  EXPECT_EQ(vLongo.Saida.size(), 41u);
}

TEST(CmdCifrarTest, ArgumentosRuinsSaemComDois) {
  TPastaTemp vTemp("admin-args");
  const struct {
    std::vector<std::string> Args;
    std::string Uso;
  } vCasos[] = {
      {{"cifrar"}, "cifrar TEXTO|- [--tamanho N]"},
      {{"cifrar", "x", "--tamanho"}, "cifrar TEXTO|- [--tamanho N]"},
      {{"cifrar", "x", "--tamanho", "dez"}, "cifrar TEXTO|- [--tamanho N]"},
      {{"cifrar", "x", "--tamanho", "-1"}, "cifrar TEXTO|- [--tamanho N]"},
      {{"cifrar", "x", "y"}, "cifrar TEXTO|- [--tamanho N]"},
      {{"decifrar"}, "decifrar CIFRA"},
      {{"decifrar", "A", "B"}, "decifrar CIFRA"},
      {{"verificar", "--dir"}, "verificar [--dir PASTA] [--chave ARQUIVO] [--ambiente ARQUIVO]"},
      {{"verificar", "pasta"}, "verificar [--dir PASTA] [--chave ARQUIVO] [--ambiente ARQUIVO]"},
      {{"cifrar", "x", "--chave"}, "cifrar TEXTO|- [--tamanho N]"},
  };
  for (const auto& vCaso : vCasos) {
    const TResultado r = ExecutaAdmin(vCaso.Args, vTemp.Caminho());
    SCOPED_TRACE(testing::PrintToString(vCaso.Args));
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_EQ(r.Erro, "uso: quenarde-admin " + vCaso.Uso + "\n");
    EXPECT_EQ(r.Saida, "");
  }
}

// Every command takes the site's key from its key file: its bytes, one trailing newline dropped;
// no file or an empty one is the built-in key; a file that cannot be read stops the command,
// naming the file, rather than cipher with another key.
TEST(CmdCifrarTest, ChaveDoArquivoDaChave) {
  TPastaTemp vTemp("admin-chave");
  const std::string vArquivo = (vTemp.Caminho() / "chave-cifra").string();
  const auto Cifra = [&](const std::optional<std::string>& pConteudo) {
    std::filesystem::remove(vArquivo);
    if (pConteudo) std::ofstream(vArquivo, std::ios::binary) << *pConteudo;
    const TResultado r = ExecutaAdmin({"cifrar", "segredo", "--chave", vArquivo}, vTemp.Caminho());
    EXPECT_EQ(r.Codigo, 0) << r.Erro;
    return r.Saida;
  };
  const std::string vEmbutida = TCriptografia::get().encriptaString("segredo", 0) + "\n";
  EXPECT_EQ(Cifra(std::nullopt), vEmbutida);
  EXPECT_EQ(Cifra(""), vEmbutida);
  EXPECT_EQ(Cifra("\n"), vEmbutida);
  const std::string vDaLoja = Cifra("loja42");
  EXPECT_NE(vDaLoja, vEmbutida);
  EXPECT_EQ(Cifra("loja42\n"), vDaLoja);
  // Nothing else is taken away or read as syntax: each of these is a key of its own.
  const std::vector<std::string> vOutras = {"loja42\n\n", "loja42\r\n",
                                            " loja42",    "loja42\v",
                                            "\"loja42\"", "QUENARDE_CHAVE_CIFRA=loja42"};
  for (const std::string& vConteudo : vOutras) {
    SCOPED_TRACE(testing::PrintToString(vConteudo));
    EXPECT_NE(Cifra(vConteudo), vDaLoja);
  }
  // The same file deciphers what it ciphered.
  std::ofstream(vArquivo, std::ios::binary | std::ios::trunc) << "loja42\n";
  const TResultado vPlano = ExecutaAdmin(
      {"decifrar", vDaLoja.substr(0, vDaLoja.size() - 1), "--chave", vArquivo}, vTemp.Caminho());
  EXPECT_EQ(vPlano.Saida, "segredo\n") << vPlano.Erro;

  // A folder in place of the file cannot be read (root reads any file, whatever its mode).
  std::filesystem::remove(vArquivo);
  std::filesystem::create_directory(vArquivo);
  for (const char* vComando : {"cifrar", "decifrar"}) {
    const TResultado r = ExecutaAdmin({vComando, "ABC", "--chave", vArquivo}, vTemp.Caminho());
    EXPECT_EQ(r.Codigo, 1);
    EXPECT_EQ(r.Saida, "");
    EXPECT_EQ(r.Erro,
              "quenarde-admin " + std::string(vComando) +
                  ": Não foi possível ler a chave de cifra do site em " + vArquivo +
                  ": não é um arquivo comum de até 64 KiB (é um link, uma pasta, um FIFO ou "
                  "um arquivo grande demais); corrija o arquivo.\n");
  }
  // A command that deciphers nothing is not held back by it.
  const TResultado vExtenso = ExecutaAdmin({"extenso", "1", "--chave", vArquivo}, vTemp.Caminho());
  EXPECT_EQ(vExtenso.Codigo, 0) << vExtenso.Erro;
}

// The environment file now carries the default password alone: a line systemd could read
// otherwise is still named, as a warning that holds no command back.
TEST(CmdCifrarTest, ArquivoDeAmbienteRecusadoSoAvisa) {
  TPastaTemp vTemp("admin-ambiente");
  const std::string vArquivo = (vTemp.Caminho() / "ambiente").string();
  std::ofstream(vArquivo, std::ios::binary) << "X=1\nexport QUENARDE_SENHA_PADRAO=abc\n";
  const TResultado r = ExecutaAdmin({"cifrar", "segredo", "--ambiente", vArquivo}, vTemp.Caminho());
  EXPECT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_EQ(r.Saida, TCriptografia::get().encriptaString("segredo", 0) + "\n");
  EXPECT_EQ(r.Erro.rfind("aviso: " + vArquivo + ", linha 2: ", 0), 0u) << r.Erro;
  EXPECT_NE(r.Erro.find("Escreva NOME=valor"), std::string::npos) << r.Erro;
}

// Every command explains itself with --help, on stdout, with exit 0.
TEST(CmdAjudaTest, TodoComandoTemAjuda) {
  TPastaTemp vTemp("admin-ajuda");
  const TResultado vLista = ExecutaAdmin({"--help"}, vTemp.Caminho());
  ASSERT_EQ(vLista.Codigo, 0) << vLista.Erro;
  std::istringstream vLinhas(vLista.Saida);
  int vComandos = 0;
  for (std::string vLinha; std::getline(vLinhas, vLinha);) {
    if (vLinha.rfind("  ", 0) != 0) continue;
    const std::string vNome = vLinha.substr(2, vLinha.find(' ', 2) - 2);
    SCOPED_TRACE(vNome);
    ++vComandos;
    const TResultado r = ExecutaAdmin({vNome, "--help"}, vTemp.Caminho());
    EXPECT_EQ(r.Codigo, 0) << r.Erro;
    EXPECT_EQ(r.Erro, "");
    EXPECT_EQ(r.Saida.rfind("uso: quenarde-admin " + vNome, 0), 0u) << r.Saida;
    EXPECT_NE(r.Saida.find("Saída: 0"), std::string::npos) << r.Saida;  // the exit codes
  }
  EXPECT_GT(vComandos, 0) << vLista.Saida;
}

TEST(CmdVerificarTest, SemCaminhoIniMostraAMensagem) {
  TPastaTemp vTemp("admin-semini");
  const TResultado r =
      ExecutaAdmin({"verificar", "--dir", vTemp.Caminho().string()}, vTemp.Caminho());
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_EQ(r.Erro,
            "Caminho do banco de dados não configurado no arquivo caminho.ini.\r\n"
            "Entre em contato com o suporte técnico.\n");
  EXPECT_EQ(r.Saida, "");
}

TEST(CmdVerificarTest, BancoLocalAbre) {
  TPastaTemp vTemp("admin-verificar");
  const test::TTempDatabase vFixture;
  const std::string vBanco = vFixture.Path();
  GravaCaminhoIni(vTemp.Caminho(), vBanco, "SYSDBA", "masterkey");

  const TResultado r =
      ExecutaAdmin({"verificar", "--dir", vTemp.Caminho().string()}, vTemp.Caminho());
  EXPECT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_EQ(r.Saida.rfind("Conexão OK: " + vBanco + "\n", 0), 0u) << r.Saida;

  // A missing database: the open-failure message, exit 1.
  GravaCaminhoIni(vTemp.Caminho(), vBanco + ".nao", "SYSDBA", "masterkey");
  const TResultado vFalha =
      ExecutaAdmin({"verificar", "--dir", vTemp.Caminho().string()}, vTemp.Caminho());
  EXPECT_EQ(vFalha.Codigo, 1);
  // After the warning about the hand-written caminho.ini (0644 here).
  EXPECT_NE(vFalha.Erro.find("\nNão foi possível abrir o banco de dados " + vBanco + ".nao : <BR>"),
            std::string::npos)
      << vFalha.Erro;
  EXPECT_EQ(vFalha.Erro.rfind("aviso: " + (vTemp.Caminho() / "caminho.ini").string(), 0), 0u);
}

// The synchronisation's tables: a missing one or a missing column is named, exit 1.
TEST(CmdVerificarTest, TabelasDeSincronizacaoQueFaltamSaoNomeadas) {
  TPastaTemp vTemp("admin-verificar-sinc");
  const test::TTempDatabase vFixture;
  GravaCaminhoIni(vTemp.Caminho(), vFixture.Path(), "SYSDBA", "masterkey");
  {
    auto vConexao = vFixture.Connect();
    vConexao->ExecuteDirect("DROP TABLE MvIntegTemp");
    vConexao->ExecuteDirect("ALTER TABLE IntegMaquina DROP DataAtual");
    vConexao->ExecuteDirect("ALTER TABLE IntegMaquina DROP HoraAtual");
  }
  const TResultado r =
      ExecutaAdmin({"verificar", "--dir", vTemp.Caminho().string()}, vTemp.Caminho());
  EXPECT_EQ(r.Codigo, 1) << r.Saida;
  EXPECT_NE(r.Erro.find("Falta no banco da loja: a tabela MvIntegTemp não existe\n"),
            std::string::npos)
      << r.Erro;
  EXPECT_NE(
      r.Erro.find("Falta no banco da loja: a tabela IntegMaquina não tem as colunas DataAtual, "
                  "HoraAtual\n"),
      std::string::npos)
      << r.Erro;
  EXPECT_NE(r.Erro.find("  MvIntegTemp: Ordem\n"), std::string::npos) << r.Erro;
  EXPECT_EQ(r.Erro.find("MvIntegGeral não"), std::string::npos) << r.Erro;
}

// Run as root on an installation (FILA/ of another account: the service's), verificar checks
// what that account can do, as the service would run: read caminho.ini, write FILA/ and log/,
// open the database for writing. Root's own access proves nothing.
TEST(CmdVerificarTest, ComoRootConfereOQueAContaDoServicoConsegue) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: checks as another account";
  constexpr uid_t Servico = 65534;  // nobody plays the service's account
  TPastaTemp vTemp("admin-verificar-servico");
  const test::TTempDatabase vFixture;
  const std::filesystem::path vPasta = vTemp.Caminho();
  const std::string vIni = (vPasta / "caminho.ini").string();
  ::chmod(vPasta.c_str(), 0755);
  for (const char* vNome : {"FILA", "log"}) {
    std::filesystem::create_directory(vPasta / vNome);
    ASSERT_EQ(::chown((vPasta / vNome).c_str(), Servico, Servico), 0);
  }
  GravaCaminhoIni(vPasta, vFixture.Path(), "SYSDBA", "masterkey");
  const auto Verifica = [&] {
    return ExecutaAdmin(
        {"verificar", "--dir", vPasta.string(), "--ambiente", (vPasta / "sem-ambiente").string()},
        vPasta);
  };
  const std::string vQuem = "o serviço (usuário " + std::string(::getpwuid(Servico)->pw_name) + ")";

  ::chmod(vIni.c_str(), 0600);  // root's alone: the service would say "not configured"
  const TResultado vSemIni = Verifica();
  EXPECT_EQ(vSemIni.Codigo, 1);
  EXPECT_NE(vSemIni.Erro.find(vQuem + " não pode ler " + vIni + " (Permission denied)"),
            std::string::npos)
      << vSemIni.Erro;
  EXPECT_NE(vSemIni.Erro.find("chmod 0640 " + vIni), std::string::npos) << vSemIni.Erro;

  ::chmod(vIni.c_str(), 0644);
  ::chmod((vPasta / "log").c_str(), 0500);  // and a database in root's private folder
  const TResultado vSemGravar = Verifica();
  EXPECT_EQ(vSemGravar.Codigo, 1);
  EXPECT_NE(vSemGravar.Erro.find(vQuem + " não pode gravar em " + (vPasta / "log").string()),
            std::string::npos)
      << vSemGravar.Erro;
  EXPECT_NE(vSemGravar.Erro.find("Não foi possível abrir o banco de dados " + vFixture.Path()),
            std::string::npos)
      << vSemGravar.Erro;

  // The database handed to the service's account, as the README says: all is well.
  ::chmod((vPasta / "log").c_str(), 0750);
  ::chmod(vFixture.Folder().c_str(), 0755);
  ASSERT_EQ(::chown(vFixture.Folder().c_str(), Servico, Servico), 0);
  ASSERT_EQ(::chown(vFixture.Path().c_str(), Servico, Servico), 0);
  const TResultado vPronto = Verifica();
  EXPECT_EQ(vPronto.Codigo, 0) << vPronto.Erro;
  EXPECT_EQ(vPronto.Saida.rfind("Conexão OK: " + vFixture.Path() + "\n", 0), 0u) << vPronto.Saida;
}

}  // namespace
}  // namespace quenarde
