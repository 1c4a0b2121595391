#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutaAdmin.h"

namespace quenarde::testadmin {
namespace {

struct TCasoCli {
  std::vector<std::string> Args;
  int Codigo;
  std::string Saida;
};

void VerificaCli(const std::vector<TCasoCli>& pCasos) {
  TPastaTemp vTemp("valida");
  for (const TCasoCli& vCaso : pCasos) {
    std::string vLinha;
    for (const std::string& vArg : vCaso.Args) vLinha += " [" + vArg + "]";
    SCOPED_TRACE(vLinha);
    const TResultado vResultado = ExecutaAdmin(vCaso.Args, vTemp.Caminho());
    EXPECT_EQ(vResultado.Codigo, vCaso.Codigo);
    EXPECT_EQ(vResultado.Saida, vCaso.Saida);
    EXPECT_EQ(vResultado.Erro, "");
  }
}

TEST(CmdValida, RespondeValidoOuInvalido) {
  VerificaCli({
      {{"valida", "ie", "MG", "062.307.904/0081"}, 0, "válido\n"},
      {{"valida", "ie", "MG", "062.307.904/0082"}, 1, "inválido\n"},
      {{"valida", "ie", "SP", "P-01100424.3/002"}, 0, "válido\n"},
      {{"valida", "ie", "SP", "ISENTO"}, 0, "válido\n"},
      {{"valida", "ie", "XX", "qualquer"}, 0, "válido\n"},
      {{"valida", "ie", "RS", ""}, 1, "inválido\n"},
      {{"valida", "cpf", "12345678909"}, 0, "válido\n"},
      {{"valida", "cpf", "123.456.789-09"}, 1, "inválido\n"},
      {{"valida", "cpf", "11222333000181"}, 1, "inválido\n"},
      {{"valida", "cnpj", " 11222333000181 "}, 0, "válido\n"},
      {{"valida", "cnpj", "11222333000180"}, 1, "inválido\n"},
      {{"valida", "cnpj", "12345678909"}, 1, "inválido\n"},
  });
}

TEST(CmdFormata, EscreveONumeroFormatado) {
  VerificaCli({
      {{"formata", "12345678909"}, 0, "123.456.789-09\n"},
      {{"formata", "11222333000181"}, 0, "11.222.333/0001-81\n"},
      {{"formata", "123"}, 0, "123.   .   -  \n"},
  });
}

TEST(CmdValida, ArgumentosErradosDaoUsoESaida2) {
  TPastaTemp vTemp("valida-uso");
  const std::vector<std::vector<std::string>> vCasos = {
      {"valida"},
      {"valida", "cpf"},
      {"valida", "cpf", "1", "2"},
      {"valida", "rg", "123"},
      {"valida", "CPF", "12345678909"},
      {"valida", "ie", "MG"},
      {"valida", "ie", "MG", "0623079040081", "x"},
      {"formata"},
      {"formata", "1", "2"},
  };
  for (const std::vector<std::string>& vArgs : vCasos) {
    SCOPED_TRACE(vArgs.size() > 1 ? vArgs[0] + " " + vArgs[1] : vArgs[0]);
    const TResultado vResultado = ExecutaAdmin(vArgs, vTemp.Caminho());
    EXPECT_EQ(vResultado.Codigo, 2);
    EXPECT_EQ(vResultado.Saida, "");
    EXPECT_EQ(vResultado.Erro.rfind("uso: quenarde-admin " + vArgs[0], 0), 0u) << vResultado.Erro;
  }
}

}  // namespace
}  // namespace quenarde::testadmin
