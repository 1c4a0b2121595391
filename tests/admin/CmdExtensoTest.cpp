/*
 * Checks quenarde-admin extenso, which writes a value out in Portuguese words: reais and centavos
 * by default, US dollars with --dolar, and only the integer part with --numero. Valid input must
 * exit 0 with an empty error stream. Bad values or bad usage must exit 2 with empty output and an
 * error beginning with the expected text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExecutaAdmin.h"

namespace quenarde::testadmin {
namespace {

TEST(CmdExtenso, EscreveOValorPorExtenso) {
  struct TCaso {
    std::vector<std::string> Args;
    std::string Saida;
  };
  // "." or "," may be the decimal separator. --numero drops the cents, so 21.21 gives "vinte e
  // um". Options may come before or after the value. 999999999999.99 is the largest value tried.
  const std::vector<TCaso> cCasos = {
      {{"extenso", "1234567.89"},
       "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e "
       "nove centavos\n"},
      {{"extenso", "1234567,89"},
       "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e "
       "nove centavos\n"},
      {{"extenso", "1,01"}, "um real e um centavo\n"},
      {{"extenso", "21.21", "--dolar"}, "vinte e um dolares americanos e vinte e um cents\n"},
      {{"extenso", "--numero", "21.21"}, "vinte e um\n"},
      {{"extenso", "0", "--numero"}, "zero\n"},
      {{"extenso", "999999999999.99", "--numero"},
       "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, novecentos e "
       "noventa e nove mil, novecentos e noventa e nove\n"},
  };
  TPastaTemp vTemp("extenso");
  for (const TCaso& c : cCasos) {
    SCOPED_TRACE(c.Args[1]);
    const TResultado vResultado = ExecutaAdmin(c.Args, vTemp.Caminho());
    EXPECT_EQ(vResultado.Codigo, 0);
    EXPECT_EQ(vResultado.Saida, c.Saida);
    EXPECT_EQ(vResultado.Erro, "");
  }
}

TEST(CmdExtenso, ValorRuimSaiComCodigo2) {
  struct TCaso {
    std::vector<std::string> Args;
    std::string InicioDoErro;
  };
  // Thousands separators such as "1.234,56" and a trailing comma are invalid. Negative values and
  // 10^12 are out of range. A missing value, an extra value or an unknown option prints the usage.
  const std::vector<TCaso> cCasos = {
      {{"extenso", "abc"}, "extenso: valor inválido \"abc\""},
      {{"extenso", "1.234,56"}, "extenso: valor inválido \"1.234,56\""},
      {{"extenso", "12,"}, "extenso: valor inválido \"12,\""},
      {{"extenso", "-5"}, "extenso: Valor fora da faixa"},
      {{"extenso", "1000000000000"}, "extenso: Valor fora da faixa"},
      {{"extenso"}, "uso: quenarde-admin extenso VALOR [--dolar] [--numero]"},
      {{"extenso", "1", "2"}, "uso: quenarde-admin extenso"},
      {{"extenso", "1", "--euro"}, "uso: quenarde-admin extenso"},
  };
  TPastaTemp vTemp("extenso-ruim");
  for (const TCaso& c : cCasos) {
    // Args[1] exists only when something follows the command.
    SCOPED_TRACE(c.Args.size() > 1 ? c.Args[1] : "(sem valor)");
    const TResultado vResultado = ExecutaAdmin(c.Args, vTemp.Caminho());
    EXPECT_EQ(vResultado.Codigo, 2);
    EXPECT_EQ(vResultado.Saida, "");
    EXPECT_EQ(vResultado.Erro.rfind(c.InicioDoErro, 0), 0u) << vResultado.Erro;
  }
}

}  // namespace
}  // namespace quenarde::testadmin
