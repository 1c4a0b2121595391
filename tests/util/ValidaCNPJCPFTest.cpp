/*
 * Checks that three CPF/CNPJ validators agree case by case: TValidacoes::ValidaCPFCNPJ, the static
 * UClassFuncoes copy and the singleton's member. It then fixes how the kind argument is read and
 * how FormataCNPJCPF masks digits. Per the table, punctuated input, a leading space and all-equal
 * digits are rejected, while a CNPJ with surrounding spaces passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

using ClassFuncoes = UClassFuncoes::TFuncoes;
using Util::Funcoes::tpFisica;
using Util::Funcoes::tpJuridica;

Util::Funcoes::TFuncoes& Funcoes() { return Util::Funcoes::TFuncoes::get(); }

// The three entry points give one answer; only the way the kind is chosen differs.
TEST(ValidaCNPJCPF, MesmaRespostaNasTresEntradas) {
  struct TCaso {
    std::string Numero;
    bool Juridica;
    bool Valido;
  };
  const std::vector<TCaso> vCasos = {
      {"12345678909", false, true},     {"12345678908", false, false},
      {"123.456.789-09", false, false}, {" 12345678909", false, false},
      {"12345678909x", false, true},    {"00000000000", false, false},
      {"11222333000181", true, true},   {" 11222333000181 ", true, true},
      {"11222333000180", true, false},  {"11.222.333/0001-81", true, false},
      {"11111111111111", true, false},  {"", true, false},
      {"11222333000181", false, false},  // a CNPJ checked as a person
      {"12345678909", true, false},
  };
  for (const TCaso& vCaso : vCasos) {
    SCOPED_TRACE("\"" + vCaso.Numero + "\" juridica " + std::to_string(vCaso.Juridica));
    // Each entry point chooses the kind differently: "J" or empty here, "J" or "F" for the static
    // copy, and the tpJuridica or tpFisica enum for the singleton.
    EXPECT_EQ(TValidacoes::ValidaCPFCNPJ(vCaso.Numero, vCaso.Juridica ? "J" : ""), vCaso.Valido);
    EXPECT_EQ(ClassFuncoes::ValidaCNPJCPF(vCaso.Numero, vCaso.Juridica ? "J" : "F"), vCaso.Valido);
    EXPECT_EQ(Funcoes().ValidaCNPJCPF(vCaso.Numero, vCaso.Juridica ? tpJuridica : tpFisica),
              vCaso.Valido);
  }
}

// Only an exact upper-case "J" selects CNPJ; any other string, including "j" and empty, validates
// as CPF, which is why the CPF passes with them.
TEST(ValidaCNPJCPF, SoJMaiusculoEscolheCNPJ) {
  EXPECT_TRUE(ClassFuncoes::ValidaCNPJCPF("11222333000181", "J"));
  EXPECT_FALSE(ClassFuncoes::ValidaCNPJCPF("11222333000181", "j"));
  EXPECT_FALSE(ClassFuncoes::ValidaCNPJCPF("11222333000181", ""));
  EXPECT_TRUE(ClassFuncoes::ValidaCNPJCPF("12345678909", "j"));
  EXPECT_TRUE(ClassFuncoes::ValidaCNPJCPF("12345678909", ""));
}

TEST(FormataCNPJCPF, AsDuasCopiasFormatamIgual) {
  // Eleven digits get the CPF mask and twelve the CNPJ mask. Missing digits leave spaces in their
  // slots while the punctuation stays, so "1234" gives "123.4  .   -  ".
  for (const auto& [vEntrada, vEsperado] : std::vector<std::pair<std::string, std::string>>{
           {"12345678909", "123.456.789-09"},
           {"11222333000181", "11.222.333/0001-81"},
           {"1234", "123.4  .   -  "},
           {"112223330001", "11.222.333/0001-  "},
       }) {
    EXPECT_EQ(ClassFuncoes::FormataCNPJCPF(vEntrada), vEsperado) << vEntrada;
    EXPECT_EQ(Funcoes().FormataCNPJCPF(vEntrada), vEsperado) << vEntrada;
  }
}

}  // namespace
}  // namespace quenarde
