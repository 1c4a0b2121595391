/*
 * Gathers the general helpers of TFuncoes: numeric rounding, truncation and tolerant comparison;
 * padding, replacement and character cleanup of text; phone masking; date and time entry checks;
 * and two database lookups. Many members only forward to FuncoesComuns. The date validators write
 * normalized text back into the edit control before parsing. On failure they show a warning, bring
 * the control's tab forward, clear an unreadable text and focus the control. Static replacement
 * tables are built once and applied pair by pair in listed order.
 */
#include <quenarde/util/UClassFuncoes.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <quenarde/base/uMessageUtil.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/EditControl.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/MessagePresenter.h>
#include <quenarde/platform/RegExpr.h>
#include <quenarde/platform/Text.h>
#include <quenarde/util/FuncoesComuns.h>

namespace quenarde::UClassFuncoes {

namespace fc = FuncoesComuns;

// ---- Arredondamento e truncamento ----

double TFuncoes::FRound(int VFCasasDecimais, double VFNumero) {
  // Builds a FormatFloat mask with VFCasasDecimais zeros, a negative count acting as 0, and parses
  // the text back, so 2 places turn 3.14159 into 3.14 through "3.14".
  const std::string vMascara = "########0." + std::string(std::max(0, VFCasasDecimais), '0');
  return StrToFloat(FormatFloat(vMascara, VFNumero));
}

double TFuncoes::FRoundCientifico(int Decimals, double Value) {
  return fc::ArredondaCientifico(Value, Decimals);
}

namespace {

// The ABNT steps convert to 64-bit integers: a value that cannot become one
// raises the conversion error of the other rounding routines, never UB.
long double CabeEmInt64(long double pValor, double pOriginal) {
  // 2^63 - 1 as long double; NaN, infinities and magnitudes at or above it raise EConvertError
  // quoting the original value.
  constexpr long double cLimite = 9223372036854775807.0L;
  if (!std::isfinite(pValor) || std::fabs(pValor) >= cLimite) {
    throw EConvertError("'" + FloatToStr(pOriginal) + "' is not a valid floating point value");
  }
  return pValor;
}

}  // namespace

double TFuncoes::FRoundABNT(double pValue, TRoundToRange pDigits, double Delta) {
  const bool vNegativo = pValue < 0;
  const long double vPotencia = std::pow(10.0L, std::abs(pDigits));
  // Tens and a remainder below ten, so that the scaled part stays small.
  const long double x = CabeEmInt64(std::fabs(static_cast<long double>(pValue)) / 10, pValue);
  const long long vIntValue = static_cast<long long>(std::trunc(x));
  const long double vFracValue = x - std::trunc(x);
  // Rounding to nine decimals first absorbs binary noise, so the 234.4999999... that 2.345
  // produces counts as 234.5.
  const long double vScaled =
      CabeEmInt64(SimpleRoundToEX(vFracValue * 10 * vPotencia, -9) * 10, pValue) / 10;
  long long vIntCalc = static_cast<long long>(std::trunc(vScaled));
  const long long vFracCalc =
      static_cast<long long>(std::trunc((vScaled - std::trunc(vScaled)) * 100));
  // Two digits of the remaining fraction decide: above 50 rounds up, and exactly 50 rounds up only
  // when the kept last digit is odd or more than Delta follows the 5.
  if (vFracCalc > 50) {
    ++vIntCalc;
  } else if (vFracCalc == 50) {
    const long double vDecimo = vIntCalc / 10.0L;
    const long long vUltimo = std::llround((vDecimo - std::trunc(vDecimo)) * 10);
    const long double vResto = vScaled * 10 - std::trunc(vScaled * 10);
    if (vUltimo % 2 != 0 || vResto > Delta) ++vIntCalc;
  }
  const long double vResultado = vIntValue * 10.0L + vIntCalc / vPotencia;
  return static_cast<double>(vNegativo ? -vResultado : vResultado);
}

// Rounds half away from zero to a multiple of 10^ADigit: with ADigit 0, 2.5 gives 3 and -2.5 gives
// -3.
long double TFuncoes::SimpleRoundToEX(long double AValue, TRoundToRange ADigit) {
  const long double vFator = std::pow(10.0L, ADigit);
  if (AValue < 0) return std::trunc(AValue / vFator - 0.5L) * vFator;
  return std::trunc(AValue / vFator + 0.5L) * vFator;
}

double TFuncoes::fTrunc(int VFCasasDecimais, double VFNumero) {
  try {
    // Any EConvertError from TruncaTexto yields 0 rather than propagating.
    return fc::TruncaTexto(VFNumero, VFCasasDecimais);
  } catch (const EConvertError&) {
    return 0;
  }
}

double TFuncoes::DivisaoSegura(double pDividendo, double pDivisor) {
  return fc::Divide(pDividendo, pDivisor);
}

double TFuncoes::RetornaDescontoPercEmValor(double vfValorBruto, double vfDescontoPerc) {
  // The percentage is computed in long double and truncated, not rounded, to two places: 10
  // percent of 19.99 is 1.999, returned as 1.99.
  return fTrunc(2, static_cast<double>(vfDescontoPerc / 100.0L * vfValorBruto));
}

bool TFuncoes::ComparaValor(double pValor1, double pValor2, double pDifPermitida,
                            TTipoComparacao pTipoComparacao) {
  // A zero tolerance becomes 0.001. Values within the tolerance count as equal, so 1.0005 and 1.0
  // are equal by default; tcMaior and tcMenor need a gap beyond it.
  const double vTolerancia = pDifPermitida == 0 ? 0.001 : pDifPermitida;
  int vRelacao = 0;
  if (std::fabs(pValor1 - pValor2) > vTolerancia) vRelacao = pValor1 < pValor2 ? -1 : 1;
  switch (pTipoComparacao) {
    case tcIgual:
      return vRelacao == 0;
    case tcMaior:
      return vRelacao == 1;
    case tcMenor:
      return vRelacao == -1;
  }
  return false;
}

// ---- Texto: preenchimento e repeticao ----

std::string TFuncoes::PadL(const std::string& VFString, int VFTamanho) {
  return fc::PadL(VFString, VFTamanho);
}

std::string TFuncoes::PadR(const std::string& VFString, int VFTamanho) {
  return fc::PadR(VFString, VFTamanho);
}

std::string TFuncoes::PadC(const std::string& VFString, int VFTamanho) {
  return fc::PadC(VFString, VFTamanho);
}

std::string TFuncoes::StrZero(const std::string& VFString, int VFTamanho) {
  return fc::StrZero(VFString, VFTamanho);
}

std::string TFuncoes::RetornaEspaco(int pTamanho) { return StringOfChar(U' ', pTamanho); }

std::string TFuncoes::Replicar(const std::string& pChr, int pQtde) {
  return fc::Replicar(pChr, pQtde);
}

// ---- Texto: digitos e numeros ----

std::string TFuncoes::SoNumero(const std::string& pValor) { return fc::SoNumero(pValor); }

bool TFuncoes::IsNumero2(const std::string& pTexto) { return fc::SoDigitos(pTexto); }

// True exactly when StrToInt finishes without EConvertError; other exception types propagate.
bool TFuncoes::IsNumero(const std::string& pValor) {
  try {
    StrToInt(pValor);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// ---- Texto: busca e troca ----

std::string TFuncoes::Troca(const std::string& pString, const std::string& pAnterior,
                            const std::string& pNovo, bool pManterPosicaoCampo) {
  // Without pManterPosicaoCampo this is a plain replace-all. With it, earlier occurrences are
  // replaced normally and the last one keeps the text's width. A shorter replacement is padded
  // with spaces: "A=XX|B" with "XX" to "Y" gives "A=Y |B". A longer one overwrites what follows:
  // "ab|cd" with "b" to "BBB" gives "aBBBd".
  if (!pManterPosicaoCampo || pAnterior.empty() || pString.find(pAnterior) == std::string::npos) {
    return fc::TrocaTodos(pString, pAnterior, pNovo);
  }
  // The last occurrence as the left-to-right scan sees it (occurrences may overlap).
  std::size_t vAnterior = pString.find(pAnterior);
  for (std::size_t vPos = vAnterior; vPos != std::string::npos;
       vPos = pString.find(pAnterior, vPos + pAnterior.size())) {
    vAnterior = vPos;
  }
  const std::string vInicio = fc::TrocaTodos(pString.substr(0, vAnterior), pAnterior, pNovo);
  const std::string vResto = pString.substr(vAnterior + pAnterior.size());
  const int vDiferenca = Length(pNovo) - Length(pAnterior);
  if (vDiferenca <= 0) return vInicio + pNovo + StringOfChar(U' ', -vDiferenca) + vResto;
  return vInicio + pNovo + Copy(vResto, vDiferenca + 1, Length(vResto));
}

// An empty pParte gives false; Pos is 1-based, so any match gives a positive value.
bool TFuncoes::Acha(const std::string& pParte, const std::string& pString) {
  return !pParte.empty() && Pos(pParte, pString) > 0;
}

bool TFuncoes::LocalizaStringEmOutraString(const std::string& VFParte,
                                           const std::string& VFString) {
  // Unlike Acha there is no empty-part check; an empty VFParte gets whatever Pos returns.
  return Pos(VFParte, VFString) > 0;
}

// ---- Texto: espacos e linhas ----

std::string TFuncoes::RemoveExcessoEspacos(const std::string& pTexto) {
  // Trims, then keeps one space of each run: "  a   b " becomes "a b". Only the space character is
  // collapsed; tabs stay.
  std::string vResultado;
  for (char c : Trim(pTexto)) {
    if (c != ' ' || vResultado.empty() || vResultado.back() != ' ') vResultado += c;
  }
  return vResultado;
}

// CRLF pairs are replaced before measuring. Longer text is cut into chunks of pQtdCaracterLinha,
// each ending in "\r\n", with pMargem before every chunk but the first: 10 characters at width 4
// give chunks of 4, 4 and 2. A length that is an exact multiple adds a final chunk holding only
// the margin and the line break.
std::string TFuncoes::RetornaTextoFormatado(const std::string& pTexto, int pQtdCaracterLinha,
                                            const std::string& pMargem,
                                            const std::string& pTrocaEnter) {
  const std::string vTexto = fc::TrocaTodos(pTexto, "\r\n", pTrocaEnter);
  const int vTamanho = Length(vTexto);
  if (pQtdCaracterLinha <= 0 || vTamanho <= pQtdCaracterLinha) return vTexto;
  std::string vResultado;
  const int vPedacos = vTamanho / pQtdCaracterLinha + 1;
  for (int i = 0; i < vPedacos; ++i) {
    if (i > 0) vResultado += pMargem;
    vResultado += Copy(vTexto, i * pQtdCaracterLinha + 1, pQtdCaracterLinha) + "\r\n";
  }
  return vResultado;
}

// ---- Texto: limpeza de caracteres ----

namespace {

std::string TrocaEmOrdem(std::string pTexto,
                         const std::vector<std::pair<std::string, std::string>>& pTrocas) {
  // Pairs run in order over the whole text, so a later pair sees the output of the earlier ones.
  for (const auto& [vDe, vPara] : pTrocas) pTexto = fc::TrocaTodos(pTexto, vDe, vPara);
  return pTexto;
}

}  // namespace

std::string TFuncoes::TrocaAcento(const std::string& pTexto) { return fc::TrocaAcento(pTexto); }

std::string TFuncoes::removeCaracterEspecial(const std::string& pTexto, bool pCaracterExtra) {
  static const std::vector<std::pair<std::string, std::string>> cTrocas = {
      {"á", "a"}, {"à", "a"}, {"ã", "a"}, {"â", "a"},     {"ä", "a"}, {"Á", "A"}, {"À", "A"},
      {"Ã", "A"}, {"Â", "A"}, {"Ä", "A"}, {"é", "e"},     {"è", "e"}, {"É", "E"}, {"È", "E"},
      {"í", "i"}, {"ì", "i"}, {"Í", "I"}, {"Ì", "I"},     {"ó", "o"}, {"ò", "o"}, {"ö", "o"},
      {"õ", "o"}, {"ô", "o"}, {"Ó", "O"}, {"Ò", "O"},     {"Ö", "O"}, {"Õ", "O"}, {"Ô", "O"},
      {"ú", "u"}, {"ù", "u"}, {"ü", "u"}, {"Ú", "U"},     {"Ù", "U"}, {"Ü", "U"}, {"ç", "c"},
      {"Ç", "C"}, {"ñ", "n"}, {"Ñ", "N"}, {"\r", " \\ "}, {"ê", "e"}, {"Ê", "E"}};
  static const std::vector<std::pair<std::string, std::string>> cExtras = {
      {"¨", ""}, {"&", ""}, {"~", ""}, {"^", ""}, {"´", ""}, {"`", ""}, {"æ", ""}, {"Æ", ""},
      {"ø", ""}, {"£", ""}, {"Ø", ""}, {"ƒ", ""}, {"ª", ""}, {"º", ""}, {"¿", ""}, {"®", ""},
      {"½", ""}, {"¼", ""}, {"ß", ""}, {"µ", ""}, {"þ", ""}, {"ý", ""}, {"Ý", ""}};
  const std::string vTexto = TrocaEmOrdem(pTexto, cTrocas);
  return pCaracterExtra ? TrocaEmOrdem(vTexto, cExtras) : vTexto;
}

std::string TFuncoes::TrocaCharEspecial(const std::string& pTexto) {
  // Repairs text that went through the wrong code page, then folds accents.
  static const std::vector<std::pair<std::string, std::string>> cTrocas = {
      {"ç", "c"},
      {"à", "a"},
      {"á", "a"},
      {"ó", "o"},
      {"ã", "a"},
      {"ê", "e"},
      {"ô", "o"},
      {"§", " "},
      {"$", " "},
      {"@", " "},
      {"£", " "},
      {"ü", "u"},
      {"#", " "},
      {"1ª", "1"},
      {"1º", "1"},
      {"  ", " "},
      {"Ã¡", "a"},
      {"Ã ", "a"},
      {"Ã£", "a"},
      {"Ã¢", "a"},
      {"Ã©", "é"},
      {"Ãª", "e"},
      {"Ã\u00AD", "e"},
      {"Ã³", "i"},
      {"Ã´", "o"},
      {"Ãµ", "o"},
      {"Ãº", "ú"},
      {"Ã§", "u"},
      {"Ã\u009D", "c"},
      {"Ã?", "A"},
      {"Æ", "ã"},
      {"\u201C", "ô"},
      {"\u2021", "ç"},
      {"Ã¼", "ü"},
      {"usu\u00A0rio", "usuário"},
      {"cao", "ção"},
      {"jÃ¡", "já"},
      {"€", ""}};
  // The table runs before FuncoesComuns::TrocaAcento, so characters it produces can still be
  // folded there.
  return fc::TrocaAcento(TrocaEmOrdem(pTexto, cTrocas));
}

bool TFuncoes::possuiCaraterEspecial(const std::string& pTexto) {
  // Checks each code point after ToU32 conversion and stops at the first one found in either
  // FuncoesComuns set.
  for (char32_t c : ToU32(pTexto)) {
    if (fc::Contem(fc::cEspeciais, c) || fc::Contem(fc::cAcentuados, c)) return true;
  }
  return false;
}

// Each invalid character is listed once, in the order first seen, within one alert: x<y>'< reports
// "<", ">" and "'". Tab and vertical tab appear literally inside the quotes.
bool TFuncoes::VerificaCaracteresInvalidos(const std::string& pTexto) {
  static const std::string cInvalidos = "\t\v\"'<>|";
  std::string vAchados;
  for (char c : pTexto) {
    if (cInvalidos.find(c) != std::string::npos && vAchados.find(c) == std::string::npos) {
      vAchados += c;
    }
  }
  if (vAchados.empty()) return false;
  std::string vLista;
  for (char c : vAchados) {
    if (!vLista.empty()) vLista += ", ";
    vLista += std::string("\"") + c + "\"";
  }
  TMessageUtil::Alerta("O caractere " + vLista + " é inválido, favor remover.");
  return true;
}

// Accented letters fail the check, and an empty text passes.
bool TFuncoes::ValidaLetrasNumeros(const std::string& pTexto, bool pIgnoraEspaco) {
  // ASCII letters and digits; blanks too when pIgnoraEspaco.
  for (char c : pTexto) {
    const bool vAlfanumerico =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!vAlfanumerico && !(pIgnoraEspaco && c == ' ')) return false;
  }
  return true;
}

// ---- Texto: telefones ----

std::string TFuncoes::SoNumeroTelefone(const std::string& pNumero) {
  // Collects every digit in order: "(11) 9876-5432" gives "1198765432".
  TRegExpr vDigito("\\d");
  std::string vResultado;
  for (bool vAchou = vDigito.Exec(Trim(pNumero)); vAchou; vAchou = vDigito.ExecNext()) {
    vResultado += vDigito.Match(0);
  }
  return vResultado;
}

std::string TFuncoes::AplicaMascaraTelefone(const std::string& pNumero) {
  // Only the first 16 characters are read. Numbers starting 0800, 0500 or 0300 come back as bare
  // digits. Otherwise the first pattern hyphenates an 8 or 9 digit local number ("98765432" gives
  // "9876-5432"), and the second puts an area code in parentheses, so "1198765432" gives
  // "(11)9876-5432".
  std::string vResultado = SoNumeroTelefone(Copy(pNumero, 1, 16));
  const std::string vPrefixo = vResultado.substr(0, 4);
  if (vPrefixo == "0800" || vPrefixo == "0500" || vPrefixo == "0300") return vResultado;
  TRegExpr vLocal("\\b(\\d{4,5})(|-)(\\d{4})\\b");
  if (vLocal.Exec(vResultado)) vResultado = vLocal.Substitute("$1-$3");
  TRegExpr vComDDD("((0|)([1-9]{2})|)(\\(|)(0|)([1-9]{2})(\\)|)(\\d{4,5})(|-)(\\d{4})\\b");
  if (vComDDD.Exec(vResultado)) vResultado = vComDDD.Substitute("$2$3($6)$8-$10");
  return vResultado;
}

// ---- Datas e horas ----

std::string TFuncoes::MontaAno(const std::string& pData, int pAnoBase) {
  return fc::CompletaData(pData, pAnoBase, true);
}

std::string TFuncoes::MontaHora(const std::string& pHora) {
  // Hours come from characters 1 and 2 and minutes from 4 and 5, and unreadable parts count as 0,
  // so "  :  " becomes "00:00"; an hour of three digits gets no colon.
  const std::string vMinutos = Trim(Copy(pHora, 4, 2));
  const int vHora = StrToIntDef(Trim(Copy(pHora, 1, 2)), 0);
  const int vMinuto = StrToIntDef(vMinutos, 0);
  std::string vResultado = vHora < 10 ? "0" + IntToStr(vHora) : IntToStr(vHora);
  if (Length(vResultado) == 2) vResultado += ":";
  if (vMinuto >= 10 || Length(vMinutos) == 2) return vResultado + fc::StrZero(IntToStr(vMinuto), 2);
  // A single digit typed into the tens place of the minutes: "10:5" is 10:50.
  return vResultado + IntToStr(vMinuto) + "0";
}

bool TFuncoes::validaHora(const std::string& pHora, std::string& pMensagemRetorno) {
  pMensagemRetorno.clear();
  // A blank hour or minute place gives false with an empty message; only text that reaches
  // TryStrToDateTime and fails gets "Hora inválida".
  if (Length(Trim(Copy(pHora, 1, 2))) < 2 || Length(Trim(Copy(pHora, 4, 2))) < 2) return false;
  TDateTime vHora;
  if (TryStrToDateTime(pHora, vHora)) return true;
  pMensagemRetorno = "Hora inválida";
  return false;
}

namespace {

// Text of an empty date edit, compared literally to tell blank input from invalid input.
const std::string cDataVazia = "  /  /    ";

void MostraAlerta(const std::string& pTexto) {
  MessagePresenter()->Show(TMsgDlgType::mtWarning, pTexto, {mbOK}, mbOK, "Alerta");
}

void TrazAbaParaFrente(TEditControl& pEdit) {
  if (TTabPage* vAba = pEdit.ParentTabPage()) vAba->BringToFront();
}

void Foca(TEditControl& pEdit) {
  if (pEdit.CanFocus()) pEdit.SetFocus();
}

std::string Rotulo(const std::string& pLabel) {
  return AnsiUpperCase(Copy(pLabel, 1, 1)) + AnsiLowerCase(Copy(pLabel, 2, Length(pLabel)));
}

// Reports an unreadable date of one end of a period; always false.
bool RecusaData(TEditControl& pEdit, const std::string& pLabel) {
  // Invalid text is cleared, while a blank edit keeps its mask.
  if (pEdit.Text() != cDataVazia) {
    MostraAlerta(Rotulo(pLabel) + " inválida.");
    pEdit.Clear();
  } else {
    MostraAlerta(Rotulo(pLabel) + " não pode ficar em branco.");
  }
  TrazAbaParaFrente(pEdit);
  Foca(pEdit);
  return false;
}

bool RecusaPeriodo(TEditControl& pEdit, const std::string& pMensagem) {
  MostraAlerta(pMensagem);
  TrazAbaParaFrente(pEdit);
  pEdit.Clear();
  Foca(pEdit);
  return false;
}

}  // namespace

bool TFuncoes::ValidaData(TEditControl& pData, const std::string& pLabelData, bool pPermiteVazio,
                          int pAnoBase) {
  // A disabled edit passes untouched. MontaAno's completion is written back before parsing, so the
  // blank-or-invalid decision in the handler sees the rewritten text. The alert uses pLabelData as
  // given, not the Rotulo form used by the period check.
  if (!pData.Enabled()) return true;
  try {
    pData.SetText(MontaAno(pData.Text(), pAnoBase));
    pData.SetText(FormatDateTime("DD/MM/YYYY", StrToDate(pData.Text())));
    return true;
  } catch (const EConvertError&) {
    const bool vVazia = pData.Text() == cDataVazia;
    if (vVazia && pPermiteVazio) return true;
    MostraAlerta(pLabelData + (vVazia ? " não pode ficar em branco. " : " inválida. "));
    TrazAbaParaFrente(pData);
    if (!vVazia) pData.Clear();
    Foca(pData);
    return false;
  }
}

// pDataAtiva names the edit being left, "Ini" or "Fim", and an unreadable date at the other end
// passes. Both edits are rewritten by MontaAno first. A start after the end is refused on "Ini"
// only when pValidaDataIni is set, and always on "Fim"; any other pDataAtiva value always passes.
bool TFuncoes::ValidaDataIniFim(TEditControl& pDataIni, TEditControl& pDataFim,
                                const std::string& pLabelIni, const std::string& pLabelFim,
                                const std::string& pDataAtiva, bool /*pIgual*/, int pAnoBase,
                                bool pValidaDataIni) {
  // Equal dates are always accepted, whatever pIgual says.
  if (!pDataIni.Enabled() || !pDataFim.Enabled()) return true;
  pDataIni.SetText(MontaAno(pDataIni.Text(), pAnoBase));
  pDataFim.SetText(MontaAno(pDataFim.Text(), pAnoBase));
  TDateTime vIni, vFim;
  if (!TryStrToDate(pDataIni.Text(), vIni)) {
    // Short-circuit: true when the other edit is active, otherwise the false that RecusaData
    // returns.
    return pDataAtiva != "Ini" || RecusaData(pDataIni, pLabelIni);
  }
  if (!TryStrToDate(pDataFim.Text(), vFim)) {
    return pDataAtiva != "Fim" || RecusaData(pDataFim, pLabelFim);
  }
  if (pDataAtiva == "Ini" && pValidaDataIni && vIni > vFim) {
    return RecusaPeriodo(pDataIni,
                         Rotulo(pLabelIni) + " não pode ser maior que " + pLabelFim + ".");
  }
  if (pDataAtiva == "Fim" && vIni > vFim) {
    return RecusaPeriodo(pDataFim,
                         Rotulo(pLabelFim) + " não pode ser menor que " + pLabelIni + ".");
  }
  return true;
}

std::string TFuncoes::DataExtensa(TDateTime pData) {
  int vAno = 0, vMes = 0, vDia = 0;
  DecodeDate(pData, vAno, vMes, vDia);
  // Day with two digits, the month name and the year with four, joined by " de ".
  return fc::StrZero(IntToStr(vDia), 2) + " de " + NomeMes(vMes) + " de " +
         fc::StrZero(IntToStr(vAno), 4);
}

std::string TFuncoes::NomeMes(int pMes) {
  static const char* const cMeses[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                       "Maio",     "Junho",     "Julho",    "Agosto",
                                       "Setembro", "Outubro",   "Novembro", "Dezembro"};
  // Months outside 1 to 12 give an empty name.
  return pMes >= 1 && pMes <= 12 ? cMeses[pMes - 1] : "";
}

// Steps one day at a time from pData itself, reusing the prepared query, until a day is neither
// numbered 1 or 7 by DayOfWeek nor found in FERIADOS. Only the first five characters of
// DateToStr's text are bound, so under a dd/mm/yyyy format a holiday matches in every year.
TDateTime TFuncoes::RetornaDataUtil(TDateTime pData, TConnection& pConexao) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL("SELECT FERIADOS.DATA FROM FERIADOS WHERE FERIADOS.DATA = :DATA");
  for (TDateTime vData = pData;; vData = TDateTime(vData.Value + 1)) {
    vQuery.ParamByName("DATA").AsString(Copy(DateToStr(vData), 1, 5));
    vQuery.Open();
    const bool vFeriado = !vQuery.Eof();
    vQuery.Close();
    const int vDiaSemana = DayOfWeek(vData);
    if (vDiaSemana != 1 && vDiaSemana != 7 && !vFeriado) return vData;
  }
}

std::string TFuncoes::DataCorrenteSrvDados(TConnection& pConexao) {
  try {
    TQuery vQuery(pConexao);
    // The database server computes the date, not the local clock. An empty result gives an empty
    // string, and any std::exception is raised again with a fixed message, its text and its class
    // name.
    vQuery.SetSQL("SELECT CAST('NOW' AS DATE) DATASERVIDOR FROM RDB$DATABASE");
    vQuery.Open();
    if (vQuery.Eof()) return "";
    return FormatDateTime("dd/mm/yyyy", vQuery.FieldByName("DATASERVIDOR").AsDateTime());
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string("Não foi possível buscar a data do servidor de Dados.\r") +
                            E.what() + "\r" + ExceptionClassName(E));
  }
}

}  // namespace quenarde::UClassFuncoes
