/*
 * Runs the fila command against a temporary database on a database server, with Caminho.ini
 * pointing at it. It checks that the age of a pending row and the --alerta-minutos exit code both
 * follow the server's clock.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::GravaCaminhoIni;
using testadmin::TPastaTemp;
using testadmin::TResultado;

// Through a server the ages come from the server's clock, and --alerta-minutos alerts the same.
TEST(CmdFilaServerTest, JsonEAlertaPeloServidor) {
  QUENARDE_REQUIRE_SERVER();
  TPastaTemp vTemp("admin-fila-servidor");
  const test::TTempDatabase vBanco = test::TTempDatabase::OnServer();
  GravaCaminhoIni(vTemp.Caminho(), vBanco.Params().Database, "SYSDBA",
                  test::TTempDatabase::ServerPassword());
  // Stamped by the server 45 minutes back, so the reported age must fall in [2700, 2760) seconds.
  vBanco.Execute(
      "INSERT INTO FILAINTEGOFFLINE (CODEMPRESA, MAQUINA, STATUS, DATA_INCLUSAO) "
      "VALUES ('01', 'CX1', 0, DATEADD(-45 MINUTE TO CURRENT_TIMESTAMP))");

  const std::string vPasta = vTemp.Caminho().string();
  const TResultado r = ExecutaAdmin({"fila", "--dir", vPasta, "--json"}, vTemp.Caminho());
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  const auto j = nlohmann::json::parse(r.Saida);
  EXPECT_EQ(j["pendentes"], 1);
  const long long vIdade = j["pares"][0]["pendente_mais_antigo_segundos"];
  EXPECT_GE(vIdade, 45 * 60);
  EXPECT_LT(vIdade, 46 * 60);
  // The 2700-second age is over 44 minutes, so the exit is 3; it is under 46 minutes, so the exit
  // is 0.
  EXPECT_EQ(
      ExecutaAdmin({"fila", "--dir", vPasta, "--alerta-minutos", "44"}, vTemp.Caminho()).Codigo, 3);
  EXPECT_EQ(
      ExecutaAdmin({"fila", "--dir", vPasta, "--alerta-minutos", "46"}, vTemp.Caminho()).Codigo, 0);
}

}  // namespace
}  // namespace quenarde
