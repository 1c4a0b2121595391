/*
 * Runs "verificar" against a database created on a real server, behind QUENARDE_REQUIRE_SERVER.
 * The first run has the right SYSDBA password and the second a wrong one, each written enciphered
 * into caminho.ini by GravaCaminhoIni. Success prints "Conexão OK" and the path; the refusal
 * prints only to stderr and exits 1.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::GravaCaminhoIni;
using testadmin::TPastaTemp;
using testadmin::TResultado;

TEST(CmdVerificarServerTest, AbrePeloServidorERecusaSenhaErrada) {
  QUENARDE_REQUIRE_SERVER();
  TPastaTemp vTemp("admin-verificar-servidor");
  const test::TTempDatabase vBanco = test::TTempDatabase::OnServer();
  const std::string vCaminho = vBanco.Params().Database;
  // The path must start with "host:", so the connection really goes through the server and not to
  // a local file.
  ASSERT_EQ(vCaminho.rfind(test::TTempDatabase::ServerHost() + ":", 0), 0u) << vCaminho;

  GravaCaminhoIni(vTemp.Caminho(), vCaminho, "SYSDBA", test::TTempDatabase::ServerPassword());
  const TResultado vOk =
      ExecutaAdmin({"verificar", "--dir", vTemp.Caminho().string()}, vTemp.Caminho());
  EXPECT_EQ(vOk.Codigo, 0) << vOk.Erro;
  EXPECT_EQ(vOk.Saida.rfind("Conexão OK: " + vCaminho + "\n", 0), 0u) << vOk.Saida;

  GravaCaminhoIni(vTemp.Caminho(), vCaminho, "SYSDBA", "nao-eh-esta");
  // Closed to others as configurar leaves it: stderr holds only the failure.
  std::filesystem::permissions(vTemp.Caminho() / "caminho.ini",
                               std::filesystem::perms::owner_read |
                                   std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read);
  const TResultado vRecusa =
      ExecutaAdmin({"verificar", "--dir", vTemp.Caminho().string()}, vTemp.Caminho());
  EXPECT_EQ(vRecusa.Codigo, 1);
  // The failure text starts with the database path and separates its parts with "<BR>"; stdout
  // stays empty.
  EXPECT_EQ(
      vRecusa.Erro.rfind("Não foi possível abrir o banco de dados " + vCaminho + " : <BR>", 0), 0u)
      << vRecusa.Erro;
  EXPECT_NE(vRecusa.Erro.find("<BR> Entre em contato com o suporte técnico.\n"), std::string::npos);
  EXPECT_EQ(vRecusa.Saida, "");
}

}  // namespace
}  // namespace quenarde
