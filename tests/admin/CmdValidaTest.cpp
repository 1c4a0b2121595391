/*
 * Checks the commands valida, formata and uf, which take no database. Each case runs
 * quenarde-admin and compares exit code, stdout and stderr exactly. valida prints "válido" with 0
 * or "inválido" with 1; for an access key ("chave") it also prints the key's fields. Argument
 * errors leave stdout empty and print a usage line that starts with the command's name, with exit
 * code 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutaAdmin.h"

namespace quenarde::testadmin {
namespace {

// One case: the arguments, the expected exit code and the expected stdout. VerificaCli requires
// stderr to be empty in every case.
struct TCasoCli {
  std::vector<std::string> Args;
  int Codigo;
  std::string Saida;
};

// All cases share one temp folder. The trace prints each argument in brackets, so an empty or
// space-padded argument stays visible when a case fails.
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
  // IE is checked per state: "ISENTO" passes for SP, an unknown state accepts anything, and an
  // empty IE fails. cpf wants bare digits, while cnpj trims surrounding spaces and accepts letters
  // only in upper case. EAN is accepted with 13 and with 8 digits, and uf looks up both by code
  // and by initials.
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
      {{"valida", "cnpj", "12ABC34501DE35"}, 0, "válido\n"},
      {{"valida", "cnpj", "12abc34501de35"}, 1, "inválido\n"},
      {{"valida", "ean", "7891234567895"}, 0, "válido\n"},
      {{"valida", "ean", "7891234567894"}, 1, "inválido\n"},
      {{"valida", "ean", "96385074"}, 0, "válido\n"},
      {{"uf", "SP"}, 0, "35 SP São Paulo\n"},
      {{"uf", "53"}, 0, "53 DF Distrito Federal\n"},
  });
}

TEST(CmdValida, ChaveValidaMostraOsCamposEAlteradaERecusada) {
  TPastaTemp vTemp("valida-chave");
  // The key carries the alphanumeric CNPJ in its 14 characters after AAMM; the CPF field is the
  // last 11 of those same characters, as the expected output shows.
  const std::string vChave = "35260712ABC34501DE35650010000000421876543213";
  const TResultado vValida = ExecutaAdmin({"valida", "chave", vChave}, vTemp.Caminho());
  EXPECT_EQ(vValida.Codigo, 0);
  EXPECT_EQ(vValida.Saida,
            "válido\nUF=35\nAAMM=2607\nCNPJ=12ABC34501DE35\nCPF=BC34501DE35\nModelo=65\n"
            "Serie=001\nNumeroDFe=000000042\nFormaEmissao=1\nCodigoNumerico=87654321\nDV=3\n"
            "Completa=" +
                vChave + "\n");
  std::string vAlterada = vChave;
  // Index 30 falls inside NumeroDFe (characters 25 to 33), so only the check digit can reject the
  // key. The verdict goes to stdout and the reason to stderr.
  vAlterada[30] = '5';
  const TResultado vRecusada = ExecutaAdmin({"valida", "chave", vAlterada}, vTemp.Caminho());
  EXPECT_EQ(vRecusada.Codigo, 1);
  EXPECT_EQ(vRecusada.Saida, "inválido\n");
  EXPECT_EQ(vRecusada.Erro, "O digito verificador da chave de acesso é inválido\n");
  // The length is checked before the check digit: "123" fails with the 44-digit message.
  const TResultado vCurta = ExecutaAdmin({"valida", "chave", "123"}, vTemp.Caminho());
  EXPECT_EQ(vCurta.Codigo, 1);
  EXPECT_EQ(vCurta.Erro, "A chave de acesso deve possuir 44 dígitos.\n");
  const TResultado vUf = ExecutaAdmin({"uf", "XX"}, vTemp.Caminho());
  EXPECT_EQ(vUf.Codigo, 1);
  EXPECT_EQ(vUf.Erro, "UF desconhecida: XX\n");
}

TEST(CmdFormata, EscreveONumeroFormatado) {
  // The mask is chosen by length: 11 characters get the CPF mask and 14 the CNPJ mask. A
  // 3-character input gets the CPF mask with blanks where digits are missing.
  VerificaCli({
      {{"formata", "12345678909"}, 0, "123.456.789-09\n"},
      {{"formata", "11222333000181"}, 0, "11.222.333/0001-81\n"},
      {{"formata", "123"}, 0, "123.   .   -  \n"},
      {{"formata", "12ABC34501DE35"}, 0, "12.ABC.345/01DE-35\n"},
  });
}

// "CPF" in upper case and "rg" are both refused, so type names must match exactly. Extra or
// missing arguments are usage errors for every command.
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
      {"valida", "ean"},
      {"valida", "chave"},
      {"uf"},
      {"uf", "SP", "35"},
  };
  for (const std::vector<std::string>& vArgs : vCasos) {
    // The trace names the first two arguments, or only the first when it is alone.
    SCOPED_TRACE(vArgs.size() > 1 ? vArgs[0] + " " + vArgs[1] : vArgs[0]);
    const TResultado vResultado = ExecutaAdmin(vArgs, vTemp.Caminho());
    EXPECT_EQ(vResultado.Codigo, 2);
    EXPECT_EQ(vResultado.Saida, "");
    EXPECT_EQ(vResultado.Erro.rfind("uso: quenarde-admin " + vArgs[0], 0), 0u) << vResultado.Erro;
  }
}

}  // namespace
}  // namespace quenarde::testadmin
