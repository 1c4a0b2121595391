/*
 * Checks the rounding, truncation, division and comparison helpers, reached both as static members
 * of UClassFuncoes::TFuncoes and through the instance returned by F(). Table tests run each TCaso
 * row through the static call and, where one exists, the instance method, so both must give the
 * same result on every row. The rows separate FRound, which rounds the stored binary value, from
 * the scientific and ABNT variants, which clear that binary noise first.
 */
#include <gtest/gtest.h>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

using UClassFuncoes::tcIgual;
using UClassFuncoes::tcMaior;
using UClassFuncoes::tcMenor;
using CF = UClassFuncoes::TFuncoes;
Util::Funcoes::TFuncoes& F() { return Util::Funcoes::TFuncoes::get(); }

// One table row: the input, the decimal places (negative in some rows) and the expected result.
struct TCaso {
  double Valor;
  int Casas;
  double Esperado;
};

TEST(ArredondamentoTest, FRoundFormataSemRemoverRuido) {
  // FRound rounds the stored binary value, so 2.675 gives 2.67 and 1.005 gives 1.0. Halves such as
  // 2.5 move away from zero, and -1 places turns 7.1234 into 7.
  const TCaso cCasos[] = {
      {2.675, 2, 2.67}, {2.665, 2, 2.67}, {1.005, 2, 1.0}, {-2.675, 2, -2.67},
      {2.5, 0, 3},      {-2.5, 0, -3},    {7.1234, -1, 7}, {1234567.891, 2, 1234567.89}};
  for (const TCaso& c : cCasos) {
    EXPECT_DOUBLE_EQ(CF::FRound(c.Casas, c.Valor), c.Esperado) << c.Valor << " " << c.Casas;
  }
}

TEST(ArredondamentoTest, CientificoRemoveRuidoEAfastaDoZero) {
  // Here 2.675 gives 2.68 and 1.005 gives 1.01, but 2.674999 stays 2.67, so only noise is cleared
  // and not a real digit. Halves move away from zero on both signs.
  const TCaso cCasos[] = {{2.675, 2, 2.68}, {-2.675, 2, -2.68}, {1.005, 2, 1.01},
                          {2.5, 0, 3},      {-2.5, 0, -3},      {2.674999, 2, 2.67},
                          {0.125, 2, 0.13}, {-0.125, 2, -0.13}, {1.23456789, 6, 1.234568}};
  for (const TCaso& c : cCasos) {
    EXPECT_DOUBLE_EQ(CF::FRoundCientifico(c.Casas, c.Valor), c.Esperado) << c.Valor;
    EXPECT_DOUBLE_EQ(F().Round(c.Valor, c.Casas), c.Esperado) << c.Valor;
  }
}

TEST(ArredondamentoTest, CientificoComCasasNegativasUsaPotenciaSimples) {
  // 10^-2 in single precision is not exact: the result is near, not equal.
  EXPECT_NEAR(CF::FRoundCientifico(-2, 1234.5), 1200, 1e-4);
  EXPECT_NEAR(F().Round(1299, -2), 1300, 1e-4);
}

TEST(ArredondamentoTest, CientificoComTextoInvalido) {
  const double vInfinito = std::numeric_limits<double>::infinity();
  // The static call throws on infinity while the instance's Round returns 0, so callers of each
  // must handle a different failure.
  EXPECT_THROW(CF::FRoundCientifico(2, vInfinito), EConvertError);
  EXPECT_EQ(F().Round(vInfinito, 2), 0);
}

TEST(ArredondamentoTest, ABNTMetadeExataVaiParaOPar) {
  const double cDelta = 0.00001;
  // With delta 0.00001 an exact half goes to the even digit: 2.345 gives 2.34 and 2.355 gives
  // 2.36. Anything past the half, as 2.34501, rounds up. Places of -2 act like 2.
  const TCaso cCasos[] = {{2.345, 2, 2.34},     {2.355, 2, 2.36},   {2.34501, 2, 2.35},
                          {2.3451, 2, 2.35},    {-2.345, 2, -2.34}, {2.345, -2, 2.34},
                          {2.344, 2, 2.34},     {2.346, 2, 2.35},   {12.345, 2, 12.34},
                          {123.455, 2, 123.46}, {0.5, 0, 0},        {1.5, 0, 2},
                          {2.5, 0, 2},          {2.25, 1, 2.2},     {2.35, 1, 2.4}};
  for (const TCaso& c : cCasos) {
    EXPECT_NEAR(CF::FRoundABNT(c.Valor, c.Casas, cDelta), c.Esperado, 1e-12)
        << c.Valor << " " << c.Casas;
  }
}

TEST(ArredondamentoTest, SimpleRoundToEXSemIdaAoTexto) {
  // Places are a power of ten, so -2 means two decimals and 2 means hundreds (1250 gives 1300).
  EXPECT_NEAR(static_cast<double>(CF::SimpleRoundToEX(1.005, -2)), 1.00, 1e-15);
  EXPECT_NEAR(static_cast<double>(CF::SimpleRoundToEX(-1.005, -2)), -1.00, 1e-15);
  EXPECT_EQ(CF::SimpleRoundToEX(2.5L, 0), 3.0L);
  EXPECT_EQ(CF::SimpleRoundToEX(-2.5L, 0), -3.0L);
  EXPECT_EQ(CF::SimpleRoundToEX(1250.0L, 2), 1300.0L);
  EXPECT_NEAR(static_cast<double>(CF::SimpleRoundToEX(234.4999999999999L, -9)), 234.5, 1e-12);
}

TEST(ArredondamentoTest, TruncamentoDoTexto) {
  // Digits are cut toward zero on both signs. Values smaller than the last place, as 1.5e-5 at two
  // places, become 0.
  const TCaso cCasos[] = {{1.999, 2, 1.99},      {7.9, 0, 7},     {5, 2, 5},
                          {-1.239, 2, -1.23},    {0.07, 1, 0.0},  {2.675, 2, 2.67},
                          {19.99, -1, 19},       {1e20, 2, 1e20}, {1.5e-5, 2, 0},
                          {1.25e-5, 6, 0.000012}};
  for (const TCaso& c : cCasos) {
    EXPECT_DOUBLE_EQ(CF::fTrunc(c.Casas, c.Valor), c.Esperado) << c.Valor;
    EXPECT_DOUBLE_EQ(F().Trunc(c.Valor, c.Casas), c.Esperado) << c.Valor;
  }
}

TEST(ArredondamentoTest, TruncamentoComTextoInvalido) {
  const double vNaN = std::numeric_limits<double>::quiet_NaN();
  // The roles swap from the Round test: fTrunc returns 0 for NaN and the instance's Trunc throws.
  EXPECT_EQ(CF::fTrunc(2, vNaN), 0);
  EXPECT_THROW(F().Trunc(vNaN, 2), EConvertError);
}

TEST(ArredondamentoTest, DivisaoSeguraNuncaFalha) {
  // The unary plus turns each capture-less lambda into a function pointer, so both share one type
  // in the list.
  for (auto vDivide : {+[](double a, double b) { return CF::DivisaoSegura(a, b); },
                       +[](double a, double b) { return F().DivisaoSegura(a, b); }}) {
    EXPECT_EQ(vDivide(10, 0), 0);
    EXPECT_EQ(vDivide(0, 5), 0);
    EXPECT_EQ(vDivide(10, 4), 2.5);
    EXPECT_EQ(vDivide(1e308, 1e-10), 0);  // overflow
  }
}

TEST(ArredondamentoTest, DescontoTruncadoNoCentavo) {
  // The discount is truncated to the cent. 33.33% of 33.33 is about 11.1089, kept as 11.1.
  EXPECT_DOUBLE_EQ(CF::RetornaDescontoPercEmValor(99.99, 10), 9.99);
  EXPECT_DOUBLE_EQ(CF::RetornaDescontoPercEmValor(100, 12.5), 12.5);
  EXPECT_DOUBLE_EQ(CF::RetornaDescontoPercEmValor(33.33, 33.33), 11.1);
}

TEST(ArredondamentoTest, ComparaValorComTolerancia) {
  // Even with zero tolerance, a difference under about 0.001 counts as equal: 1.0009 equals 1.0
  // and is not less. An out-of-range comparison kind gives false.
  EXPECT_TRUE(CF::ComparaValor(1.0, 1.0009, 0, tcIgual));
  EXPECT_FALSE(CF::ComparaValor(1.0, 1.0011, 0, tcIgual));
  EXPECT_TRUE(CF::ComparaValor(1.0, 1.002, 0, tcMenor));
  EXPECT_FALSE(CF::ComparaValor(1.0, 1.0009, 0, tcMenor));
  EXPECT_TRUE(CF::ComparaValor(2, 1, 0.5, tcMaior));
  EXPECT_FALSE(CF::ComparaValor(2, 1.6, 0.5, tcMaior));
  EXPECT_TRUE(CF::ComparaValor(2, 1.6, 0.5, tcIgual));
  EXPECT_FALSE(CF::ComparaValor(2, 1, 0, static_cast<UClassFuncoes::TTipoComparacao>(7)));
}

}  // namespace
}  // namespace quenarde
