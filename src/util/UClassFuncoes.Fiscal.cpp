// Varejo e fiscal: GTIN, estados, series de contingencia, CEST, SUFRAMA e bases.
#include <algorithm>
#include <initializer_list>

#include <quenarde/base/uMessageUtil.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/util/FuncoesComuns.h>
#include <quenarde/util/FuncoesFiscais.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde::UClassFuncoes {

namespace ff = FuncoesFiscais;

namespace {

// True when pValor equals one of the listed texts exactly, case included; an empty list gives
// false.
bool Um(const std::string& pValor, std::initializer_list<const char*> pLista) {
  return std::any_of(pLista.begin(), pLista.end(), [&](const char* p) { return pValor == p; });
}

// The letters of contingency series stand for 91..97.
constexpr const char* cLetras[] = {"A", "B", "C", "D", "E", "F", "G"};

// Replaces every occurrence of pAnterior whatever its case, so "a0" and "A0" convert alike in
// RetornaSerieConvertida.
std::string TrocaIgnorandoCaixa(const std::string& pTexto, const std::string& pAnterior,
                                const std::string& pNovo) {
  return StringReplace(pTexto, pAnterior, pNovo, rfReplaceAll | rfIgnoreCase);
}

}  // namespace

// Delegates to FuncoesFiscais unchanged, as do the other one-line TFuncoes wrappers in this file.
bool TFuncoes::validaCodigoEAN(const std::string& pCodigo) { return ff::ValidaCodigoEAN(pCodigo); }

bool TFuncoes::validaPrefixoEANNacional(const std::string& pCodigo) {
  return ff::ValidaPrefixoEANNacional(pCodigo);
}

bool TFuncoes::ValidaPrefixoGS1(const std::string& pCodigo) {
  return ff::ValidaPrefixoGS1(pCodigo);
}

// Linear search over TabelaUF by exact Sigla; a lowercase or unknown abbreviation gives an empty
// string, and pUpperCase only affects the returned name.
std::string TFuncoes::RetornaNomeEstado(const std::string& pUF, bool pUpperCase) {
  for (const ff::TUF& vUF : ff::TabelaUF()) {
    if (pUF == vUF.Sigla) return pUpperCase ? AnsiUpperCase(vUF.Nome) : vUF.Nome;
  }
  return "";
}

// A numeric series counts as contingency above 909 ("910" yes, "909" no); any other text counts
// when it holds an uppercase letter from A to G anywhere, so lowercase "a" gives false.
bool TFuncoes::VerificaSerieContingencia(const std::string& pSerie) {
  int vNumero = 0;
  if (TryStrToInt(pSerie, vNumero)) return vNumero > 909;
  return pSerie.find_first_of("ABCDEFG") != std::string::npos;
}

// A one-digit series gains a leading zero ("5" gives "05"), and two-digit numbers stay as they
// are. With pRetornarCodigo, numbers map to the letter code: "955" gives "E5" and "910" gives
// "A0". Without it, a letter code maps to its number: "A0" gives "910", or StrZero("10", 2) when
// pNormalizada. Text that still fails to convert, such as "XY", gives "00". Four or more trimmed
// characters return pSerie untouched.
std::string TFuncoes::RetornaSerieConvertida(const std::string& pSerie, bool pRetornarCodigo,
                                             bool pNormalizada) {
  if (Length(Trim(pSerie)) >= 4) return pSerie;
  std::string vSerie = Trim(pSerie);
  int vNumero = 0;
  const bool vInteiro = TryStrToInt(vSerie, vNumero);
  // Re-rendering the parsed number drops leading zeros, so "079" is handled as "79".
  if (vInteiro) vSerie = IntToStr(vNumero);
  if (Length(vSerie) == 1) {
    return vSerie[0] >= '0' && vSerie[0] <= '9' ? "0" + vSerie : vSerie;
  }
  if (vInteiro && (Length(vSerie) == 2 || vNumero < 80)) return vSerie;
  if (pRetornarCodigo) {
    for (int i = 0; i < 7; ++i) vSerie = TrocaIgnorandoCaixa(vSerie, IntToStr(91 + i), cLetras[i]);
    return vSerie;
  }
  if (vInteiro) return FuncoesComuns::StrZero(vSerie, 3);
  for (int i = 0; i < 7; ++i) vSerie = TrocaIgnorandoCaixa(vSerie, cLetras[i], IntToStr(91 + i));
  if (!TryStrToInt(vSerie, vNumero)) return "00";
  if (pNormalizada && vNumero >= 910) return FuncoesComuns::StrZero(IntToStr(vNumero - 900), 2);
  return FuncoesComuns::StrZero(IntToStr(vNumero), 3);
}

// Only one of the two codes is read: pCSOSN under Simples Nacional, pCST otherwise.
bool TFuncoes::VerificaUtilizacaoCEST(const std::string& pCSOSN, const std::string& pCST,
                                      bool pSimplesNacional) {
  if (pSimplesNacional) {
    // The first character of a four-character CSOSN is the origin of the goods.
    const std::string vCSOSN = Length(pCSOSN) == 4 ? Copy(pCSOSN, 2, 3) : pCSOSN;
    return Um(vCSOSN, {"201", "202", "203", "500", "900"});
  }
  // A three-character CST loses its first character, so "060" becomes "60" and qualifies; codes of
  // other lengths are compared as given.
  const std::string vCST = Length(pCST) == 3 ? Copy(pCST, 2, 2) : pCST;
  return Um(vCST, {"10", "30", "60", "70", "90"});
}

// Full state names, upper-cased and with or without accents, are reduced to their abbreviations
// first, so "rondônia" and "RO" both pass; any other state gives false.
bool TFuncoes::validaEstadoCidadeSUFRAMA(const std::string& pEstado, const std::string& pMunicipio,
                                         bool pSoEstado) {
  std::string vEstado = AnsiUpperCase(pEstado);
  if (vEstado == "ACRE") vEstado = "AC";
  if (vEstado == "AMAZONAS") vEstado = "AM";
  if (vEstado == "RORAIMA") vEstado = "RR";
  if (Um(vEstado, {"AMAPA", "AMAPÁ"})) vEstado = "AP";
  if (Um(vEstado, {"RONDONIA", "RONDÔNIA"})) vEstado = "RO";
  if (!Um(vEstado, {"AC", "AM", "RO", "AP", "RR"})) return false;
  // Only Amapa consults the municipality, and only when pSoEstado is false; it may be one of the
  // two listed codes or a name in any case.
  if (pSoEstado || vEstado != "AP") return true;
  // In Amapa only Macapa and Santana belong to the free-trade area.
  return Um(pMunicipio, {"1600303", "1600600"}) ||
         Um(AnsiUpperCase(pMunicipio), {"MACAPA", "MACAPÁ", "SANTANA"});
}

namespace {

// Hint shown under the alert; NFS-e gives an empty hint, and the \r characters break lines in the
// alert text.
std::string DicaDiretorio(TTipoDiretorio pTipoDir) {
  switch (pTipoDir) {
    case tDirNFe:
      return "Acesse a rotina Cadastros>Parâmetros>NF-e, na guia 'XML', \re defina um diretório "
             "válido.";
    case tDirNFCe:
      return "Revise o diretório definido nas configurações da NFC-e.";
    case tDirCTe:
      return "Acesse as Configurações (engrenagens) do CT-e e confira o Local\rde Armazenamento "
             "dos Arquivos XML.";
    case tDirMDFe:
      return "Acesse as Configurações (engrenagens) do MDF-e e confira o Local\rde Armazenamento "
             "dos Arquivos XML.";
    case tDirNFSe:
      break;
  }
  return "";
}

}  // namespace

// Whitespace-only paths are reported as empty before existence is checked; the alert quotes pDir
// untrimmed, and false is returned whether or not it is shown.
bool TFuncoes::ValidaDiretorioXML(const std::string& pDir, TTipoDiretorio pTipoDir,
                                  bool pMostraMensagem) {
  std::string vProblema;
  if (Trim(pDir).empty()) {
    vProblema = " está vazio.";
  } else if (!DirectoryExists(pDir)) {
    vProblema = " não existe.";
  } else {
    return true;
  }
  if (pMostraMensagem) {
    TMessageUtil::Alerta("Diretório informado para XML " + pDir + vProblema + "\r\r" +
                         DicaDiretorio(pTipoDir));
  }
  return false;
}

std::string TFuncoes::Base26(long long pNumero) { return ff::Base26(pNumero); }

std::string TFuncoes::Base36(long long pNumero, int pQuantidadeCasas) {
  return ff::Base36(pNumero, pQuantidadeCasas);
}

bool TFuncoes::InsereCST_CFOP(TConnection* pConexao, const std::string& pCST,
                              const std::string& pCFOP) {
  return ff::InsereCST_CFOP(pConexao, pCST, pCFOP);
}

bool TFuncoes::VerificaInfParaNFe(TConnection& pConexao, const std::string& VfCodEmpresa) {
  return ff::VerificaInfParaNFe(pConexao, VfCodEmpresa);
}

}  // namespace quenarde::UClassFuncoes
