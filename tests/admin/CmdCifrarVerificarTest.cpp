#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
      {{"verificar", "--dir"}, "verificar [--dir PASTA] [--ambiente ARQUIVO]"},
      {{"verificar", "pasta"}, "verificar [--dir PASTA] [--ambiente ARQUIVO]"},
  };
  for (const auto& vCaso : vCasos) {
    const TResultado r = ExecutaAdmin(vCaso.Args, vTemp.Caminho());
    SCOPED_TRACE(testing::PrintToString(vCaso.Args));
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_EQ(r.Erro, "uso: quenarde-admin " + vCaso.Uso + "\n");
    EXPECT_EQ(r.Saida, "");
  }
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

}  // namespace
}  // namespace quenarde
