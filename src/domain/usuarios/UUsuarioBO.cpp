/*
 * Implements the user business rules by handing each call to a fresh TCadusuaDao on the shared
 * connection. Most calls go through Protege, so a failure is raised again with the operation's
 * message in front. The one piece of local logic is the price-table rule. Entradas splits the
 * user's Precosaalterar text, then ProximoPreco walks the cycle given by Avanca until Permite
 * finds a table the entries allow, and UmAntes optionally steps back once.
 */
#include <quenarde/domain/usuarios/UUsuarioBO.h>

#include <exception>
#include <optional>
#include <vector>

#include <quenarde/domain/DaoComum.h>
#include <quenarde/domain/aberturacaixa/UAberturacaixaDao.h>
#include <quenarde/domain/usuarios/UCadusuaDao.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

using dao::Protege;

// A new DAO is made per call and only borrows the shared connection, so nothing is kept between
// calls.
TCadusuaDao Dao() { return TCadusuaDao(dao::ConexaoCompartilhada()); }

std::string FalhaPermissao(const std::string& pCampo) {
  return "Falha ao buscar dados da permissão \"" + pCampo + "\".\r";
}

// The entries of a "/"-separated list as a delimited text reads them:
// blanks separate entries too, and a "/" at the very end adds an empty one.
std::vector<std::string> Entradas(const std::string& pTexto) {
  std::vector<std::string> vEntradas;
  // Spaces and every control character count as blanks, except NUL, which stays inside an entry.
  const auto Branco = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  std::size_t p = 0;
  const std::size_t n = pTexto.size();
  while (p < n && Branco(pTexto[p])) ++p;
  while (p < n) {
    const std::size_t vInicio = p;
    while (p < n && !Branco(pTexto[p]) && pTexto[p] != '/') ++p;
    // An entry may be empty: "1//2" gives "1", "" and "2".
    vEntradas.push_back(pTexto.substr(vInicio, p - vInicio));
    while (p < n && Branco(pTexto[p])) ++p;
    if (p < n && pTexto[p] == '/') {
      // Only a "/" that is the last character adds an empty entry here, so "1/" gives "1" and "".
      // A "/" in the middle lets the loop start the next entry.
      if (p + 1 == n) vEntradas.emplace_back();
      do {
        ++p;
      } while (p < n && Branco(pTexto[p]));
    }
  }
  return vEntradas;
}

// The next table of the cycle; nothing for a value outside it.
std::optional<int> Avanca(int r, bool pPromo) {
  // No step ever leads back to 0, and 6, 7, 12 and above, other than 99, are outside the cycle.
  switch (r) {
    case 0:
    case 1:
    case 2:
    case 3:
      return r + 1;
    case 4:
      return pPromo ? 5 : 1;
    case 5:
    case 99:
      return 1;
    case 8:
    case 9:
    case 10:
      return r + 1;
    case 11:
      return 8;
    default:
      return std::nullopt;
  }
}

bool Permite(const std::vector<std::string>& pEntradas, int r, bool pPromo) {
  for (const std::string& vEntrada : pEntradas) {
    // A non-numeric entry reads as 0, which never equals a table Avanca produces.
    const int n = StrToIntDef(vEntrada, 0);
    // With pPromo, table 5 is allowed as soon as the list has any entry, whatever it holds.
    if (r < 8 && (n == r || (r == 5 && pPromo))) return true;
    // Tables 8..11 are listed as 1..4, so table 10 matches the entry "3".
    if (r >= 8 && n == r - 7) return true;
  }
  return false;
}

int UmAntes(int r) {
  // Below 8 the answer steps back once, but never below 0; a result of 1 comes back as 0.
  if (r < 8) return r == 0 ? r : r - 1;
  // 8 goes back to 11 so the answer stays inside the 8..11 ring.
  return r == 8 ? 11 : r - 1;
}

// The cycle has at most six steps among 0..5/99 and four among 8..11: past
// that, no entry will ever match.
constexpr int kMaximoDePassos = 12;

int ProximoPreco(const std::vector<std::string>& pEntradas, int pPreco, bool pPromo,
                 bool pRetornaMenos1) {
  int r = pPreco;
  for (int vPasso = 0; vPasso < kMaximoDePassos; ++vPasso) {
    // This depends only on the entries, so an empty list returns on the first pass with r still
    // equal to pPreco.
    if (pEntradas.empty()) return r;
    // A single entry "C" (blanks trimmed) answers 1, or 0 with pRetornaMenos1, whatever pPreco is.
    if (pEntradas.size() == 1 && Trim(pEntradas[0]) == "C") return pRetornaMenos1 ? 0 : 1;
    const std::optional<int> vProximo = Avanca(r, pPromo);
    // A start outside the cycle stops at once with pPreco.
    if (!vProximo) return pPreco;
    r = *vProximo;
    // Example: entries "1/2", pPreco 4, no pPromo. 4→1 matches "1", giving 1, or 0 with
    // pRetornaMenos1. Entries "2" from 4: 4→1 fails, 1→2 matches, giving 2.
    if (Permite(pEntradas, r, pPromo)) return pRetornaMenos1 ? UmAntes(r) : r;
  }
  // Twelve steps cover every reachable table, so reaching this point means nothing matched and the
  // user keeps pPreco.
  return pPreco;
}

}  // namespace

// The function-local static is built on first use; the language makes that initialisation
// thread-safe.
TUsuarioBO& TUsuarioBO::getInstancia() {
  static TUsuarioBO vInstancia;
  return vInstancia;
}

std::unique_ptr<TCadusua> TUsuarioBO::RetornaUsuario(const std::string& pUsuario) const {
  return Protege("Falha ao buscar dados do usuário \"" + pUsuario + "\".\r",
                 [&] { return Dao().FRetorna(pUsuario); });
}

std::unique_ptr<TColNivelAcesso> TUsuarioBO::RetornaNiveisAcesso(
    const std::string& pUsuario) const {
  return Protege("Falha ao buscar dados do usuário \"" + pUsuario + "\".\r",
                 [&] { return Dao().RetornaNiveisAcesso(pUsuario); });
}

std::unique_ptr<TColCadusua> TUsuarioBO::RetornaTodos(const std::string& pCampoOrdernacao,
                                                      bool pAdmin, bool pAtivos) const {
  return Protege("Falha ao buscar dados de todos os usuários.\r",
                 [&] { return Dao().FRetornaColecao(pCampoOrdernacao, pAdmin, pAtivos); });
}

std::unique_ptr<TColCadusua> TUsuarioBO::RetornaUsuariosPermissao(const std::string& pCampo) const {
  return Protege(FalhaPermissao(pCampo), [&] { return Dao().RetornaUsuariosPermissao(pCampo); });
}

bool TUsuarioBO::VerificaPermissao(const std::string& pUsuario, const std::string& pCampo) const {
  return Protege(FalhaPermissao(pCampo), [&] { return Dao().VerificaPermissao(pUsuario, pCampo); });
}

bool TUsuarioBO::GravaPermissaoUsuarios(const std::string& pCampo,
                                        const TColCadusua& pColUsuarios) const {
  return Protege(FalhaPermissao(pCampo),
                 [&] { return Dao().GravaPermissaoUsuarios(pCampo, pColUsuarios); });
}

bool TUsuarioBO::concedePermissaoListaCliente(const std::string& pUsuario) const {
  return Protege("Erro ao conceder permissões na lista de clientes.\rMotivo: ",
                 [&] { return Dao().concedePermissaoListaClientes(pUsuario); });
}

bool TUsuarioBO::retiraPermissaoListaCliente(const std::string& pUsuario) const {
  return Protege("Erro ao retirar permissões na lista de clientes.\rMotivo: ",
                 [&] { return Dao().retiraPermissaoListaClientes(pUsuario); });
}

bool TUsuarioBO::retornaPermissaoListaCliente(const std::string& pUsuario) const {
  return Dao().retornaPermissaoListaCliente(pUsuario);
}

bool TUsuarioBO::VerificaBloqueioPesquisaCliente(const std::string& pUsuario) const {
  return Protege("Falha ao buscar dados de permissão.\r", [&] {
    const std::unique_ptr<TCadusua> vUsuario = Dao().FRetorna(pUsuario);
    // An unknown user (nullptr) answers false before PesqClienteCPFCNPJ is read.
    return vUsuario && vUsuario->PesqClienteCPFCNPJ();
  });
}

bool TUsuarioBO::atualizaColecao(const TColCadusua& pColCadUsua) const {
  return Dao().FUpdateColecao(pColCadUsua);
}

int TUsuarioBO::RetornaNivelAcesso(const std::string& pUsuario,
                                   const std::string& pOpcaoMenu) const {
  // Blank-only arguments count as empty, so the DAO is never asked about them.
  if (Trim(pUsuario).empty() || Trim(pOpcaoMenu).empty()) return 0;
  try {
    return Dao().RetornaNivelAcesso(pUsuario, pOpcaoMenu);
  } catch (const std::exception& E) {
    // Only std::exception is caught; anything else leaves this method as it was raised.
    RaiseWithMessage(E, std::string(E.what()) + "\r" + ExceptionClassName(E));
  }
}

std::string TUsuarioBO::RetornaTurnoUsuario(const std::string& pCodEmpresa,
                                            const std::string& pUsuario, int pAberturaEcf,
                                            TDateTime pDt_Abertura) const {
  // The shift is read by the cash-opening DAO, made here on the same shared connection.
  return TAberturacaixaDao(dao::ConexaoCompartilhada())
      .RetornaTurnoCaixaAberto(pCodEmpresa, pUsuario, pAberturaEcf, pDt_Abertura);
}

int TUsuarioBO::retornaProximoPrecoPermitido(const std::string& pUsuario, int pPreco, bool pPromo,
                                             bool pRetornaMenos1) const {
  const std::unique_ptr<TCadusua> vUsuario = Dao().FRetorna(pUsuario);
  // An unknown user answers 0 before any entries are parsed.
  if (!vUsuario) return 0;
  return ProximoPreco(Entradas(vUsuario->Precosaalterar()), pPreco, pPromo, pRetornaMenos1);
}

}  // namespace quenarde
