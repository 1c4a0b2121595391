/*
 * Tests ValorPorExtenso, which writes an amount in Portuguese words, through a wrapper that
 * defaults to currency wording and tipo 0 (reais). Tipo 1 and tipo 7 switch to dollar and cent
 * wording. Without currency, only the integer part is written. Negative values, NaN and amounts at
 * or above 1e12, including those that round up to it, throw EArgumentException.
 */
#include <gtest/gtest.h>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

std::string Extenso(long double pValor, bool pMoeda = true, int pTipo = 0) {
  return Util::Funcoes::TFuncoes::get().ValorPorExtenso(pValor, pMoeda, pTipo);
}

struct TCaso {
  long double Valor;
  const char* Esperado;
};

// Zero reais gives an empty string. A lone final group is joined with "e" ("um mil e um"), while
// more groups are separated by commas. Whole millions and billions take "de reais".
TEST(ValorPorExtensoTest, Reais) {
  const TCaso cCasos[] = {
      {0, ""},
      {1, "um real"},
      {2, "dois reais"},
      {1.01L, "um real e um centavo"},
      {0.5L, "cinqüenta centavos"},
      {0.01L, "um centavo"},
      {10, "dez reais"},
      {15, "quinze reais"},
      {21, "vinte e um reais"},
      {100, "cem reais"},
      {101, "cento e um reais"},
      {115, "cento e quinze reais"},
      {199, "cento e noventa e nove reais"},
      {1000, "um mil reais"},
      {1001, "um mil e um reais"},
      {1120, "um mil, cento e vinte reais"},
      {2150, "dois mil, cento e cinqüenta reais"},
      {100000, "cem mil reais"},
      {120001, "cento e vinte mil e um reais"},
      {1000000, "um milhão de reais"},
      {1000000.50L, "um milhão de reais e cinqüenta centavos"},
      {1500000, "um milhão e quinhentos mil reais"},
      {1520000, "um milhão, quinhentos e vinte mil reais"},
      {2000001, "dois milhões e um reais"},
      {1001000000, "um bilhão e um milhão de reais"},
      {2000000000, "dois bilhões de reais"},
      {1234567.89L,
       "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta "
       "e nove centavos"},
      {999999999999.99L,
       "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, novecentos e "
       "noventa e nove mil, novecentos e noventa e nove reais e noventa e nove centavos"},
  };
  // The cast to double is only for the failure message.
  for (const TCaso& c : cCasos) EXPECT_EQ(Extenso(c.Valor), c.Esperado) << (double)c.Valor;
}

TEST(ValorPorExtensoTest, Dolares) {
  EXPECT_EQ(Extenso(1, true, 1), "um dolar americano");
  EXPECT_EQ(Extenso(21.21L, true, 1), "vinte e um dolares americanos e vinte e um cents");
  EXPECT_EQ(Extenso(1000000.50L, true, 1), "um milhão de dolares americanos e cinqüenta cents");
  EXPECT_EQ(Extenso(0.01L, true, 7), "um cent");
}

TEST(ValorPorExtensoTest, NumeroSemMoeda) {
  EXPECT_EQ(Extenso(0, false), "zero");
  EXPECT_EQ(Extenso(21.21L, false), "vinte e um");
  // Without currency the cents are dropped, so 0.5 gives an empty string while 0 gives "zero".
  EXPECT_EQ(Extenso(0.5L, false), "");
  EXPECT_EQ(Extenso(1000, false), "um mil");
  EXPECT_EQ(Extenso(3000000, false), "três milhões");
}

// 0.004 rounds to zero cents, which, like zero, produces no words.
TEST(ValorPorExtensoTest, MenosDeMeioCentavoNaoEscreveNada) { EXPECT_EQ(Extenso(0.004L), ""); }

TEST(ValorPorExtensoTest, ForaDaFaixaFalha) {
  EXPECT_THROW(Extenso(-1), EArgumentException);
  EXPECT_THROW(Extenso(-0.01L), EArgumentException);
  EXPECT_THROW(Extenso(1e12L), EArgumentException);
  // This rounds to 1e12, so it falls outside the range like 1e12 itself.
  EXPECT_THROW(Extenso(999999999999.995L), EArgumentException);
  EXPECT_THROW(Extenso(std::numeric_limits<long double>::quiet_NaN()), EArgumentException);
}

}  // namespace
}  // namespace quenarde
