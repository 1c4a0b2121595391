#pragma once

#include <memory>
#include <string>

#include <quenarde/platform/DateTime.h>

namespace quenarde {

class TConnection;

// Code of the running product module (process-wide, empty by default). Only
// "XDU" and "VHM" change how TConexao loads its parameters. Set it at start-up,
// before the first TConexao is used; thread-safe.
std::string CodigoModulo();
void SetCodigoModulo(const std::string& pCodigo);

// Where the database is and with which credentials, and the process's shared
// connection to it.
//
// Parameters come from the program's folder (ExeDir), in this order:
// "Caminho.ini" (section DATABASENF, else DATABASEESTOQUE), else "Caminho.dir"
// (first line), else the registry key "Morvane" below the default branch of
// TWindowsRegistryUtil; then "Morvane.ini" [Conexao] overrides user and
// password. File names are found ignoring letter case. Users and passwords are
// stored enciphered with TCriptografia::encriptaString.
//
// A missing user is "SYSDBA", a missing password SenhaPadrao() (environment
// QUENARDE_SENHA_PADRAO, default "pinhoduro"). Passwords never reach a log
// line or a message.
//
// Connections: Firebird, dialect 3 (1 for module "XDU"), WIN1252, waiting on
// locks, read committed. Failures raise Exception with the Portuguese message
// the user sees; registry checks and writes return false instead.
//
// Not thread-safe: the shared instance belongs to the user-interface thread
// and the business objects. Threads open connections of their own.
class TConexao {
 public:
  TConexao();
  ~TConexao();  // closes the own connection; never throws, never logs
  TConexao(const TConexao&) = delete;
  TConexao& operator=(const TConexao&) = delete;

  static const char* ClassName() { return "TConexao"; }

  // The process-wide manager, created on first use, released at exit.
  static TConexao& get();
  static TConexao& getInstance();

  // Default password where none is configured (QUENARDE_SENHA_PADRAO, read at
  // each call, else "pinhoduro").
  static std::string SenhaPadrao();

  // The own connection, loading the parameters and opening it on demand;
  // nullptr when no source gives a database path. Owned by the manager.
  TConnection* getConn();
  // A new open connection with the loaded parameters (or with the given
  // ones); nullptr when the path is empty. The caller owns it.
  std::unique_ptr<TConnection> CreateConnection();
  std::unique_ptr<TConnection> CreateConnection(const std::string& pCaminhoBD,
                                                const std::string& pUsuarioBD,
                                                const std::string& pSenhaBD);

  // Points the own connection at these parameters (as given, no defaults) and
  // opens it. True, or raises; refused (Exception) while the own connection
  // has a transaction open, which closing it would roll back. The same object
  // is reopened: a pointer from getConn() stays valid (on the new database).
  bool DefineParametrosConexaoTemp(const std::string& pCaminhoBD, const std::string& pUsuarioBD,
                                   const std::string& pSenhaBD);
  // Drops the own connection and opens a new one from the configured
  // parameters. True, or raises; refused like DefineParametrosConexaoTemp
  // while a transaction is open. The old object is released: a pointer from
  // getConn() taken before dangles (ask getConn() again).
  bool DefineParametrosPadrao();

  // Transactions on pConexao, or on the own connection when nullptr. The own
  // connection is made sure of first in every case. True, or raises.
  // confirmaTransacao without an active transaction is true, except when the
  // connection's transaction was rolled back by closing it: that raises.
  bool iniciaTransacao(TConnection* pConexao = nullptr);
  bool confirmaTransacao(TConnection* pConexao = nullptr);
  bool cancelaTransacao(TConnection* pConexao = nullptr);

  // Server questions on the own connection.
  TDateTime DataServidor();
  std::string HoraServidor();  // "HH:NN:SS"
  // Distinct client addresses attached (the port Firebird 3 appends is
  // ignored; attachments without an address count as one). Asks on an
  // attachment of its own: the shared connection is not touched.
  int QuantidadeUsuariosConectados();

  // Registry key pKeyName below the default branch: CaminhoBD (plain),
  // UsuarioBD and SenhaBD (enciphered). Never raise: log and return false.
  bool VerificaParametrosConexaoRegistroWindows(const std::string& pKeyName);
  bool AtualizaOuInsereParametrosConexaoRegistroWindows(const std::string& pKeyName,
                                                        const std::string& pCaminhoBD,
                                                        const std::string& pUsuarioBD,
                                                        const std::string& pSenhaBD);

  // Closes and releases the own connection (call it before ShutdownFirebird); a
  // pointer from getConn() taken before dangles.
  void Destroy() noexcept;

  const std::string& CaminhoBDRegistroWindows() const { return vCaminhoBDRegistroWindows; }
  // The database path, loading the parameters first while path, user or
  // password is empty.
  std::string CaminhoBD();
  // The user in use (plain), for diagnostics; the password has no getter.
  const std::string& UsuarioBD() const { return vUsuarioBD; }
  // Which sources the last load used, in order ("Caminho.ini", "Caminho.dir",
  // "Registro", "Morvane.ini", "MorvaneCheckout.ini"), joined by ", ".
  const std::string& OrigemParametros() const { return vOrigemParametros; }

 private:
  struct TTransactionDesc {
    int TransactionID = 0;
    int GlobalID = 0;
    bool ReadCommitted = false;
    int CustomIsolation = 0;
  };

  void CarregaParametros();
  void CarregaParametrosGeral(const std::string& pPasta);
  void CarregaParametrosVHM(const std::string& pPasta);
  void CarregaParametrosXDU();
  bool CarregaCaminhoIni(const std::string& pPasta);
  bool CarregaCaminhoDir(const std::string& pPasta);
  bool CarregaRegistro(const std::string& pKeyName);
  void AplicaMorvaneIni(const std::string& pPasta);
  void RegistraOrigem(const std::string& pOrigem);
  void Abre(TConnection& pConexao, const std::string& pCaminhoBD, const std::string& pUsuarioBD,
            const std::string& pSenhaBD) const;
  TConnection& ConexaoPropria();
  bool ParametrosIncompletos() const;
  // Raises while the own connection has a transaction open.
  void ExigeSemTransacao() const;
  TConnection& ConexaoDaTransacao(TConnection* pConexao, const char* pErro);
  void PreparaDescritor();

  std::unique_ptr<TConnection> vConexao;
  // What the own connection opens with (the defaults already applied, or the
  // values of DefineParametrosConexaoTemp as given).
  struct TParametrosProprios {
    std::string Caminho, Usuario, Senha;
  } vParametrosProprios;
  TTransactionDesc vTransaction;
  std::string vCaminhoBD;
  std::string vUsuarioBD;
  std::string vSenhaBD;
  std::string vCaminhoBDRegistroWindows;
  std::string vUsuarioBDRegistroWindows;
  std::string vSenhaBDRegistroWindows;
  std::string vOrigemParametros;
};

}  // namespace quenarde
