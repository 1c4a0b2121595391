/*
 * Keeps the process's shared database connection and the parameters used to open it. Depending on
 * the module code, CarregaParametros takes the parameters from ini files, a one-line path file or
 * the Windows registry, with default user and password. getConn opens the shared connection lazily
 * and reopens a dropped one with the values it was first opened with. The transaction helpers
 * start, commit or roll back on a given connection or on the shared one, and the server queries
 * run small statements on it. The module code is process-wide and guarded by a mutex; all other
 * state belongs to the singleton and is not locked.
 */
#include <quenarde/persistence/Util.Conexao.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/persistence/Util.WindowsRegistry.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde {

namespace {

// Defaults used when a source gives no user or password. SenhaPadrao lets the
// QUENARDE_SENHA_PADRAO environment variable replace the built-in password.
constexpr const char* kUsuarioPadrao = "SYSDBA";
constexpr const char* kSenhaPadrao = "pinhoduro";
// Registry key read by the general path when neither path file is found.
constexpr const char* kChaveRegistro = "Morvane";
constexpr const char* kErroComunicacao =
    "Ocorreu um erro ao ao tentar comunicar com o banco de dados.\r\nMotivo: ";
constexpr const char* kErroCarga = "Não foi possível conectar ao banco de dados. \r\n";
constexpr const char* kErroIniciar = "Não foi possível iniciar a transação. \r\n";
constexpr const char* kErroConfirmar = "Não foi possível confirmar a transação. \r\n";
constexpr const char* kErroCancelar = "Não foi possível cancelar a transação. \r\n";
// Our own: Delphi would stop on a nil connection here.
constexpr const char* kSemConexao = "Parâmetros de conexão com o banco de dados não encontrados.";
// Our own: closing the connection would roll the caller's work back silently.
constexpr const char* kTransacaoAberta =
    "Não é possível trocar a conexão compartilhada com o banco de dados: há uma transação aberta "
    "nela. Confirme ou cancele a transação antes.";
// Used when a commit finds that the transaction is gone because its connection was closed.
constexpr const char* kTransacaoPerdida =
    "a transação foi desfeita quando a conexão foi fechada; nada do que ela gravou foi confirmado.";

// Both ask the server for the current moment through the one-row RDB$DATABASE table. The first
// casts to DATE, the second to a timestamp.
constexpr const char* kSqlData = "  SELECT CAST('NOW' AS DATE) AS DATA FROM RDB$DATABASE";
constexpr const char* kSqlHora = "  SELECT cast('now' as Timestamp) as Data FROM rdb$database";
// Groups attachments by remote address; SemPorta then merges addresses that differ only in their
// port.
constexpr const char* kSqlUsuarios =
    "SELECT MON$REMOTE_ADDRESS as IP, COUNT(*) FROM MON$ATTACHMENTS GROUP BY 1";

// Function-local statics are built on first use, so the lock and the code exist whenever they are
// called, whatever order other files initialise in.
std::mutex& TravaModulo() {
  static std::mutex vTrava;
  return vTrava;
}

std::string& Modulo() {
  static std::string vModulo;
  return vModulo;
}

// An empty value stays empty without a call to the cipher, so callers that test for emptiness
// still see an absent setting as absent.
std::string Decripta(const std::string& pValor) {
  return pValor.empty() ? std::string() : TCriptografia::get().decriptaString(pValor);
}

// Cuts at the first CR or LF; a text with no line break is returned whole. Example:
// 'srv:/dados/base.fdb' followed by a line break and more text gives just the path.
std::string PrimeiraLinha(const std::string& pTexto) {
  const std::size_t vFim = pTexto.find_first_of("\r\n");
  return vFim == std::string::npos ? pTexto : pTexto.substr(0, vFim);
}

// Firebird 3 reports a client as "address/port", so the statement's groups are
// attachments; the count is of client machines, as the older servers gave it.
std::string SemPorta(const TField& pIP) {
  if (pIP.IsNull()) return "<sem endereço>";
  const std::string vIP = pIP.AsString();
  const std::size_t vBarra = vIP.rfind('/');
  return vBarra == std::string::npos ? vIP : vIP.substr(0, vBarra);
}

}  // namespace

// The module code selects the parameter source and the SQL dialect. A copy is returned while the
// lock is held.
std::string CodigoModulo() {
  std::lock_guard vTrava(TravaModulo());
  return Modulo();
}

void SetCodigoModulo(const std::string& pCodigo) {
  std::lock_guard vTrava(TravaModulo());
  Modulo() = pCodigo;
}

TConexao::TConexao() = default;

TConexao::~TConexao() { Destroy(); }

// One instance per process, destroyed at exit; its destructor closes the shared connection through
// Destroy.
TConexao& TConexao::get() {
  static TConexao vInstancia;
  return vInstancia;
}

TConexao& TConexao::getInstance() { return get(); }

std::string TConexao::SenhaPadrao() {
  // A non-empty environment variable replaces the built-in password; an empty one is treated as
  // unset.
  const char* vAmbiente = std::getenv("QUENARDE_SENHA_PADRAO");
  return vAmbiente != nullptr && *vAmbiente != '\0' ? std::string(vAmbiente) : kSenhaPadrao;
}

void TConexao::Destroy() noexcept {
  // Returns at once when there is no connection, so Destroy can run twice. Otherwise it closes the
  // connection before resetting the pointer.
  if (!vConexao) return;
  vConexao->Close();
  vConexao.reset();
}

// --- opening --------------------------------------------------------------

void TConexao::Abre(TConnection& pConexao, const std::string& pCaminhoBD,
                    const std::string& pUsuarioBD, const std::string& pSenhaBD) const {
  TConnectionParams vParams;
  vParams.Database = pCaminhoBD;
  vParams.UserName = pUsuarioBD;
  vParams.Password = pSenhaBD;
  // The character set is fixed. Dialect 1 is used only when the module code is XDU; every other
  // module gets 3.
  vParams.CharSet = "WIN1252";
  vParams.Dialect = CodigoModulo() == "XDU" ? 1 : 3;
  try {
    pConexao.Open(vParams);
  } catch (const std::exception& E) {
    // The client's text names the database and the cause, never the password.
    const std::string vMensagem = kErroComunicacao + std::string(E.what());
    // The cause is logged and rethrown as a plain Exception carrying the combined text.
    LogArquivo().Erro(this, vMensagem);
    throw Exception(vMensagem);
  }
}

std::unique_ptr<TConnection> TConexao::CreateConnection(const std::string& pCaminhoBD,
                                                        const std::string& pUsuarioBD,
                                                        const std::string& pSenhaBD) {
  // A missing path yields nullptr rather than an exception. An empty user or password falls back
  // to the defaults.
  if (pCaminhoBD.empty()) return nullptr;
  auto vConexao = std::make_unique<TConnection>();
  Abre(*vConexao, pCaminhoBD, pUsuarioBD.empty() ? kUsuarioPadrao : pUsuarioBD,
       pSenhaBD.empty() ? SenhaPadrao() : pSenhaBD);
  return vConexao;
}

std::unique_ptr<TConnection> TConexao::CreateConnection() {
  // Builds a separate connection owned by the caller and leaves the shared one untouched. The
  // parameters are reloaded only when one of them is missing.
  if (ParametrosIncompletos()) CarregaParametros();
  return CreateConnection(vCaminhoBD, vUsuarioBD, vSenhaBD);
}

TConnection* TConexao::getConn() {
  // On first use, the parameters are loaded afresh and the connection is opened. The values it was
  // actually opened with, defaults included, are recorded in vParametrosProprios.
  if (!vConexao) {
    CarregaParametros();
    vConexao = CreateConnection(vCaminhoBD, vUsuarioBD, vSenhaBD);
    if (vConexao) {
      vParametrosProprios = {vConexao->Params().Database, vConexao->Params().UserName,
                             vConexao->Params().Password};
    }
  }
  // A dropped connection is reopened with the recorded values rather than by reloading from the
  // sources.
  if (vConexao && !vConexao->Connected()) {
    Abre(*vConexao, vParametrosProprios.Caminho, vParametrosProprios.Usuario,
         vParametrosProprios.Senha);
  }
  // Can be nullptr when no source supplied a path.
  return vConexao.get();
}

TConnection& TConexao::ConexaoPropria() {
  TConnection* vConexaoPropria = getConn();
  // Turns the nullptr case into an exception for callers that need a connection.
  if (vConexaoPropria == nullptr) throw Exception(kSemConexao);
  return *vConexaoPropria;
}

void TConexao::ExigeSemTransacao() const {
  // Guard run by both switching methods below before they close anything.
  if (vConexao && vConexao->InTransaction()) throw Exception(kTransacaoAberta);
}

bool TConexao::DefineParametrosConexaoTemp(const std::string& pCaminhoBD,
                                           const std::string& pUsuarioBD,
                                           const std::string& pSenhaBD) {
  // The given values become both the loaded and the recorded parameters, so a later reconnect in
  // getConn uses them. Empty user or password values are passed to Abre as they are, without
  // defaults.
  ExigeSemTransacao();
  if (!vConexao) vConexao = std::make_unique<TConnection>();
  if (vConexao->Connected()) vConexao->Close();
  vCaminhoBD = pCaminhoBD;
  vUsuarioBD = pUsuarioBD;
  vSenhaBD = pSenhaBD;
  vParametrosProprios = {pCaminhoBD, pUsuarioBD, pSenhaBD};
  Abre(*vConexao, pCaminhoBD, pUsuarioBD, pSenhaBD);
  return true;
}

bool TConexao::DefineParametrosPadrao() {
  ExigeSemTransacao();
  // Dropping the connection makes getConn reload the parameters from their sources and open a new
  // connection.
  Destroy();
  getConn();
  return true;
}

bool TConexao::ParametrosIncompletos() const {
  // The parameters count as incomplete when any one of the three is empty.
  return vCaminhoBD.empty() || vUsuarioBD.empty() || vSenhaBD.empty();
}

std::string TConexao::CaminhoBD() {
  if (ParametrosIncompletos()) CarregaParametros();
  return vCaminhoBD;
}

// --- loading the parameters ---------------------------------------------

void TConexao::CarregaParametros() {
  // Clearing first means a source that finds nothing leaves the parameters empty rather than
  // stale, and the list of origins starts over.
  vCaminhoBD.clear();
  vUsuarioBD.clear();
  vSenhaBD.clear();
  vOrigemParametros.clear();
  LogArquivo().Debug(this, "CarregaParametros");
  const std::string vPasta = ExeDir();
  LogArquivo().Debug(this, "Caminho atual: " + vPasta);
  try {
    const std::string vModulo = CodigoModulo();
    if (vModulo == "VHM") {
      CarregaParametrosVHM(IncludeTrailingPathDelimiter(vPasta));
    } else if (vModulo == "XDU") {
      CarregaParametrosXDU();
    } else {
      CarregaParametrosGeral(IncludeTrailingPathDelimiter(vPasta));
    }
  } catch (const std::exception& E) {
    // Any loading error is rethrown with the connection-failure text in front of the cause's text.
    RaiseWithMessage(E, kErroCarga + std::string(E.what()));
  }
}

void TConexao::CarregaParametrosGeral(const std::string& pPasta) {
  // The path comes from the ini file, else from the one-line file, else from the registry. When
  // the credentials ini exists, it is then applied on top, replacing user and password whichever
  // path source was used.
  if (!CarregaCaminhoIni(pPasta) && !CarregaCaminhoDir(pPasta)) CarregaRegistro(kChaveRegistro);
  AplicaMorvaneIni(pPasta);
}

bool TConexao::CarregaCaminhoIni(const std::string& pPasta) {
  const std::string vArquivo = FindFileIgnoreCase(pPasta, "Caminho.ini");
  if (vArquivo.empty()) return false;
  LogArquivo().Debug(this, "Carregando parâmetros de conexão via Caminho.ini");
  const TMemIniFile vIni(vArquivo);
  // The DATABASENF section is used unless its three keys are all empty, in which case
  // DATABASEESTOQUE is read instead. User and password are decrypted, while the path is plain
  // text. Finding the file counts as success even when the path is empty, so the other sources are
  // not tried.
  std::string vSecao = "DATABASENF";
  auto Le = [&](const char* pChave) { return vIni.ReadString(vSecao, pChave, ""); };
  if (Le("Caminho").empty() && Le("Usuario").empty() && Le("Senha").empty()) {
    vSecao = "DATABASEESTOQUE";
  }
  vCaminhoBD = Le("Caminho");
  vUsuarioBD = Decripta(Le("Usuario"));
  vSenhaBD = Decripta(Le("Senha"));
  RegistraOrigem("Caminho.ini");
  return true;
}

bool TConexao::CarregaCaminhoDir(const std::string& pPasta) {
  const std::string vArquivo = FindFileIgnoreCase(pPasta, "Caminho.dir");
  if (vArquivo.empty()) return false;
  LogArquivo().Debug(this, "Carregando parâmetros de conexão via Caminho.dir");
  // Only the first line holds the path. Here the credentials are always the defaults, though the
  // credentials ini may replace them afterwards.
  vCaminhoBD = PrimeiraLinha(ReadTextFile(vArquivo));
  vUsuarioBD = kUsuarioPadrao;
  vSenhaBD = SenhaPadrao();
  RegistraOrigem("Caminho.dir");
  return true;
}

bool TConexao::CarregaRegistro(const std::string& pKeyName) {
  if (!VerificaParametrosConexaoRegistroWindows(pKeyName)) return false;
  LogArquivo().Debug(this, "Carregando parâmetros de conexão via Registro do Windows");
  // Copies the values that VerificaParametrosConexaoRegistroWindows cached; the registry is not
  // read a second time.
  vCaminhoBD = vCaminhoBDRegistroWindows;
  vUsuarioBD = vUsuarioBDRegistroWindows;
  vSenhaBD = vSenhaBDRegistroWindows;
  RegistraOrigem("Registro");
  return true;
}

void TConexao::AplicaMorvaneIni(const std::string& pPasta) {
  const std::string vArquivo = FindFileIgnoreCase(pPasta, "Morvane.ini");
  if (vArquivo.empty()) return;
  LogArquivo().Debug(this, "Carregando parâmetros de conexão via Morvane.ini");
  const TMemIniFile vIni(vArquivo);
  const std::string vUsuario = vIni.ReadString("Conexao", "Usuario", "");
  const std::string vSenha = vIni.ReadString("Conexao", "Senha", "");
  // An absent key falls back to the default instead of keeping what the earlier source supplied.
  vUsuarioBD = vUsuario.empty() ? std::string(kUsuarioPadrao) : Decripta(vUsuario);
  vSenhaBD = vSenha.empty() ? SenhaPadrao() : Decripta(vSenha);
  RegistraOrigem("Morvane.ini");
}

void TConexao::CarregaParametrosVHM(const std::string& pPasta) {
  const std::string vArquivo = FindFileIgnoreCase(pPasta, "MorvaneCheckout.ini");
  // If the file is missing, the parameters stay empty; this module has no fallback source.
  if (vArquivo.empty()) return;
  LogArquivo().Debug(this, "Carregando parâmetros de conexão via MorvaneCheckout.ini");
  const TMemIniFile vIni(vArquivo);
  vCaminhoBD = vIni.ReadString("CONEXAO", "Caminho", "");
  const std::string vUsuario = vIni.ReadString("CONEXAO", "Usuario", "");
  const std::string vSenha = vIni.ReadString("CONEXAO", "Senha", "");
  vUsuarioBD = vUsuario.empty() ? std::string(kUsuarioPadrao) : vUsuario;
  // The user is read as plain text. The password goes through a different decryption that receives
  // a third of the stored text's length; for example, 12 characters give 4.
  vSenhaBD = vSenha.empty() ? SenhaPadrao()
                            : TCriptografia::get().DecriptaASCII(
                                  vSenha, static_cast<std::uint16_t>(vSenha.size() / 3));
  RegistraOrigem("MorvaneCheckout.ini");
}

// This module reads only its own registry key; no file is consulted.
void TConexao::CarregaParametrosXDU() { CarregaRegistro("XDU"); }

void TConexao::RegistraOrigem(const std::string& pOrigem) {
  // Builds a comma-separated list of sources in the order they were applied. The general path can
  // yield two entries: the path source followed by the credentials ini.
  vOrigemParametros += (vOrigemParametros.empty() ? "" : ", ") + pOrigem;
}

// --- registry ---------------------------------------------------------------

bool TConexao::VerificaParametrosConexaoRegistroWindows(const std::string& pKeyName) {
  LogArquivo().Debug(
      this, "Verificando parâmetros de conexão no Registro do Windows para a chave: " + pKeyName);
  try {
    const TWindowsRegistryUtil& vRegistro = TWindowsRegistryUtil::get();
    // A missing key or a missing CaminhoBD value means the registry holds no parameters. User and
    // password fall back to the defaults when absent.
    if (!vRegistro.KeyExists(pKeyName) || !vRegistro.ValueExists(pKeyName, "CaminhoBD")) {
      return false;
    }
    vCaminhoBDRegistroWindows = vRegistro.ReadString(pKeyName, "CaminhoBD");
    vUsuarioBDRegistroWindows = vRegistro.ValueExists(pKeyName, "UsuarioBD")
                                    ? Decripta(vRegistro.ReadString(pKeyName, "UsuarioBD"))
                                    : std::string(kUsuarioPadrao);
    vSenhaBDRegistroWindows = vRegistro.ValueExists(pKeyName, "SenhaBD")
                                  ? Decripta(vRegistro.ReadString(pKeyName, "SenhaBD"))
                                  : SenhaPadrao();
    // True only when all three values ended up non-empty, so an empty stored path fails even
    // though the key exists. Registry errors are logged and reported as false instead of being
    // thrown.
    return !vCaminhoBDRegistroWindows.empty() && !vUsuarioBDRegistroWindows.empty() &&
           !vSenhaBDRegistroWindows.empty();
  } catch (const std::exception& E) {
    LogArquivo().Erro(this,
                      "Não foi possível verificar os parâmetros  de conexão no Registro do "
                      "Windows para a chave: " +
                          pKeyName + ". Motivo: " + E.what());
    return false;
  }
}

bool TConexao::AtualizaOuInsereParametrosConexaoRegistroWindows(const std::string& pKeyName,
                                                                const std::string& pCaminhoBD,
                                                                const std::string& pUsuarioBD,
                                                                const std::string& pSenhaBD) {
  LogArquivo().Debug(
      this, "Atualizando ou Inserindo parâmetros de conexão no Registro do Windows para a chave: " +
                pKeyName);
  try {
    const TWindowsRegistryUtil& vRegistro = TWindowsRegistryUtil::get();
    // Creates the key when it is missing; if creation fails, false is returned.
    if (!vRegistro.KeyExists(pKeyName) && !vRegistro.CreateKey(pKeyName)) return false;
    const TCriptografia& vCifra = TCriptografia::get();
    // The path is written as plain text, while user and password are encrypted. An empty user or
    // password leaves any stored value unchanged. Only the cached path is updated; the cached user
    // and password keep their previous values.
    vRegistro.WriteString(pKeyName, "CaminhoBD", pCaminhoBD);
    if (!pUsuarioBD.empty()) {
      vRegistro.WriteString(pKeyName, "UsuarioBD",
                            vCifra.encriptaString(pUsuarioBD, Length(pUsuarioBD)));
    }
    if (!pSenhaBD.empty()) {
      vRegistro.WriteString(pKeyName, "SenhaBD", vCifra.encriptaString(pSenhaBD, Length(pSenhaBD)));
    }
    vCaminhoBDRegistroWindows = pCaminhoBD;
    return true;
  } catch (const std::exception& E) {
    LogArquivo().Erro(this,
                      "Não foi possível atualizar ou inserir os parâmetros  de conexão no "
                      "Registro do Windows para a chave: " +
                          pKeyName + ".\r\n" + E.what());
    return false;
  }
}

// --- transactions -----------------------------------------------------------

void TConexao::PreparaDescritor() {
  // Set to the same fixed values before every start, commit and rollback.
  vTransaction.TransactionID = 1;
  vTransaction.ReadCommitted = true;
}

// getConn runs even when pConexao is given, so the shared connection is opened or reopened as a
// side effect.
TConnection& TConexao::ConexaoDaTransacao(TConnection* pConexao, const char* pErro) {
  TConnection* vPropria = getConn();
  TConnection* vAlvo = pConexao != nullptr ? pConexao : vPropria;
  if (vAlvo == nullptr) throw Exception(pErro + std::string(kSemConexao));
  return *vAlvo;
}

bool TConexao::iniciaTransacao(TConnection* pConexao) {
  TConnection& vAlvo = ConexaoDaTransacao(pConexao, kErroIniciar);
  // Being inside a transaction already counts as started: there is no nesting, and the outer
  // transaction simply continues.
  if (vAlvo.InTransaction()) return true;
  PreparaDescritor();
  try {
    vAlvo.StartTransaction();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, kErroIniciar + std::string(E.what()));
  }
  return true;
}

bool TConexao::confirmaTransacao(TConnection* pConexao) {
  TConnection* vAlvo = pConexao != nullptr ? pConexao : vConexao.get();
  // If closing the connection dropped the transaction, confirming raises an error instead of doing
  // nothing, so callers learn that their work was undone. Unlike iniciaTransacao, this uses the
  // shared connection as it stands and does not open it.
  if (vAlvo != nullptr && !vAlvo->InTransaction() && vAlvo->TransactionDroppedByClose()) {
    throw Exception(kErroConfirmar + std::string(kTransacaoPerdida));
  }
  // With no connection or no open transaction there is nothing to confirm, and the call reports
  // success.
  if (vAlvo == nullptr || !vAlvo->InTransaction()) return true;
  PreparaDescritor();
  try {
    vAlvo->Commit();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, kErroConfirmar + std::string(E.what()));
  }
  return true;
}

bool TConexao::cancelaTransacao(TConnection* pConexao) {
  TConnection* vAlvo = pConexao != nullptr ? pConexao : vConexao.get();
  // Nothing open also counts as success here, and a transaction dropped by closing is not
  // reported.
  if (vAlvo == nullptr || !vAlvo->InTransaction()) return true;
  PreparaDescritor();
  try {
    vAlvo->Rollback();
  } catch (const std::exception& E) {
    RaiseWithMessage(E, kErroCancelar + std::string(E.what()));
  }
  return true;
}

// --- server questions ---------------------------------------------------------

TDateTime TConexao::DataServidor() {
  // The local date is the fallback when the query returns no row; query errors propagate to the
  // caller.
  TDateTime vData = Date();
  TQuery vQuery(ConexaoPropria());
  vQuery.SetSQL(kSqlData);
  vQuery.Open();
  if (!vQuery.Eof()) vData = vQuery.FieldByName("DATA").AsDateTime();
  vQuery.Close();
  return vData;
}

std::string TConexao::HoraServidor() {
  // Uses the local clock's hours, minutes and seconds unless the server answers.
  std::string vHora = FormatDateTime("HH:NN:SS", Time());
  TQuery vQuery(ConexaoPropria());
  vQuery.SetSQL(kSqlHora);
  vQuery.Open();
  if (!vQuery.Eof()) vHora = FormatDateTime("HH:NN:SS", vQuery.FieldByName("Data").AsDateTime());
  vQuery.Close();
  return vHora;
}

int TConexao::QuantidadeUsuariosConectados() {
  // Called only for its checks: it makes sure the shared connection exists, so vParametrosProprios
  // holds the values for the new attachment, and throws if there is no connection.
  ConexaoPropria();
  // A new attachment sees the monitoring tables as they are now; it is one
  // of our own, so the shared connection and its transaction stay as they are.
  TConnection vNova;
  Abre(vNova, vParametrosProprios.Caminho, vParametrosProprios.Usuario, vParametrosProprios.Senha);
  TQuery vQuery(vNova);
  vQuery.SetSQL(kSqlUsuarios);
  vQuery.Open();
  std::set<std::string> vEnderecos;
  for (; !vQuery.Eof(); vQuery.Next()) {
    vEnderecos.insert(SemPorta(vQuery.FieldByName("IP")));
  }
  vQuery.Close();
  // Counts distinct addresses, so several attachments from one machine count once.
  return static_cast<int>(vEnderecos.size());
}

}  // namespace quenarde
