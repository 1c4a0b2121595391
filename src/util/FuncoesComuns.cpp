/*
 * Numeric and text helpers. Rounding and truncation pass through decimal text to shed binary
 * noise, and division returns 0 instead of non-finite results. Accents are stripped through
 * index-paired character tables, and texts are padded or zero-filled to a width. CompletaData
 * completes a partly typed dd/mm/yyyy entry, filling missing parts from today, expanding two-digit
 * years around a pivot and rejecting malformed years. Text positions follow Copy's one-based
 * convention, and failures surface as EConvertError or Exception.
 */
#include <quenarde/util/FuncoesComuns.h>

#include <cmath>

#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/FormatSettings.h>
#include <quenarde/platform/Text.h>

namespace quenarde::FuncoesComuns {

// Paired by index with cNormais: the character at position n of cAcentuados becomes the one at
// position n of cNormais. Both strings must keep the same length and order.
const std::u32string cAcentuados = U"àáâãäåèéêëìíîïòóôõöùúûüçýÿñÀÁÂÃÄÅÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÇÝŸÑ€";
const std::u32string cNormais = U"aaaaaaeeeeiiiiooooouuuucyynAAAAAAEEEEIIIIOOOOOUUUUCYYNC";
const std::u32string cEspeciais = U"&;ØøÐÞþðÆßæ¼½¡¾£©¥®§ª¤²¦³«¹¬¯µº¶´·¨°±¸»¿×¢÷^;ºª`~";
const std::u32string cSimbolos = U"\\/*-+[]{}()_=*''\"!?|<>#$%@&;:,.";
const std::u32string cPerigosos = U"\\*+[]{}_''\"|<>#$%@&";

namespace {

// Parses into long double and throws EConvertError, quoting the text, when it is not a number.
long double LeNumero(const std::string& pTexto) {
  long double vValor = 0;
  if (!TryStrToFloat(pTexto, vValor)) {
    throw EConvertError("'" + pTexto + "' is not a valid floating point value");
  }
  return vValor;
}

}  // namespace

// This rounds half away from zero. For example, 2.675 with 2 decimals: the scaled text is 267.5,
// the fraction 0.5 lifts 267 to 268, and the result is 2.68; -2.675 likewise gives -2.68.
double ArredondaCientifico(double pValor, int pDecimais) {
  // The power is a single-precision value, exact up to 10^10.
  const long double vPotencia = static_cast<float>(std::pow(10.0L, pDecimais));
  // Fifteen significant digits drop the binary noise: 2.675 * 100 -> 267.5.
  const long double vEscalado = LeNumero(FloatToStr(pValor * vPotencia));
  long double vInteiro = std::trunc(vEscalado);
  const long double vFracao = vEscalado - vInteiro;
  // The fraction carries the sign of the scaled value, so the negative branch handles values below
  // zero symmetrically.
  if (vFracao >= 0.5L) {
    vInteiro += 1;
  } else if (vFracao <= -0.5L) {
    vInteiro -= 1;
  }
  return static_cast<double>(vInteiro / vPotencia);
}

// This cuts digits rather than rounding. For example, 3.14159 with 2 decimals becomes the text
// "3.14" and then 3.14. With 0 decimals "3." is left, and its bare separator is dropped to give 3.
double TruncaTexto(double pValor, int pDecimais) {
  std::string vTexto = FloatToStr(pValor);
  if (vTexto.find('E') != std::string::npos && std::isfinite(pValor)) {
    // Exponent form has no plain decimal text to cut; truncate the number.
    const long double vPotencia = std::pow(10.0L, std::max(0, pDecimais));
    return static_cast<double>(std::trunc(pValor * vPotencia) / vPotencia);
  }
  // The separator searched for is the locale default, not the process setting.
  const char vSeparador = DefaultFormatSettings().DecimalSeparator;
  const std::size_t vPos = vTexto.find(vSeparador);
  if (vPos != std::string::npos) {
    vTexto = vTexto.substr(0, vPos + 1 + std::max(0, pDecimais));
    if (vTexto.back() == vSeparador) vTexto.pop_back();
  }
  return static_cast<double>(LeNumero(vTexto));
}

// Returns 0 for a zero divisor, and also when the quotient overflows or is NaN.
double Divide(double pDividendo, double pDivisor) {
  if (pDivisor == 0) return 0;
  const double vResultado = pDividendo / pDivisor;
  return std::isfinite(vResultado) ? vResultado : 0;
}

// Trims the text, then maps each character through the accent table. Characters found in
// cEspeciais are dropped, and the test runs after the mapping.
std::string TrocaAcento(const std::string& pTexto) {
  std::u32string vResultado;
  for (char32_t c : ToU32(Trim(pTexto))) {
    const std::size_t vIndice = cAcentuados.find(c);
    if (vIndice != std::u32string::npos) c = cNormais[vIndice];
    if (!Contem(cEspeciais, c)) vResultado += c;
  }
  return FromU32(vResultado);
}

std::string TrocaTodos(const std::string& pTexto, const std::string& pAnterior,
                       const std::string& pNovo) {
  // An empty pattern would match everywhere, so the text is returned unchanged.
  if (pAnterior.empty()) return pTexto;
  // Byte search is safe: a valid UTF-8 pattern only matches at character starts.
  std::string vResultado;
  std::size_t vInicio = 0;
  // Matches are replaced left to right without overlap; for example, "aaa" with "aa" replaced by
  // "b" gives "ba".
  for (std::size_t vPos = pTexto.find(pAnterior); vPos != std::string::npos;
       vPos = pTexto.find(pAnterior, vInicio)) {
    vResultado.append(pTexto, vInicio, vPos - vInicio).append(pNovo);
    vInicio = vPos + pAnterior.size();
  }
  return vResultado.append(pTexto, vInicio);
}

// Right-aligns the text in characters, not bytes. A longer text keeps its last pTamanho
// characters: "12345" at width 3 gives "345", and "7" gives two spaces then "7".
std::string PadL(const std::string& pTexto, int pTamanho) {
  if (pTamanho <= 0) return "";
  std::u32string vTexto = ToU32(pTexto);
  if (vTexto.size() > static_cast<std::size_t>(pTamanho)) {
    vTexto.erase(0, vTexto.size() - pTamanho);
  }
  return FromU32(std::u32string(pTamanho - vTexto.size(), U' ') + vTexto);
}

std::string PadR(const std::string& pTexto, int pTamanho) {
  if (pTamanho <= 0) return "";
  // Cuts to the first pTamanho characters, trims both ends, then pads with spaces on the right.
  return CompletaDireita(Trim(Copy(pTexto, 1, pTamanho)), pTamanho);
}

std::string PadC(const std::string& pTexto, int pTamanho) {
  if (pTamanho <= 0) return "";
  std::u32string vTexto = ToU32(pTexto);
  while (vTexto.size() < static_cast<std::size_t>(pTamanho)) vTexto = U' ' + vTexto + U' ';
  return FromU32(vTexto.substr(0, pTamanho));
}

// Trims, keeps the last pTamanho characters when the text is longer, then left-fills with '0': "
// 42" at width 5 gives "00042", and "123456" at width 4 gives "3456".
std::string StrZero(const std::string& pTexto, int pTamanho) {
  std::string vTexto = Trim(pTexto);
  if (Length(vTexto) > pTamanho) vTexto = PadL(vTexto, pTamanho);
  return StringOfChar(U'0', pTamanho - Length(vTexto)) + vTexto;
}

std::string Replicar(const std::string& pTexto, int pQtde) {
  std::string vResultado;
  // A count of zero or less gives the empty string.
  for (int i = 0; i < pQtde; ++i) vResultado += pTexto;
  return vResultado;
}

std::string SoNumero(const std::string& pTexto) {
  std::string vResultado;
  for (char c : pTexto) {
    // Keeps ASCII digits only; any other byte, including every byte of a multi-byte character, is
    // dropped.
    if (c >= '0' && c <= '9') vResultado += c;
  }
  return vResultado;
}

// An empty text counts as all digits and returns true.
bool SoDigitos(const std::string& pTexto) {
  for (char c : pTexto) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string CompletaDireita(const std::string& pTexto, int pTamanho) {
  return pTexto + StringOfChar(U' ', pTamanho - Length(pTexto));
}

bool EmBranco(const std::string& pTexto) { return Trim(pTexto).empty(); }

namespace {

// Large enough that Copy takes everything from the start position to the end.
constexpr int cResto = 1000000;  // "the rest of the text" for Copy

// Day (and month) present, year missing: fill in from today.
std::string CompletaComHoje(const std::string& T, int pAnoHoje, int pMesHoje) {
  std::string vData;
  if (!EmBranco(Copy(T, 4, 2))) {
    vData = StrZero(Copy(T, 1, 2), 2) + "/" + StrZero(Copy(T, 4, 2), 2) + "/" + IntToStr(pAnoHoje);
  } else {
    // With no month typed, the day is one character when a '/' follows it, otherwise two. The
    // current month and year are then filled in.
    const std::string vDia = Copy(T, 2, 1) != "/" ? Copy(T, 1, 2) : Copy(T, 1, 1);
    vData = StrZero(vDia, 2) + "/" + StrZero(IntToStr(pMesHoje), 2) + "/" +
            StrZero(IntToStr(pAnoHoje), 4);
  }
  // Forces the second separator into position 6.
  if (Copy(vData, 6, 1) != "/") vData = Copy(vData, 1, 5) + "/" + Copy(vData, 6, 4);
  return vData;
}

// Two-digit year expanded around the pivot. Both centuries write the year
// with two digits ("05" -> 1905, never "195").
std::string ExpandeSeculo(const std::string& T, int pAnoBase) {
  const int vAno = StrToInt(Copy(T, 7, 2));
  // For example, with pivot 50, a two-digit year of 49 gets the prefix "20" and 75 gets "19".
  return Copy(T, 1, 6) + (vAno < pAnoBase ? "20" : "19") + StrZero(IntToStr(vAno), 2);
}

}  // namespace

std::string CompletaData(const std::string& pData, int pAnoBase, bool pMascara) {
  std::string T = pData;
  if (pMascara) {
    // In masked input, underscores mark unfilled positions; they become spaces so the blank tests
    // below see them.
    T = StringReplace(T, "_", " ", rfReplaceAll);
  } else if (Pos("/", T) == 0) {
    // Text without slashes is read as ddmmyyyy digits. Each part is padded with spaces to its
    // width, so "ddmmyy" becomes "dd/mm/yy" followed by two spaces.
    T = CompletaDireita(Copy(T, 1, 2), 2) + "/" + CompletaDireita(Copy(T, 3, 2), 2) + "/" +
        CompletaDireita(Copy(T, 5, 4), 4);
  }
  int vAnoHoje = 0, vMesHoje = 0, vDiaHoje = 0;
  DecodeDate(Date(), vAnoHoje, vMesHoje, vDiaHoje);
  if (EmBranco(Copy(T, 7, 4))) {
    // A blank day together with a blank year means nothing was typed, so the text is returned as
    // it stands.
    if (EmBranco(Copy(T, 1, 2))) return T;
    T = CompletaComHoje(T, vAnoHoje, vMesHoje);
  }
  // For a three-character year, the first digit of the current year is put in front of it.
  if (Length(Copy(Trim(T), 7, 4)) == 3) {
    T = Copy(T, 1, 6) + Copy(IntToStr(vAnoHoje), 1, 1) + Copy(T, 7, cResto);
  }
  // Spaces inside the year are removed, and the year is cut to at most four characters.
  T = Copy(T, 1, 6) + Copy(StringReplace(Copy(T, 7, cResto), " ", "", rfReplaceAll), 1, 4);

  std::string vResultado = T;
  const bool vAnoCompleto = !EmBranco(Copy(Trim(T), 9, 2));
  // A trimmed text of 9 characters with characters at positions 9 and 10 means a three-digit year
  // survived; it is rejected with the text appended after a line break, which differs with
  // pMascara.
  if (vAnoCompleto && Length(Trim(T)) == 9) {
    throw Exception((pMascara ? "Período inválido.\r" : "Período inválido.\r\n") + T);
  }
  TDateTime vData;
  // Only unmasked input is checked as a real date. The check runs on the text before any century
  // expansion.
  if (!pMascara && !TryStrToDate(T, vData)) throw Exception("Data inválida.");
  // A two-digit year is expanded to four digits. Otherwise the text is returned as built above.
  if (!vAnoCompleto && !EmBranco(Copy(T, 7, 2))) vResultado = ExpandeSeculo(T, pAnoBase);
  return vResultado;
}

}  // namespace quenarde::FuncoesComuns
