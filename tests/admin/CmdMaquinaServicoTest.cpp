/*
 * Runs the maquina and servico commands of quenarde-admin in a temporary folder with no database.
 * maquina must print nine labelled facts about the host, and servico must report an undefined
 * state and fail its actions when the system bus cannot be reached.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ExecutaAdmin.h"
#include "support/VariavelAmbiente.h"

namespace quenarde::testadmin {
namespace {

TEST(CmdMaquina, ImprimeCadaFatoPreenchido) {
  TPastaTemp vTemp("maquina");
  const TResultado r = ExecutaAdmin({"maquina"}, vTemp.Caminho());
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  const char* const vNomes[] = {"Nome",
                                "Usuário",
                                "Memória total (MiB)",
                                "Memória usada (MiB)",
                                "CPU",
                                "Uso da CPU (%)",
                                "Sistema operacional",
                                "Endereço IP",
                                "Serial do disco"};
  std::istringstream vLinhas(r.Saida);
  std::string vLinha;
  // The lines must appear in exactly this order, each label followed by a non-empty value, with no
  // extra line after them.
  for (const char* vNome : vNomes) {
    ASSERT_TRUE(std::getline(vLinhas, vLinha)) << vNome;
    const std::string vPrefixo = std::string(vNome) + ": ";
    EXPECT_EQ(vLinha.rfind(vPrefixo, 0), 0u) << vLinha;
    EXPECT_GT(vLinha.size(), vPrefixo.size()) << vLinha;
  }
  EXPECT_FALSE(std::getline(vLinhas, vLinha)) << vLinha;
  EXPECT_EQ(ExecutaAdmin({"maquina", "extra"}, vTemp.Caminho()).Codigo, 2);
}

TEST(CmdServico, SemBarramentoEstadoIndefinidoEAcoesFalham) {
  TPastaTemp vTemp("servico");
  // Points DBUS_SYSTEM_BUS_ADDRESS at a socket path that does not exist, so no bus connection can
  // be made.
  const test::TVariavel vBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quenarde-bus");
  const TResultado vEstado = ExecutaAdmin({"servico", "estado", "quenarde"}, vTemp.Caminho());
  // estado still exits 0 and prints ssIndefinido, while iniciar exits 1 with Falha and an error
  // naming the unit quenarde.service.
  EXPECT_EQ(vEstado.Codigo, 0);
  EXPECT_EQ(vEstado.Saida, "ssIndefinido\n");
  const TResultado vInicia = ExecutaAdmin({"servico", "iniciar", "quenarde"}, vTemp.Caminho());
  EXPECT_EQ(vInicia.Codigo, 1);
  EXPECT_EQ(vInicia.Saida, "Falha\n");
  EXPECT_NE(vInicia.Erro.find("quenarde.service"), std::string::npos);
  // A missing action, a missing service name, an extra argument and an empty name are usage
  // errors.
  for (const std::vector<std::string>& vArgs : {std::vector<std::string>{"servico"},
                                                {"servico", "estado"},
                                                {"servico", "reiniciar", "x"},
                                                {"servico", "estado", ""}}) {
    EXPECT_EQ(ExecutaAdmin(vArgs, vTemp.Caminho()).Codigo, 2) << vArgs.size();
  }
}

}  // namespace
}  // namespace quenarde::testadmin
