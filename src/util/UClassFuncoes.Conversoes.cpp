// Conversoes, verificacoes e codigos.
#include <algorithm>
#include <initializer_list>

#include <quenarde/base/FuncoesConversoes.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>
#include <quenarde/util/FuncoesComuns.h>
#include <quenarde/util/UClassFuncoes.h>

namespace quenarde::UClassFuncoes {

// Strips one leading '[' and one trailing ']', splits on commas and matches each trimmed piece
// case-insensitively; unknown names are ignored and repeats are harmless in the set. Example:
// "[fsBold, fsItalic]" gives {fsBold, fsItalic}. For "[]", dropping '[' leaves "]", which is too
// short to lose its bracket, matches nothing and gives an empty set.
TFontStyles TFuncoes::StringToStyle(const std::string& pString) {
  std::string vTexto = Trim(pString);
  if (vTexto.size() > 1 && vTexto.front() == '[') vTexto.erase(0, 1);
  if (vTexto.size() > 1 && vTexto.back() == ']') vTexto.pop_back();
  static const std::pair<const char*, TFontStyle> cNomes[] = {{"fsBold", fsBold},
                                                              {"fsItalic", fsItalic},
                                                              {"fsUnderline", fsUnderline},
                                                              {"fsStrikeOut", fsStrikeOut}};
  TFontStyles vEstilos;
  std::size_t vInicio = 0;
  // `<=` lets the piece after the last comma, or the whole text when there is none, be processed;
  // an empty text yields one empty piece that matches nothing.
  while (vInicio <= vTexto.size()) {
    std::size_t vFim = vTexto.find(',', vInicio);
    if (vFim == std::string::npos) vFim = vTexto.size();
    const std::string vParte = Trim(vTexto.substr(vInicio, vFim - vInicio));
    for (const auto& [vNome, vEstilo] : cNomes) {
      if (SameText(vParte, vNome)) vEstilos.insert(vEstilo);
    }
    vInicio = vFim + 1;
  }
  return vEstilos;
}

namespace {

// '@' is not in this set, so a second '@' in the domain makes `validaEmail` fail.
bool CaractereDeEmail(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.' || c == '_';
}

std::string DominioDoEmail(const std::string& pEmail) {
  const std::size_t vArroba = pEmail.find('@');
  // The returned domain keeps the '@', so `UmDominio` compares whole "@domain" strings exactly and
  // case-sensitively.
  return vArroba == std::string::npos ? "" : pEmail.substr(vArroba);
}

bool UmDominio(const std::string& pEmail, std::initializer_list<const char*> pDominios) {
  const std::string vDominio = DominioDoEmail(pEmail);
  return std::any_of(pDominios.begin(), pDominios.end(),
                     [&](const char* d) { return vDominio == d; });
}

}  // namespace

bool TFuncoes::validaEmail(const std::string& pEmail) {
  const std::size_t vArroba = pEmail.find('@');
  if (vArroba == std::string::npos) return false;
  const std::string vLocal = pEmail.substr(0, vArroba);
  const std::string vDominio = pEmail.substr(vArroba + 1);
  if (vLocal.empty() || vDominio.size() < 5) return false;
  const std::size_t vPonto = vDominio.find('.');
  if (vPonto == std::string::npos || vPonto + 2 >= vDominio.size()) return false;
  return std::all_of(vLocal.begin(), vLocal.end(), CaractereDeEmail) &&
         std::all_of(vDominio.begin(), vDominio.end(), CaractereDeEmail);
}

bool TFuncoes::validaEmailHotmail(const std::string& pEmail) {
  return UmDominio(pEmail, {"@hotmail.com.br", "@outlook.com.br", "@live.com.br"});
}

bool TFuncoes::validaEmailGmail(const std::string& pEmail) {
  return UmDominio(pEmail, {"@gmail.com.br"});
}

bool TFuncoes::validaSMTPHotmail(const std::string& pSMTP) {
  // Plain case-sensitive substring search anywhere in the host name.
  return pSMTP.find("hotmail") != std::string::npos || pSMTP.find("outlook") != std::string::npos;
}

// After zero-filling, the code is searched as a substring of the whole list. So with 4 places,
// 1234 becomes "1234", is found inside "12345678" and is rejected. A code equal to `pCodComparado`
// is rejected too.
bool TFuncoes::ValidaNumeroNaoPermitido(int pCodGerado, int pCodComparado, int pQtdeCaracter) {
  static const std::string cNaoPermitidos =
      "00000000, 11111111, 22222222, 33333333, 44444444, 55555555, 66666666, 77777777, "
      "88888888, 99999999, 12345678, 23456789, 34567890, 45678901, 56789012, 67890123, "
      "78901234, 89012345, 90123456, 01234567";
  const std::string vCodigo = FuncoesComuns::StrZero(IntToStr(pCodGerado), pQtdeCaracter);
  return cNaoPermitidos.find(vCodigo) == std::string::npos && pCodGerado != pCodComparado;
}

std::string TFuncoes::GeraStringHash(int pTamanho, int pTipo) {
  return FuncoesConversoes::GeraStringHash(pTamanho, pTipo);
}

int TFuncoes::RetornaNivelAcesso(TConnection& pConexao, const std::string& pUsuario,
                                 const std::string& pOpcaoMenu) {
  // These two user names get level 3 without a query. Any other user with no Acessos row for the
  // option gets 0.
  if (pUsuario == "ADMIN" || pUsuario == "MESTRE") return 3;
  TQuery vQuery(pConexao);
  vQuery.SetSQL(
      "SELECT NivelAcess from Acessos \r WHERE OpcaoMenu = :OpcaoMenu \r   AND Usuario   = "
      ":Usuario   ");
  vQuery.ParamByName("OpcaoMenu").AsString(pOpcaoMenu);
  vQuery.ParamByName("Usuario").AsString(pUsuario);
  vQuery.Open();
  const int vNivel = vQuery.Eof() ? 0 : vQuery.FieldByName("NivelAcess").AsInteger();
  vQuery.Close();
  return vNivel;
}

}  // namespace quenarde::UClassFuncoes
