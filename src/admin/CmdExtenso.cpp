// extenso: an amount written out in Portuguese words, for scripts that print
// receipts and promissory notes.
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::admin {

namespace {

// The same name is used for registration and for usage errors, so the two cannot drift apart.
const char* const cNomeExtenso = "extenso";

// Digits with at most one "," or "." as the decimal separator, optionally
// signed (the range check then speaks about negative amounts).
bool LeValor(std::string pTexto, long double& pValor) {
  // At most one leading sign is skipped. A lone "-" or "+" has no digits and is rejected by the
  // next line.
  const std::size_t vInicio = !pTexto.empty() && (pTexto[0] == '-' || pTexto[0] == '+') ? 1 : 0;
  if (pTexto.size() == vInicio) return false;
  int vSeparadores = 0;
  for (std::size_t i = vInicio; i < pTexto.size(); ++i) {
    char& c = pTexto[i];
    if (c == ',' || c == '.') {
      c = '.';
      // Each separator becomes '.' for from_chars. It must sit between digits, so "1,5" passes as
      // 1.5, while ",5", "5," and "1,2.3" are rejected.
      if (++vSeparadores > 1 || i == vInicio || i + 1 == pTexto.size()) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  // from_chars takes a leading '-' but not '+', so only '+' is dropped here.
  if (pTexto[0] == '+') pTexto.erase(0, 1);
  const auto [vFim, vErro] = std::from_chars(pTexto.data(), pTexto.data() + pTexto.size(), pValor);
  return vErro == std::errc() && vFim == pTexto.data() + pTexto.size();
}

// The flags may come in any order around exactly one value. Any other argument starting with "--"
// is a usage error, so "-5" reaches LeValor while "--5" does not.
int Extenso(const std::vector<std::string>& pArgs) {
  std::string vValor;
  bool vDolar = false, vNumero = false;
  for (const std::string& vArg : pArgs) {
    if (vArg == "--dolar") {
      vDolar = true;
    } else if (vArg == "--numero") {
      vNumero = true;
    } else if (vValor.empty() && !vArg.empty() && vArg.rfind("--", 0) != 0) {
      vValor = vArg;
    } else {
      return UsageError(cNomeExtenso);
    }
  }
  if (vValor.empty()) return UsageError(cNomeExtenso);
  long double vNumeroLido = 0;
  if (!LeValor(vValor, vNumeroLido)) {
    std::cerr << "extenso: valor inválido \"" << vValor
              << "\": use dígitos com \",\" ou \".\" como separador decimal\n";
    return 2;
  }
  try {
    // An EArgumentException raised here is reported with its own text and exit code 2, the same
    // code as bad arguments.
    std::cout << Util::Funcoes::TFuncoes::get().ValorPorExtenso(vNumeroLido, !vNumero,
                                                                vDolar ? 1 : 0)
              << "\n";
    return 0;
  } catch (const EArgumentException& E) {
    std::cerr << "extenso: " << E.what() << "\n";
    return 2;
  }
}

const bool vRegistrado = RegisterCommand(
    {cNomeExtenso, "extenso VALOR [--dolar] [--numero]", &Extenso,
     "Escreve VALOR (vírgula decimal) por extenso em reais, ou em dólares com --dolar, ou só o\n"
     "número com --numero, para recibos e promissórias. Saída: 0, 2 com argumentos ruins.",
     false});

}  // namespace
}  // namespace quenarde::admin
