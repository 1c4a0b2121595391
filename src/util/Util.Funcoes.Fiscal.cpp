// Varejo e fiscal: GTIN, chave de acesso, UF e bases.
#include <algorithm>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>
#include <quenarde/util/FuncoesFiscais.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::Util::Funcoes {

namespace ff = FuncoesFiscais;

// Returns true as soon as any listed field is blank after trimming, so a key missing only its
// check digit still counts as empty. CPF is not among the fields checked.
bool TChaveAcesso::Vazia() const {
  for (const std::string* vCampo : {&UF, &AAMM, &CNPJ, &Modelo, &Serie, &NumeroDFe, &FormaEmissao,
                                    &CodigoNumerico, &DV, &Completa}) {
    if (Trim(*vCampo).empty()) return true;
  }
  return false;
}

bool TFuncoes::ValidaCodigoEAN(const std::string& pCodigo) const {
  return ff::ValidaCodigoEAN(pCodigo);
}

bool TFuncoes::ValidaPrefixoEANNacional(const std::string& pCodigo) const {
  return ff::ValidaPrefixoEANNacional(pCodigo);
}

bool TFuncoes::ValidaPrefixoGS1(const std::string& pCodigo) const {
  return ff::ValidaPrefixoGS1(pCodigo);
}

namespace {

// Cuts the 44-character key by 1-based positions, which the lambda turns into 0-based offsets with
// pInicio - 1. CPF (positions 10-20) lies inside the CNPJ span (7-20), so both readings are kept
// and ValidaChaveAcesso accepts either one. The key must be at least 44 bytes long; the caller
// checks that before calling.
TChaveAcesso CortaChave(const std::string& pChave) {
  // Byte positions: a valid key is ASCII, and anything else fails a later rule.
  const auto vParte = [&](std::size_t pInicio, std::size_t pTamanho) {
    return pChave.substr(pInicio - 1, pTamanho);
  };
  TChaveAcesso vChave;
  vChave.UF = vParte(1, 2);
  vChave.AAMM = vParte(3, 4);
  vChave.CNPJ = vParte(7, 14);
  vChave.CPF = vParte(10, 11);
  vChave.Modelo = vParte(21, 2);
  vChave.Serie = vParte(23, 3);
  vChave.NumeroDFe = vParte(26, 9);
  vChave.FormaEmissao = vParte(35, 1);
  vChave.CodigoNumerico = vParte(36, 8);
  vChave.DV = vParte(44, 1);
  vChave.Completa = pChave;
  return vChave;
}

// Only the first 12 characters of the issuer's CNPJ (positions 7-18) may be
// letters; elsewhere a non-digit fails the digit's conversion, as before.
void ConfereDigitosForaDoCNPJ(const std::string& pChave) {
  for (std::size_t i = 0; i < pChave.size(); ++i) {
    // Indices 6..17 are positions 7-18, the first 12 of the CNPJ. The CNPJ's last two positions
    // (19-20) must still be digits.
    const bool vCNPJ = i >= 6 && i <= 17;
    const char c = pChave[i];
    if (!vCNPJ && (c < '0' || c > '9')) {
      throw EConvertError("'" + std::string(1, c) + "' is not a valid integer value");
    }
  }
}

// Exact string comparison against each table code, with no trimming, so " 35" does not match "35".
bool UFValida(const std::string& pCodigo) {
  const auto& vTabela = ff::TabelaUF();
  return std::any_of(vTabela.begin(), vTabela.end(),
                     [&](const ff::TUF& u) { return pCodigo == u.Codigo; });
}

}  // namespace

// The checks run in a fixed order: length, UF, month, CNPJ/CPF, digits outside the CNPJ, then
// check digit. The first failure throws, so the method returns only true. Both the Length count
// and the byte size must equal 44.
bool TFuncoes::ValidaChaveAcesso(const std::string& pChave, TChaveAcesso& pChaveAcesso) const {
  if (Length(pChave) != 44 || pChave.size() != 44) {
    throw Exception("A chave de acesso deve possuir 44 dígitos.");
  }
  pChaveAcesso = CortaChave(pChave);
  if (!UFValida(pChaveAcesso.UF)) throw Exception("A UF da chave de acesso é inválida.");
  TDateTime vEmissao;
  // Builds a first-of-month date from AAMM: the month is taken from offsets 4-5 and the year from
  // offsets 2-3, with the century prefixed as "20".
  if (!TryStrToDate("01/" + pChave.substr(4, 2) + "/20" + pChave.substr(2, 2), vEmissao)) {
    throw Exception("A data de emissão da chave de acesso é inválida");
  }
  // Fails only when neither the 14-character CNPJ nor the 11 characters at positions 10-20 pass as
  // a valid CPF.
  if (!ValidaCNPJCPF(pChaveAcesso.CNPJ, tpJuridica) && !ValidaCNPJCPF(pChaveAcesso.CPF, tpFisica)) {
    throw Exception("O CNPJ/CPF da chave de acesso é inválido.");
  }
  // Only the first 43 characters are checked here. The 44th is the check digit, which is compared
  // as text on the next line.
  ConfereDigitosForaDoCNPJ(pChave.substr(0, 43));
  if (Mod11(pChave.substr(0, 43)) != pChaveAcesso.DV) {
    throw Exception("O digito verificador da chave de acesso é inválido");
  }
  return true;
}

// Multiplies each character from the right by weights cycling 2..9 and takes the sum mod 11. A
// remainder of 0 or 1 gives "0"; otherwise the result is 11 minus the remainder. Example: for
// "123", 3*2 + 2*3 + 1*4 = 16, 16 % 11 = 5, so the result is "6". The letter 'A' weighs 17.
std::string TFuncoes::Mod11(const std::string& pCodigo) const {
  const std::string vCodigo = Trim(pCodigo);
  int vSoma = 0;
  int vPeso = 2;
  for (auto c = vCodigo.rbegin(); c != vCodigo.rend(); ++c) {
    // Letters of an alphanumeric CNPJ weigh their code minus 48, as digits do.
    const bool vValido = (*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z');
    if (!vValido) throw EConvertError("'" + std::string(1, *c) + "' is not a valid integer value");
    vSoma += (*c - '0') * vPeso;
    vPeso = vPeso == 9 ? 2 : vPeso + 1;
  }
  const int vResto = vSoma % 11;
  return vResto < 2 ? "0" : IntToStr(11 - vResto);
}

std::string TFuncoes::RetornaSiglaOuCodigoUF(const std::string& pSigla,
                                             const std::string& pCodigo) const {
  // A non-blank sigla takes priority and pCodigo is ignored. The table comparisons use the
  // untrimmed, case-sensitive value. An unknown value returns "".
  const bool vPorSigla = !Trim(pSigla).empty();
  if (!vPorSigla && Trim(pCodigo).empty()) return "";
  for (const ff::TUF& vUF : ff::TabelaUF()) {
    if (vPorSigla && pSigla == vUF.Sigla) return vUF.Codigo;
    if (!vPorSigla && pCodigo == vUF.Codigo) return vUF.Sigla;
  }
  return "";
}

std::string TFuncoes::Base26(long long pId) const { return ff::Base26(pId); }

std::string TFuncoes::Base36(long long pNumero, int pQuantidadeCasas) const {
  return ff::Base36(pNumero, pQuantidadeCasas);
}

}  // namespace quenarde::Util::Funcoes
