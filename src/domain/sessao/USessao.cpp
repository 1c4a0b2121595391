/*
 * Holds the state of the logged-in session and hands out its parts. The getters for the branch,
 * user and level list raise a plain Exception while their member is unset. Machine facts and the
 * working date are filled lazily into mutable members on first read. Define operations set
 * members, the branch and user ones by asking TFilialBO or TUsuarioBO; five of them go through the
 * local Define wrapper, which rewords failures.
 */
#include <quenarde/domain/sessao/USessao.h>

#include <exception>

#include <quenarde/base/FuncoesConversoes.h>
#include <quenarde/db/Query.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/domain/filiais/UColFiliais.h>
#include <quenarde/domain/filiais/UFiliais.h>
#include <quenarde/domain/filiais/UFilialBO.h>
#include <quenarde/domain/sessao/UProcessos.h>
#include <quenarde/domain/usuarios/UCadusua.h>
#include <quenarde/domain/usuarios/UColNivelAcesso.h>
#include <quenarde/domain/usuarios/UUsuarioBO.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/platform/Machine.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

// Runs pDefinicao; any failure becomes a plain Exception pPrefixo + message.
template <class F>
bool Define(const char* pPrefixo, F pDefinicao) {
  try {
    pDefinicao();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, std::string(pPrefixo) + E.what());
  }
  // Reached only when pDefinicao did not raise, so a Define operation never answers false.
  return true;
}

}  // namespace

// vProcessos starts allocated, and SetProcessos keeps it so, which lets Processos() dereference
// without a check.
TSessao::TSessao() : vProcessos(std::make_unique<TProcessos>()) {}

TSessao::~TSessao() = default;

TSessao& TSessao::getInstancia() {
  // Built on the first call and destroyed at process exit.
  static TSessao vInstancia;
  return vInstancia;
}

TFiliais& TSessao::Filial() const {
  if (!vFilialLogada) throw Exception("Filial Logada não definida.");
  return *vFilialLogada;
}

TDateTime TSessao::DataMov() const {
  // A zero Value marks the date as unset, so a zero date passed to DefineDataMovimento is also
  // replaced by today on the next read.
  if (vDataMov.Value == 0) vDataMov = Date();
  return vDataMov;
}

TCadusua& TSessao::Usuario() const {
  if (!vUsuarioLogado) throw Exception("Usuário logado não definido.");
  return *vUsuarioLogado;
}

TColNivelAcesso& TSessao::NiveisAcesso() const {
  if (!vNiveisAcesso) throw Exception("Níveis de acesso do usuário não definidos.");
  return *vNiveisAcesso;
}

TDateTime TSessao::DataServidor() const {
  try {
    // Uses the shared connection, not one the session owns; any failure loses its original
    // message.
    TQuery vQuery(dao::ConexaoCompartilhada());
    vQuery.SetSQL("SELECT CURRENT_TIMESTAMP DATASERVIDOR FROM RDB$DATABASE");
    vQuery.Open();
    return vQuery.FieldByName("DATASERVIDOR").AsDateTime();
  } catch (const std::exception&) {
    throw Exception("Falha ao buscar data/hora do servidor.");
  }
}

std::string TSessao::NomeComputador() const {
  if (vNomeComputador.empty()) vNomeComputador = HostName();
  return vNomeComputador;
}

std::string TSessao::HashMaquina() const {
  if (Trim(vHashMaquina).empty()) vHashMaquina = FuncoesConversoes::GeraStringHash(30, 0);
  return vHashMaquina;
}

std::string TSessao::SerialHD() const {
  if (vSerialHD.empty()) vSerialHD = DiskSerialNumber();
  return vSerialHD;
}

// Reads the field, not DataMov(), so it never triggers the fill with today.
int TSessao::AnoBase() const { return YearOf(vDataMov); }

void TSessao::SetProcessos(std::unique_ptr<TProcessos> pProcessos) {
  vProcessos = pProcessos ? std::move(pProcessos) : std::make_unique<TProcessos>();
}

std::string TSessao::TextoMenu() const {
  try {
    const TFiliais& vFilial = Filial();
    // Filial() raises when no branch is logged in; the catch turns that into the empty text.
    return Empresa() + "/" + vFilial.Codempresa() + "-" + vFilial.Nomeempresa();
  } catch (const std::exception&) {
    return "";
  }
}

std::string TSessao::SerialTerminalPOS() const {
  const std::string vArquivo = FindFileIgnoreCase(ExeDir(), "PreVenda.ini");
  if (vArquivo.empty()) return "";
  return TMemIniFile(vArquivo).ReadString("fDavConf", "SERIALTERMINALPOS", "");
}

bool TSessao::DefineFilialLogada(const std::string& pCodEmpresa) {
  return Define("Falha ao definir a filial logada.\r", [&] {
    // Freeing the old branch first means a failing lookup leaves the session with no branch rather
    // than the previous one.
    vFilialLogada.reset();
    vFilialLogada = TFilialBO::getInstancia().RetornaFilial(pCodEmpresa);
  });
}

bool TSessao::DefineColecaoFilial() {
  return Define("Falha ao definir a coleção de filial.\r", [&] {
    vColFilial.reset();
    vColFilial = TFilialBO::getInstancia().RetornaListaFiliais("", "");
  });
}

bool TSessao::DefineDataMovimento(TDateTime pDataMov) {
  return Define("Falha ao definir a data de movimento.\r", [&] { vDataMov = pDataMov; });
}

bool TSessao::DefineUsuarioLogado(const std::string& pUsuario) {
  return Define("Falha ao definir usuário logado.\r", [&] {
    vUsuarioLogado.reset();
    vUsuarioLogado = TUsuarioBO::getInstancia().RetornaUsuario(pUsuario);
  });
}

bool TSessao::DefineNivelAcesso(const std::string& pNivel, const std::string& pNomeForm) {
  if (!vNiveisAcesso) vNiveisAcesso = std::make_unique<TColNivelAcesso>();
  // Exclui hands back ownership of the form's existing entry, if any, so it is reused rather than
  // duplicated; this method skips Define and creates the list on first use.
  std::unique_ptr<TNivelAcesso> vEntrada = vNiveisAcesso->Exclui(vNiveisAcesso->Procura(pNomeForm));
  if (!vEntrada) vEntrada = std::make_unique<TNivelAcesso>(pNomeForm, TTpNivelAcesso::tnNenhum);
  vEntrada->Nivel = NivelAcessoDoTexto(pNivel);
  vNiveisAcesso->Adiciona(std::move(vEntrada));
  return true;
}

bool TSessao::DefineNomeEmpresa(const std::string& pNome) {
  vEmpresa = pNome;
  return true;
}

bool TSessao::DefineVersaoSoftware(const std::string& pVersao) {
  vVersaoSoftware = pVersao;
  return true;
}

bool TSessao::DefineCodClienteQNV(const std::string& pCodClienteQNV) {
  return Define("Falha ao definir a código do cliente QNV.\r",
                [&] { vCodClienteQNV = pCodClienteQNV; });
}

TTpNivelAcesso TSessao::NivelDeAcesso(const std::string& pForm, bool pPermiteAdmin) const {
  // Usuario(), which raises without a logged-in user, is called only when pPermiteAdmin is true.
  if (pPermiteAdmin && Usuario().Usuario() == "ADMIN") return TTpNivelAcesso::tnTotal;
  return NiveisAcesso().Retorna(pForm).Nivel;
}

// NiveisAcesso() raises again until DefineNivelAcesso recreates the list.
void TSessao::limpaAcessos() { vNiveisAcesso.reset(); }

std::string TSessao::UsuarioLogadoWindows() const { return EffectiveUserLogin(); }

}  // namespace quenarde
