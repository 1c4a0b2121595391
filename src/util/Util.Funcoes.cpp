/*
 * TFuncoes is one shared object, reached through get(), that gathers text, number, date and mask
 * helpers. Many methods only forward to FuncoesComuns, and some local tables and helpers sit in
 * unnamed namespaces next to the method that uses them. The amount in words splits a fixed-width
 * formatted number into groups of three digits and joins their words with "e" or commas. Character
 * stripping works on UTF-32 text and applies each requested class in a fixed order. Mask building
 * and time completion rewrite strings step by step and throw on results they cannot use.
 */
#include <quenarde/util/Util.Funcoes.h>

#include <algorithm>
#include <cmath>

#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>
#include <quenarde/util/FuncoesComuns.h>

namespace quenarde::Util::Funcoes {

namespace fc = FuncoesComuns;

TFuncoes& TFuncoes::get() {
  // A function-local static, built once on the first call, even when several threads make that
  // first call at the same time.
  static TFuncoes vInstancia;
  return vInstancia;
}

// ---- Arredondamento e truncamento ----

double TFuncoes::Round(double pValor, int pDecimais) const {
  try {
    // A conversion error in the rounding routine yields 0 instead of propagating.
    return fc::ArredondaCientifico(pValor, pDecimais);
  } catch (const EConvertError&) {
    return 0;
  }
}

double TFuncoes::Trunc(double pValor, int pDecimais) const {
  return fc::TruncaTexto(pValor, pDecimais);
}

double TFuncoes::DivisaoSegura(double pDividendo, double pDivisor) const {
  return fc::Divide(pDividendo, pDivisor);
}

// ---- Valor por extenso ----

namespace {

// Each table is indexed by one digit, and index 0 is "", so a zero digit adds no word. cDezAVinte
// holds 11-19 indexed by the units digit.
const char* const cUnidades[] = {"",      "um",   "dois", "três", "quatro",
                                 "cinco", "seis", "sete", "oito", "nove"};
const char* const cDezAVinte[] = {"",       "onze",      "doze",      "treze",   "quatorze",
                                  "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const cDezenas[] = {"",          "dez",      "vinte",   "trinta",  "quarenta",
                                "cinqüenta", "sessenta", "setenta", "oitenta", "noventa"};
const char* const cCentenas[] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

struct TMoeda {
  const char* Redondo;  // round millions or billions
  const char* Singular;
  const char* Plural;
  const char* Centavo;
  const char* Centavos;
};
const TMoeda cReais = {" de reais", " real", " reais", " centavo", " centavos"};
const TMoeda cDolares = {" de dolares americanos", " dolar americano", " dolares americanos",
                         " cent", " cents"};

// Words of a group of three digit characters ("000" gives "").
std::string Grupo(const std::string& pDigitos) {
  // Expects exactly three digit characters. Examples: "115" gives "cento e quinze", "100" gives
  // "cem", and "021" gives "vinte e um".
  const int h = pDigitos[0] - '0', t = pDigitos[1] - '0', u = pDigitos[2] - '0';
  std::string vDezena, vUnidade, vCentena;
  if (t == 1 && u != 0) {
    vUnidade = cDezAVinte[u];
  } else {
    vDezena = cDezenas[t];
    vUnidade = cUnidades[u];
  }
  if (h == 1 && vDezena.empty() && vUnidade.empty()) {
    vCentena = "cem";
  } else {
    vCentena = cCentenas[h];
  }
  std::string vResultado = vCentena;
  if (!vCentena.empty() && (!vDezena.empty() || !vUnidade.empty())) vResultado += " e ";
  vResultado += vDezena;
  if (!vDezena.empty() && !vUnidade.empty()) vResultado += " e ";
  return vResultado + vUnidade;
}

std::string Escala(const std::string& pDigitos, const char* pSingular, const char* pPlural) {
  const std::string vPalavras = Grupo(pDigitos);
  if (vPalavras.empty()) return "";
  // Only "001" takes the singular. Thousands pass " mil" as both forms, so "002" gives "dois mil".
  return vPalavras + (pDigitos == "001" ? pSingular : pPlural);
}

bool TemE(const std::string& pTexto) { return pTexto.find(" e ") != std::string::npos; }

// An empty side returns the other side alone, so missing groups add no connector.
std::string Junta(const std::string& pEsquerda, const std::string& pDireita, bool pVirgula) {
  if (pEsquerda.empty() || pDireita.empty()) return pEsquerda + pDireita;
  return pEsquerda + (pVirgula ? ", " : " e ") + pDireita;
}

}  // namespace

std::string TFuncoes::ValorPorExtenso(long double pValor, bool pMoeda, int pTipo) const {
  // Zero writes nothing in money mode and "zero" otherwise. Non-money mode ignores the cents
  // entirely.
  if (pValor == 0) return pMoeda ? "" : "zero";
  // Twelve integer digits, the separator, two decimals; anything longer no
  // longer fits the word groups.
  const std::string vTexto =
      std::isfinite(pValor) && pValor > 0 ? FormatFloat("000000000000.00", pValor) : std::string();
  if (vTexto.size() != 15) {
    throw EArgumentException(
        "Valor fora da faixa para escrita por extenso (0 a 999.999.999.999,99): " +
        FloatToStr(pValor));
  }
  const std::string G3 = Escala(vTexto.substr(0, 3), " bilhão", " bilhões");
  const std::string G2 = Escala(vTexto.substr(3, 3), " milhão", " milhões");
  const std::string G1 = Escala(vTexto.substr(6, 3), " mil", " mil");
  const std::string G0 = Grupo(vTexto.substr(9, 3));
  // A comma is used instead of " e " when the lower part already has an "e". Examples: 2150 gives
  // "dois mil, cento e cinqüenta", and 1000100 gives "um milhão e cem".
  std::string N = Junta(G1, G0, TemE(G0));
  N = Junta(G2, N, TemE(G2) || TemE(G1 + G0));
  N = Junta(G3, N, TemE(G3) || TemE(G2 + G1 + G0));
  if (!pMoeda) return N;

  // A pTipo of 0 selects reais, and any other value selects dollars.
  const TMoeda& vMoeda = pTipo == 0 ? cReais : cDolares;
  const std::string vCentavos = vTexto.substr(13, 2);
  // Offsets 13-14 hold the two decimals, padded to three digits, so "05" becomes "cinco".
  const std::string C = Grupo("0" + vCentavos);
  // An amount below half a cent has nothing to write.
  if (N.empty() && C.empty()) return "";
  std::string vResultado;
  // Round millions or billions take " de reais", as in 2000000 giving "dois milhões de reais".
  if (G1.empty() && G0.empty() && (!G2.empty() || !G3.empty())) {
    vResultado = N + vMoeda.Redondo;
  } else {
    // The singular is used only when the integer part is exactly 1: 1.50 gives "um real e
    // cinqüenta centavos".
    vResultado = N + (std::trunc(pValor) == 1 ? vMoeda.Singular : vMoeda.Plural);
  }
  if (!C.empty()) {
    const std::string vCentavo = C + (vCentavos == "01" ? vMoeda.Centavo : vMoeda.Centavos);
    // For values of 1 or less, only the cents are written, so 0.50 gives "cinqüenta centavos" and
    // the empty integer part with its currency word is dropped.
    vResultado = pValor > 1 ? vResultado + " e " + vCentavo : vCentavo;
  }
  return vResultado;
}

// ---- Texto: preenchimento e repeticao ----

std::string TFuncoes::PadL(const std::string& pString, int pTamanho) const {
  return fc::PadL(pString, pTamanho);
}

std::string TFuncoes::PadR(const std::string& pString, int pTamanho) const {
  return fc::PadR(pString, pTamanho);
}

std::string TFuncoes::PadC(const std::string& pString, int pTamanho) const {
  return fc::PadC(pString, pTamanho);
}

std::string TFuncoes::StrZero(const std::string& pValor, int pTamanho) const {
  return fc::StrZero(pValor, pTamanho);
}

std::string TFuncoes::RetornaEspaco(int pTamanho) const { return StringOfChar(U' ', pTamanho); }

std::string TFuncoes::CopyRight(const std::string& pString, int pQuantidade) const {
  if (pQuantidade <= 0) return "";
  const int vTamanho = Length(pString);
  // The start is clamped to 1 in the 1-based Copy. "abcde" with 2 gives start 4 and "de", while a
  // count longer than the text returns the whole text.
  return Copy(pString, std::max(1, vTamanho - pQuantidade + 1), pQuantidade);
}

std::string TFuncoes::Replicar(const std::string& pChr, int pQtde) const {
  return fc::Replicar(pChr, pQtde);
}

// ---- Texto: digitos e numeros ----

std::string TFuncoes::SoNumero(const std::string& pValor) const { return fc::SoNumero(pValor); }

bool TFuncoes::isNumero(const std::string& pValor) const { return fc::SoDigitos(pValor); }

std::string TFuncoes::RetiraZeroAEsquerda(const std::string& pNumero) const {
  int vNumero = 0;
  // Leading zeros vanish by parsing to int: "007" gives "7". Non-numeric text or a value outside
  // int range gives "".
  return TryStrToInt(pNumero, vNumero) ? IntToStr(vNumero) : "";
}

// No range check: 'a' gives 49.
int TFuncoes::CharToInt(char32_t pChar) const { return static_cast<int>(pChar) - '0'; }

char32_t TFuncoes::IntToChar(int pValor) const { return static_cast<char32_t>(pValor + '0'); }

// ---- Texto: busca e troca ----

std::string TFuncoes::Troca(const std::string& pString, const std::string& pAnterior,
                            const std::string& pNovo) const {
  return fc::TrocaTodos(pString, pAnterior, pNovo);
}

int TFuncoes::PosLast(const std::string& SubStr, const std::string& S) const {
  int vUltima = 0;
  // The search resumes one past the previous match, so overlapping matches count: "aa" in "aaa"
  // gives 2. The result is 1-based, and 0 means not found.
  for (int vPos = Pos(SubStr, S); vPos > 0; vPos = Pos(SubStr, S, vPos + 1)) vUltima = vPos;
  return vUltima;
}

std::string TFuncoes::RetornarConteudoEntre(const std::string& Frase, const std::string& Inicio,
                                            const std::string& Fim, bool IncluiInicioFim) const {
  // Uses the first Inicio and the first Fim after it, and returns "" if either is missing.
  // Example: "x[ab]y" with "[" and "]" gives start 2, content at 3, end at 5, so Copy(3, 2)
  // returns "ab".
  const int vInicio = Pos(Inicio, Frase);
  if (vInicio == 0) return "";
  const int vDepois = vInicio + Length(Inicio);
  const int vFim = Pos(Fim, Frase, vDepois);
  if (vFim == 0) return "";
  const std::string vConteudo = Copy(Frase, vDepois, vFim - vDepois);
  return IncluiInicioFim ? Inicio + vConteudo + Fim : vConteudo;
}

// ---- Texto: espacos e linhas ----

std::string TFuncoes::EliminaEspacoDuplo(const std::string& pTexto) const {
  std::string vResultado;
  // Runs of blanks become one blank. A single trailing blank is kept.
  bool vAnteriorBranco = true;  // also drops the leading blanks
  for (char c : pTexto) {
    if (c == ' ' && vAnteriorBranco) continue;
    vResultado += c;
    vAnteriorBranco = c == ' ';
  }
  return vResultado;
}

std::string TFuncoes::AdicionaQuebraLinha(const std::string& pTexto, int pTamanhoLinha) const {
  if (pTamanhoLinha <= 0) return pTexto;
  const std::u32string vTexto = ToU32(pTexto);
  std::u32string vResultado;
  for (std::size_t i = 0; i < vTexto.size(); ++i) {
    vResultado += vTexto[i];
    // Counts code points, not bytes, and adds CRLF after the last line too when the length is an
    // exact multiple: "abcd" with 2 gives "ab\r\ncd\r\n".
    if ((i + 1) % pTamanhoLinha == 0) vResultado += U"\r\n";
  }
  return FromU32(vResultado);
}

// ---- Texto: limpeza de caracteres ----

std::string TFuncoes::TrocaAcento(const std::string& pTexto) const {
  return fc::TrocaAcento(pTexto);
}

namespace {

std::u32string Sem(const std::u32string& pTexto, const std::u32string& pLista) {
  std::u32string vResultado;
  for (char32_t c : pTexto) {
    if (!fc::Contem(pLista, c)) vResultado += c;
  }
  return vResultado;
}

}  // namespace

std::string TFuncoes::RetiraCaracteres(const std::string& pTexto,
                                       const TCaracteres& pCaracteres) const {
  // An empty set returns "", not the input text.
  if (pCaracteres.empty()) return "";
  const auto Tem = [&](TCaractere c) { return pCaracteres.count(c) > 0; };
  std::u32string vTexto = ToU32(pTexto);
  if (Tem(ccEspeciais)) vTexto = Sem(vTexto, fc::cEspeciais);
  if (Tem(ccSimbolos)) vTexto = Sem(vTexto, fc::cSimbolos);
  if (Tem(ccSimbolosPerigosos)) vTexto = Sem(vTexto, fc::cPerigosos);
  // Accented letters become the plain letter at the same index in cNormais. When ccNormais is also
  // requested they are dropped instead, because plain letters are removed afterwards anyway.
  if (Tem(ccAlfa)) {
    std::u32string vResultado;
    for (char32_t c : vTexto) {
      const std::size_t vIndice = fc::cAcentuados.find(c);
      if (vIndice == std::u32string::npos) {
        vResultado += c;
      } else if (!Tem(ccNormais)) {
        vResultado += fc::cNormais[vIndice];
      }
    }
    vTexto = vResultado;
  }
  if (Tem(ccNormais)) vTexto = Sem(vTexto, fc::cNormais);
  return FromU32(vTexto);
}

// May change pChar: with ccAlfa and without ccNormais, an accented letter is replaced by its plain
// form and false is returned.
bool TFuncoes::IsCaractere(char32_t& pChar, const TCaracteres& pCaracteres) const {
  const auto Tem = [&](TCaractere c) { return pCaracteres.count(c) > 0; };
  if (Tem(ccEspeciais) && fc::Contem(fc::cEspeciais, pChar)) return true;
  if (Tem(ccSimbolos) && fc::Contem(fc::cSimbolos, pChar)) return true;
  const std::size_t vIndice = fc::cAcentuados.find(pChar);
  if (Tem(ccAlfa) && vIndice != std::u32string::npos) {
    if (Tem(ccNormais)) return true;
    pChar = fc::cNormais[vIndice];
    return false;
  }
  return Tem(ccNormais) && fc::Contem(fc::cNormais, pChar);
}

std::string TFuncoes::RemoveCaracteresEspeciais(const std::string& pTexto) const {
  if (pTexto.empty()) return "";
  // Spaces are collapsed before stripping and the result is trimmed last, so blanks left where
  // characters were removed are collapsed only if they were already doubled.
  return Trim(
      RetiraCaracteres(EliminaEspacoDuplo(pTexto), {ccEspeciais, ccAlfa, ccSimbolosPerigosos}));
}

std::string TFuncoes::ConverteEspecialXMLToStr(const std::string& pTexto) const {
  std::string vTexto = pTexto;
  // Always works on the first remaining "&#". The number ends at the first ";" in the whole text.
  // One unconvertible reference stops the loop and returns early, so none of the named entities
  // below are replaced either.
  for (int vPos = Pos("&#", vTexto); vPos > 0; vPos = Pos("&#", vTexto)) {
    const std::string vNumero = Copy(vTexto, vPos + 2, Pos(";", vTexto) - vPos - 2);
    // Decimal references only: "&#x41;" and the like stop the conversion.
    if (vNumero.empty() || vNumero.size() > 7 || !fc::SoDigitos(vNumero)) return vTexto;
    const long vCodigo = std::stol(vNumero);
    if (vCodigo > 0x10FFFF || (vCodigo >= 0xD800 && vCodigo <= 0xDFFF)) return vTexto;
    vTexto = fc::TrocaTodos(vTexto, "&#" + vNumero + ";", FromU32(static_cast<char32_t>(vCodigo)));
  }
  vTexto = fc::TrocaTodos(vTexto, "&quot;", "\"");
  vTexto = fc::TrocaTodos(vTexto, "&amp;", "&&");
  vTexto = fc::TrocaTodos(vTexto, "&lt;", "<");
  return fc::TrocaTodos(vTexto, "&gt;", ">");
}

// ---- Mascaras ----

namespace {

// Reversing before and after makes the replacement run from the right end. pDe and pPara are
// therefore written reversed.
std::string TrocaInvertido(std::string pTexto, const std::string& pDe, const std::string& pPara) {
  std::reverse(pTexto.begin(), pTexto.end());
  pTexto = fc::TrocaTodos(pTexto, pDe, pPara);
  std::reverse(pTexto.begin(), pTexto.end());
  return pTexto;
}

}  // namespace

std::string TFuncoes::MontaMascara(int pTamanho, int pDecimais) const {
  // Example: size 10 with 2 decimals builds "######0.00", and the first swap groups it into
  // "###,##0.00". The "0." part means the mask is never empty.
  std::string vMascara =
      pDecimais <= 0 ? Replicar("#", pTamanho - 2) + "0."
                     : Replicar("#", pTamanho - pDecimais - 2) + "0." + Replicar("0", pDecimais);
  vMascara = TrocaInvertido(vMascara, ".0###", ".0##,");
  vMascara = TrocaInvertido(vMascara, "####", ",###");
  // Forces the first character to '#' unless the grouping placed a comma there.
  if (vMascara[0] != ',') vMascara[0] = '#';
  return vMascara;
}

// ---- Datas e horas ----

std::string TFuncoes::CompletaData(const std::string& pData, int pAnoBase) const {
  return fc::CompletaData(pData, pAnoBase, false);
}

namespace {

std::string DoisDigitos(int pValor) { return fc::StrZero(IntToStr(pValor), 2); }

}  // namespace

std::string TFuncoes::CompletaHora(const std::string& pHora) const {
  std::string T = pHora;
  // Text without a colon is read as packed digits, so "1230" becomes "12:30".
  if (Pos(":", T) == 0) {
    T = fc::CompletaDireita(Copy(T, 1, 2), 2) + ":" + fc::CompletaDireita(Copy(T, 3, 2), 2);
    if (Length(pHora) > 4) T += ":" + fc::CompletaDireita(Copy(pHora, 5, 4), 4);
  }
  const std::string vSegundos = Copy(Trim(T), 7, 2);
  // Blank minutes take the current minute, and blank seconds below take the current second. "1230"
  // therefore ends as "12:30:" followed by the current second. A blank hour returns the text
  // unchanged.
  if (fc::EmBranco(Copy(Trim(T), 4, 2))) {
    if (fc::EmBranco(Copy(T, 1, 2))) return T;
    if (!fc::EmBranco(Copy(T, 4, 2))) {
      T = fc::StrZero(Copy(T, 1, 2), 2) + ":" + fc::StrZero(Copy(T, 4, 2), 2);
    } else {
      const std::string vHoras = Copy(T, 2, 1) != ":" ? Copy(T, 1, 2) : Copy(T, 1, 1);
      T = fc::StrZero(vHoras, 2) + ":" + DoisDigitos(MinuteOf(Now()));
    }
  }
  if (fc::EmBranco(vSegundos)) {
    if (fc::EmBranco(Copy(T, 1, 2)) || fc::EmBranco(Copy(T, 4, 2))) return T;
    if (fc::EmBranco(Copy(T, 6, 2))) {
      T = fc::StrZero(Copy(T, 1, 2), 2) + ":" + fc::StrZero(Copy(T, 4, 2), 2) + ":" +
          DoisDigitos(SecondOf(Now()));
    }
    if (Copy(T, 6, 1) != ":") T = Copy(T, 1, 5) + ":" + Copy(T, 6, Length(T));
  }
  TDateTime vHora;
  // Any result that does not parse as a time throws "Hora inválida.".
  if (!TryStrToTime(T, vHora)) throw Exception("Hora inválida.");
  return T;
}

std::string TFuncoes::retornaDescricaoDiaSemana(int pDia) const {
  static const char* const cDias[] = {"Domingo", "Segunda", "Terça", "Quarta",
                                      "Quinta",  "Sexta",   "Sábado"};
  // 0 is Domingo and 6 is Sábado. Any other value gives "Indefinido".
  return pDia >= 0 && pDia <= 6 ? cDias[pDia] : "Indefinido";
}

}  // namespace quenarde::Util::Funcoes
