/*
 * Check-digit validation of CPF, CNPJ and state registrations, plus mask removal and formatting.
 * ValidaCPFCNPJ counts characters, then runs CPFValido or CNPJValido, whose readers throw
 * EConversao on a bad character. ValidaInscEst strips punctuation and dispatches by UF through the
 * static map from RegrasPorUF to one rule per state, built from the shared sum helpers and the
 * remainder rules RegraA to RegraE. Both public checks catch every exception and answer false.
 * FormataMascaraCNPJCPF splits UTF-8 text into characters, so a multibyte character fills one mask
 * position.
 */
#include <quenarde/base/UValidacoes.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace quenarde {

namespace {

bool EhDigito(char pChar) { return pChar >= '0' && pChar <= '9'; }

bool SoDigitos(const std::string& pTexto) {
  return std::all_of(pTexto.begin(), pTexto.end(), EhDigito);
}

// ---------------------------------------------------------------- CPF/CNPJ

// Empty text, or one character repeated to the end (one character included).
bool CaracteresRepetidos(const std::string& pTexto) {
  if (pTexto.empty()) return true;
  return std::all_of(pTexto.begin(), pTexto.end(), [&](char c) { return c == pTexto.front(); });
}

std::size_t ContaDigitos(const std::string& pTexto) {
  return static_cast<std::size_t>(std::count_if(pTexto.begin(), pTexto.end(), EhDigito));
}

// Alphanumeric CNPJs (registered from July 2026) carry upper-case letters
// in their first 12 positions; the check digits stay numeric.
bool EhAlfanumerico(char pChar) { return EhDigito(pChar) || (pChar >= 'A' && pChar <= 'Z'); }

std::size_t ContaAlfanumericos(const std::string& pTexto) {
  return static_cast<std::size_t>(std::count_if(pTexto.begin(), pTexto.end(), EhAlfanumerico));
}

// Blanks and control characters at both ends, as the Delphi Trim.
std::string TrimControle(const std::string& pTexto) {
  // Any byte at or below a space counts as blank; bytes of 128 and up stay above ' ' thanks to the
  // unsigned cast and are kept.
  const auto vNaoBranco = [](char c) { return static_cast<unsigned char>(c) > ' '; };
  const auto vInicio = std::find_if(pTexto.begin(), pTexto.end(), vNaoBranco);
  // base() of the reverse iterator points just past the last non-blank character; on an all-blank
  // text vInicio is the end and vFim the beginning, so the empty string is returned.
  const auto vFim = std::find_if(pTexto.rbegin(), pTexto.rend(), vNaoBranco).base();
  return vInicio < vFim ? std::string(vInicio, vFim) : std::string();
}

// The arithmetic reads the given characters: a non-digit where a digit is
// read is a conversion failure, which the callers report as "invalid".
struct EConversao {};

int ValorDigito(const std::string& pTexto, std::size_t pPosicao) {
  // Positions are 1-based; position 0, a position past the end or a non-digit all throw, so a
  // short text fails instead of reading out of range.
  if (pPosicao < 1 || pPosicao > pTexto.size() || !EhDigito(pTexto[pPosicao - 1])) {
    throw EConversao{};
  }
  return pTexto[pPosicao - 1] - '0';
}

int DigitoCPF(int pSoma) {
  const int vResto = pSoma % 11;
  // Remainder 0 or 1 gives 0, otherwise 11 minus it: a sum of 95 leaves 7, giving digit 4.
  return vResto < 2 ? 0 : 11 - vResto;
}

bool CPFValido(const std::string& pCPF) {
  int vSoma1 = 0;
  int vSoma2 = 0;
  // One pass builds both sums: weights 10..2 for the first check digit and 11..3 for the second,
  // whose missing weight 2 goes to the first check digit below.
  for (int i = 1; i <= 9; ++i) {
    const int vDigito = ValorDigito(pCPF, i);
    vSoma1 += vDigito * (11 - i);
    vSoma2 += vDigito * (12 - i);
  }
  const int vD1 = DigitoCPF(vSoma1);
  const int vD2 = DigitoCPF(vSoma2 + vD1 * 2);
  // Characters after position 11 are never read here.
  return ValorDigito(pCPF, 10) == vD1 && ValorDigito(pCPF, 11) == vD2;
}

// A letter of an alphanumeric CNPJ counts as its code minus 48 ('A' = 17).
int ValorAlfanumerico(const std::string& pTexto, std::size_t pPosicao) {
  if (pPosicao < 1 || pPosicao > pTexto.size() || !EhAlfanumerico(pTexto[pPosicao - 1])) {
    throw EConversao{};
  }
  // The same subtraction serves digits and letters, so 'Z' (90) weighs 42.
  return pTexto[pPosicao - 1] - '0';
}

// Weights 2..9 from the right, starting over at 2 after 9.
char DigitoCNPJ(const std::string& pTexto, std::size_t pTamanho) {
  int vSoma = 0;
  for (std::size_t j = 1; j <= pTamanho; ++j) {
    // Position j from the right gets j+1 up to 9, then j-7: j=8 gives 9, j=9 gives 2, j=12 gives
    // 5.
    const int vPeso = j + 1 <= 9 ? static_cast<int>(j) + 1 : static_cast<int>(j) - 7;
    // pTamanho - j + 1 walks from character pTamanho back to the first, so only the first pTamanho
    // characters are read.
    vSoma += ValorAlfanumerico(pTexto, pTamanho - j + 1) * vPeso;
  }
  const int vResto = vSoma % 11;
  // Remainder 0 or 1 gives '0', otherwise 11 minus it, as a character for the comparison below.
  return static_cast<char>('0' + (vResto > 1 ? 11 - vResto : 0));
}

bool CNPJValido(const std::string& pCNPJ) {
  const std::string vTexto = TrimControle(pCNPJ);
  if (vTexto.size() < 13) return false;
  const char vD1 = DigitoCNPJ(vTexto, 12);
  // The second sum covers the first 13 given characters, so it includes the first check digit as
  // written in the text.
  const char vD2 = DigitoCNPJ(vTexto, 13);
  // Only the last two characters of the trimmed text are compared, whatever its length beyond 13.
  return vTexto.substr(vTexto.size() - 2) == std::string{vD1, vD2};
}

// ---------------------------------------------------------------- IE

// Digit k of the cleaned IE (1-based); callers have checked the characters.
int D(const std::string& s, int k) { return s[static_cast<std::size_t>(k - 1)] - '0'; }

// Weights applied to consecutive digits starting at digit pDe.
int Soma(const std::string& s, int pDe, std::initializer_list<int> pPesos) {
  int vSoma = 0;
  int k = pDe;
  for (int vPeso : pPesos) vSoma += D(s, k++) * vPeso;
  return vSoma;
}

// Weights pMaior, pMaior-1, ... on digits pDe..pAte.
int SomaDecrescente(const std::string& s, int pDe, int pAte, int pMaior) {
  int vSoma = 0;
  // With pDe 1, pAte 8 and pMaior 9, digit 1 weighs 9 down to digit 8 weighing 2.
  for (int k = pDe; k <= pAte; ++k) vSoma += D(s, k) * (pMaior - (k - pDe));
  return vSoma;
}

int RegraA(int s) {
  const int r = s % 11;
  return r < 2 ? 0 : 11 - r;
}

int RegraB(int s) {
  // Ten times the sum, modulo 11, with 10 mapped to 0: a sum of 5 gives 50 mod 11 = 6.
  const int x = (10 * s) % 11;
  return x == 10 ? 0 : x;
}

// Complement to the next ten: 23 gives 7, 30 gives 0.
int RegraC(int s) { return s % 10 == 0 ? 0 : 10 - s % 10; }

int RegraD(int s) {
  // 11 minus the remainder, less 10 when that reaches 10 or 11: remainder 0 gives 1, remainder 1
  // gives 0.
  const int x = 11 - s % 11;
  return x >= 10 ? x - 10 : x;
}

int RegraE(int s) {
  // The remainder itself, with 10 turned into 0.
  const int r = s % 11;
  return r == 10 ? 0 : r;
}

bool Tamanho(const std::string& s, std::size_t pTamanho) {
  // Exact length and all digits, so rules that call it first may read any digit with D.
  return s.size() == pTamanho && SoDigitos(s);
}

bool Prefixo(const std::string& s, std::initializer_list<const char*> pPrefixos) {
  // compare(0, 2, p) needs the text's first two characters to equal p exactly.
  return std::any_of(pPrefixos.begin(), pPrefixos.end(),
                     [&](const char* p) { return s.compare(0, 2, p) == 0; });
}

int Numero(const std::string& s, int pDigitos) { return std::stoi(s.substr(0, pDigitos)); }

// The common form: 9 digits, digit 9 = weights 9..2 on digits 1-8, rule A.
bool Modulo11Nove(const std::string& s) {
  return Tamanho(s, 9) && D(s, 9) == RegraA(SomaDecrescente(s, 1, 8, 9));
}

bool ValidaAC(const std::string& s) {  // also DF
  return Tamanho(s, 13) && D(s, 12) == RegraA(Soma(s, 1, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
         D(s, 13) == RegraA(Soma(s, 1, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaAL(const std::string& s) {
  return Tamanho(s, 9) && Prefixo(s, {"24"}) && D(s, 9) == RegraB(SomaDecrescente(s, 1, 8, 9));
}

bool ValidaAP(const std::string& s) {
  if (!Tamanho(s, 9)) return false;
  // The first eight digits as a number pick the extra term: outside both ranges p and d stay 0; in
  // the first 5 is added; in the second 9 is added and a result of 11 gives 1.
  const int n = Numero(s, 8);
  int p = 0;
  int d = 0;
  if (n >= 3000001 && n <= 3017000) {
    p = 5;
  } else if (n >= 3017001 && n <= 3019022) {
    p = 9;
    d = 1;
  }
  const int x = 11 - (p + SomaDecrescente(s, 1, 8, 9)) % 11;
  const int vDigito = x == 10 ? 0 : (x == 11 ? d : x);
  return D(s, 9) == vDigito;
}

bool ValidaAM(const std::string& s) {
  if (!Tamanho(s, 9)) return false;
  const int vSoma = SomaDecrescente(s, 1, 8, 9);
  // A sum of 0 or 1 gives 11 or 10, which no digit matches.
  const int vDigito = vSoma < 11 ? 11 - vSoma : RegraA(vSoma);
  return D(s, 9) == vDigito;
}

bool ValidaBA(const std::string& s) {
  if (s.size() != 8 && s.size() != 9) return false;
  if (!SoDigitos(s)) return false;
  const int n = static_cast<int>(s.size());
  // Eight-digit IEs choose the rule by digit 1, nine-digit ones by digit 2.
  const int vSeletor = n == 8 ? D(s, 1) : D(s, 2);
  const std::function<int(int)> vRegra =
      (vSeletor == 6 || vSeletor == 7 || vSeletor == 9) ? RegraA : RegraC;
  // The last digit is checked first and enters the sum of the one before it.
  const int vPrimeiro = vRegra(SomaDecrescente(s, 1, n - 2, n - 1));
  if (D(s, n) != vPrimeiro) return false;
  // Digits 1..n-2 weigh n down to 3 and the last digit weighs 2.
  return D(s, n - 1) == vRegra(SomaDecrescente(s, 1, n - 2, n) + 2 * D(s, n));
}

bool ValidaCE(const std::string& s) {
  if (s.empty() || s.size() > 9 || !SoDigitos(s)) return false;
  // Shorter inputs are left-padded with zeros to nine digits: "12345" becomes "000012345".
  return Modulo11Nove(std::string(9 - s.size(), '0') + s);
}

bool ValidaGO(const std::string& s) {
  if (!Tamanho(s, 9)) return false;
  if (!Prefixo(s, {"10", "11", "15", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"})) {
    return false;
  }
  const int n = Numero(s, 8);
  // This number accepts check digit 0 or 1 outright.
  if (n == 11094402 && (D(s, 9) == 0 || D(s, 9) == 1)) return true;
  const int r = SomaDecrescente(s, 1, 8, 9) % 11;
  int vDigito = 11 - r;
  // Remainder 0 gives 0; remainder 1 gives 1 inside 10103105..10119997 and 0 outside; otherwise 11
  // minus the remainder.
  if (r == 0) {
    vDigito = 0;
  } else if (r == 1) {
    vDigito = (n >= 10103105 && n <= 10119997) ? 1 : 0;
  }
  return D(s, 9) == vDigito;
}

bool ValidaComPrefixo(const std::string& s, const char* pPrefixo) {
  return Tamanho(s, 9) && Prefixo(s, {pPrefixo}) && Modulo11Nove(s);
}

bool ValidaMG(const std::string& s) {
  if (!Tamanho(s, 13)) return false;
  // A zero goes after the first three digits, making 12 characters from digits 1..11.
  const std::string vBase = s.substr(0, 3) + "0" + s.substr(3, 8);
  int vSoma1 = 0;
  for (std::size_t j = 0; j < vBase.size(); ++j) {
    // Weights alternate 2, 1 from the right; a two-digit product adds its digit sum (14 counts 5).
    const int vProduto = (vBase[vBase.size() - 1 - j] - '0') * (j % 2 == 0 ? 2 : 1);
    vSoma1 += vProduto >= 10 ? vProduto - 9 : vProduto;
  }
  if (D(s, 12) != RegraC(vSoma1)) return false;
  int vSoma2 = 0;
  // Weights 2..11 run from digit 12 leftwards, then restart with 2 and 3 on digits 2 and 1.
  for (int j = 0; j < 12; ++j) vSoma2 += D(s, 12 - j) * (2 + j % 10);
  return D(s, 13) == RegraA(vSoma2);
}

bool ValidaMT(const std::string& s) {
  if (s.size() < 9 || !SoDigitos(s)) return false;
  // Nine or ten digits are left-padded to eleven; longer texts are read as given and only digits
  // 1..11 are used.
  const std::string t = s.size() < 11 ? std::string(11 - s.size(), '0') + s : s;
  return D(t, 11) == RegraA(Soma(t, 1, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaPR(const std::string& s) {
  return Tamanho(s, 10) && D(s, 9) == RegraA(Soma(s, 1, {3, 2, 7, 6, 5, 4, 3, 2})) &&
         D(s, 10) == RegraA(Soma(s, 1, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

bool ValidaPE(const std::string& s) {
  if (Tamanho(s, 9)) {
    return D(s, 8) == RegraA(SomaDecrescente(s, 1, 7, 8)) &&
           D(s, 9) == RegraA(SomaDecrescente(s, 1, 8, 9));
  }
  // Otherwise the 14-digit form has one check digit under RegraD.
  return Tamanho(s, 14) && D(s, 14) == RegraD(Soma(s, 1, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaRJ(const std::string& s) {
  return Tamanho(s, 8) && D(s, 8) == RegraA(Soma(s, 1, {2, 7, 6, 5, 4, 3, 2}));
}

bool ValidaRN(const std::string& s) {
  if (!Tamanho(s, 9) && !Tamanho(s, 10)) return false;
  const int n = static_cast<int>(s.size());
  // Weights run from n down to 2 over every digit but the last.
  return D(s, n) == RegraB(SomaDecrescente(s, 1, n - 1, n));
}

bool ValidaRS(const std::string& s) {
  // The first three digits read as a number must be at least 1, so a "000" start fails.
  return Tamanho(s, 10) && Numero(s, 3) >= 1 &&
         D(s, 10) == RegraA(Soma(s, 1, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaRO(const std::string& s) {
  if (!Tamanho(s, 9) && !Tamanho(s, 14)) return false;
  // Nine digits keep their last six behind eight zeros: "123456789" becomes "00000000456789".
  const std::string t = s.size() == 9 ? "00000000" + s.substr(3) : s;
  return D(t, 14) == RegraD(Soma(t, 1, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaRR(const std::string& s) {
  if (!Tamanho(s, 9) || !Prefixo(s, {"24"})) return false;
  int vSoma = 0;
  for (int k = 1; k <= 8; ++k) vSoma += D(s, k) * k;
  // Weights 1..8 and modulo 9 instead of 11.
  return D(s, 9) == vSoma % 9;
}

bool ValidaSPRural(const std::string& s) {
  // "P" + 8 digits + check digit; what follows them is not read.
  if (s.size() < 10) return false;
  // t holds the eight digits and the check digit after the leading 'P'.
  const std::string t = s.substr(1, 9);
  if (!SoDigitos(t)) return false;
  return D(t, 9) == RegraE(Soma(t, 1, {1, 3, 4, 5, 6, 7, 8, 10}));
}

bool ValidaSP(const std::string& s) {
  // Rural IEs start with 'P' in either case; s is never empty here because ValidaInscEst rejects
  // an empty IE first.
  if (s.front() == 'P' || s.front() == 'p') return ValidaSPRural(s);
  if (s.size() < 12 || !SoDigitos(s)) return false;
  // The second sum spans digits 1..11, so it includes digit 9 as written.
  return D(s, 9) == RegraE(Soma(s, 1, {1, 3, 4, 5, 6, 7, 8, 10})) &&
         D(s, 12) == RegraE(Soma(s, 1, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaTO(const std::string& s) {
  // Nine digits use the common form; eleven need digits 3-4 among 01, 02, 03 and 99.
  if (Tamanho(s, 9)) return Modulo11Nove(s);
  if (!Tamanho(s, 11)) return false;
  const std::string vMeio = s.substr(2, 2);
  if (vMeio != "01" && vMeio != "02" && vMeio != "03" && vMeio != "99") return false;
  // Digits 3-4 (the kind of enterprise) stay out of the sum.
  const std::string t = s.substr(0, 2) + s.substr(4);
  return D(s, 11) == RegraA(SomaDecrescente(t, 1, 8, 9));
}

using TRegraUF = std::function<bool(const std::string&)>;

const std::map<std::string, TRegraUF>& RegrasPorUF() {
  // Built on first use and shared by every later call; DF reuses the AC rule and five states use
  // the common nine-digit form.
  static const std::map<std::string, TRegraUF> vRegras = {
      {"AC", ValidaAC},
      {"AL", ValidaAL},
      {"AP", ValidaAP},
      {"AM", ValidaAM},
      {"BA", ValidaBA},
      {"CE", ValidaCE},
      {"DF", ValidaAC},
      {"ES", Modulo11Nove},
      {"GO", ValidaGO},
      {"MA", [](const std::string& s) { return ValidaComPrefixo(s, "12"); }},
      {"MG", ValidaMG},
      {"MT", ValidaMT},
      {"MS", [](const std::string& s) { return ValidaComPrefixo(s, "28"); }},
      {"PA", [](const std::string& s) { return ValidaComPrefixo(s, "15"); }},
      {"PB", Modulo11Nove},
      {"PR", ValidaPR},
      {"PE", ValidaPE},
      {"PI", Modulo11Nove},
      {"RJ", ValidaRJ},
      {"RN", ValidaRN},
      {"RS", ValidaRS},
      {"RO", ValidaRO},
      {"RR", ValidaRR},
      {"SC", Modulo11Nove},
      {"SP", ValidaSP},
      {"SE", Modulo11Nove},
      {"TO", ValidaTO},
  };
  return vRegras;
}

std::string RemovePontuacao(const std::string& pIE) {
  std::string vLimpo;
  vLimpo.reserve(pIE.size());
  for (char c : pIE) {
    // Only these four marks are removed; blanks and letters stay, so "I.SENTO" also becomes
    // "ISENTO".
    if (c != '.' && c != '-' && c != '/' && c != ',') vLimpo += c;
  }
  return vLimpo;
}

// Splits UTF-8 text into its characters (a malformed byte stands alone).
std::vector<std::string> Caracteres(const std::string& pTexto) {
  std::vector<std::string> vCaracteres;
  for (std::size_t i = 0; i < pTexto.size();) {
    std::size_t vTamanho = 1;
    // A byte joins the current character only when it is a continuation byte, the first byte has
    // its top two bits set and the character is under four bytes: "é" (C3 A9) becomes one entry.
    while (i + vTamanho < pTexto.size() &&
           (static_cast<unsigned char>(pTexto[i + vTamanho]) & 0xC0) == 0x80 &&
           (static_cast<unsigned char>(pTexto[i]) & 0xC0) == 0xC0 && vTamanho < 4) {
      ++vTamanho;
    }
    vCaracteres.push_back(pTexto.substr(i, vTamanho));
    i += vTamanho;
  }
  return vCaracteres;
}

}  // namespace

bool TValidacoes::ValidaCPFCNPJ(const std::string& PCgcCpf,
                                const std::string& pTipoPessoa) noexcept {
  try {
    // Checked before counting, so "11111111111" is rejected although its check digits match.
    if (CaracteresRepetidos(PCgcCpf)) return false;
    const bool vJuridica = pTipoPessoa == "J";
    // Letters count only for a CNPJ, so a CPF followed by a letter keeps its answer.
    const std::size_t vTamanho = vJuridica ? ContaAlfanumericos(PCgcCpf) : ContaDigitos(PCgcCpf);
    if (vTamanho != (vJuridica ? 14u : 11u)) return false;
    return vJuridica ? CNPJValido(PCgcCpf) : CPFValido(PCgcCpf);
  } catch (...) {
    return false;
  }
}

bool TValidacoes::ValidaInscEst(const std::string& IE, const std::string& UF) noexcept {
  try {
    const std::string vIE = RemovePontuacao(IE);
    // Compared case-sensitively, so "isento" goes on to the state rule.
    if (vIE == "ISENTO") return true;
    if (vIE.empty()) return false;
    const auto& vRegras = RegrasPorUF();
    const auto vRegra = vRegras.find(UF);
    // A UF missing from the map, including one in lower case, accepts the IE.
    if (vRegra == vRegras.end()) return true;
    return vRegra->second(vIE);
  } catch (...) {
    return false;
  }
}

std::string RemoveMascaraCNPJCPF(const std::string& pCNPJCPF) {
  std::string vLimpo;
  for (const char c : pCNPJCPF) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) vLimpo += c;
  }
  return vLimpo;
}

std::string FormataMascaraCNPJCPF(const std::string& pCNPJCPF) {
  const std::vector<std::string> vCaracteres = Caracteres(pCNPJCPF);
  // '0' is a digit position, anything else a literal inserted as it stands.
  const std::string vMascara = vCaracteres.size() <= 11 ? "000.000.000-00" : "00.000.000/0000-00";
  std::string vResultado;
  std::size_t vProximo = 0;
  for (char c : vMascara) {
    if (c != '0') {
      vResultado += c;
    } else if (vProximo < vCaracteres.size()) {
      vResultado += vCaracteres[vProximo++];
    } else {
      // Missing characters leave a blank in each remaining digit position, so the literals and the
      // length of the mask stay.
      vResultado += ' ';
    }
  }
  return vResultado;
}

}  // namespace quenarde
