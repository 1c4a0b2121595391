#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/usuarios/UNivelAcesso.h>
#include <quenarde/platform/DateTime.h>

namespace quenarde {

class TCadusua;
class TColFiliais;
class TColNivelAcesso;
class TFiliais;
class TProcessos;

// Who is working where: the logged-in branch and the branch list, the
// logged-in user with his level per form, the working date and a few facts
// about the machine. Filled by the Define operations after a login; nothing
// defines it at start-up.
//
// getInstancia/get give the process-wide session (created on first call,
// lives to the end of the process). The constructor is public for code that needs a session
// of its own (tests, the admin tool); it starts empty.
//
// No lock: define and read it from one thread. The lazily filled values
// (DataMov, NomeComputador, HashMaquina, SerialHD) are filled on first read.
// Define operations replace (and free) what they defined before; their
// failures are raised again, class and codes kept, as "Falha ao definir ...\r" + the cause.
class TSessao {
 public:
  TSessao();
  ~TSessao();
  TSessao(const TSessao&) = delete;
  TSessao& operator=(const TSessao&) = delete;

  static TSessao& getInstancia();
  static TSessao& get() { return getInstancia(); }

  // "Filial Logada não definida." when no branch is logged in.
  TFiliais& Filial() const;
  // The branch list as last defined; nullptr before DefineColecaoFilial or
  // when the database has no branch.
  TColFiliais* ColFilial() const { return vColFilial.get(); }
  const std::string& Empresa() const { return vEmpresa; }
  // The working date; while unset, today (without time) is stored and returned.
  TDateTime DataMov() const;
  // "Usuário logado não definido." when no user is logged in.
  TCadusua& Usuario() const;
  // "Níveis de acesso do usuário não definidos." while the list is undefined.
  TColNivelAcesso& NiveisAcesso() const;
  // CURRENT_TIMESTAMP of the shared connection's server; any failure gives
  // "Falha ao buscar data/hora do servidor.".
  TDateTime DataServidor() const;
  const std::string& VersaoSoftware() const { return vVersaoSoftware; }
  // Machine facts, each fetched on first read and kept.
  std::string NomeComputador() const;
  // 30 random letters and digits, made once per session.
  std::string HashMaquina() const;
  std::string SerialHD() const;
  const std::string& CodClienteQNV() const { return vCodClienteQNV; }
  void SetCodClienteQNV(const std::string& pValor) { vCodClienteQNV = pValor; }
  // Year of the stored working date (1899 while it is unset).
  int AnoBase() const;
  TProcessos& Processos() const { return *vProcessos; }
  void SetProcessos(std::unique_ptr<TProcessos> pProcessos);
  // Empresa + "/" + branch code + "-" + branch name; "" on any failure.
  std::string TextoMenu() const;
  // Key SERIALTERMINALPOS of section fDavConf of PreVenda.ini (name matched
  // ignoring case) in the program's folder; "" when the file or key is missing.
  std::string SerialTerminalPOS() const;

  // The branch through TFilialBO; none when there is no such branch.
  bool DefineFilialLogada(const std::string& pCodEmpresa);
  // Every branch through TFilialBO.
  bool DefineColecaoFilial();
  bool DefineDataMovimento(TDateTime pDataMov);
  // The user through TUsuarioBO; none when there is no such user.
  bool DefineUsuarioLogado(const std::string& pUsuario);
  // pNivel "1", "2", "3" give tnConsulta, tnIncAlt, tnTotal, anything else
  // tnNenhum; the form's entry moves to the end of the list.
  bool DefineNivelAcesso(const std::string& pNivel, const std::string& pNomeForm);
  bool DefineNomeEmpresa(const std::string& pNome);
  bool DefineVersaoSoftware(const std::string& pVersao);
  bool DefineCodClienteQNV(const std::string& pCodClienteQNV);

  bool VerificaFilialLogada() const { return vFilialLogada != nullptr; }
  // tnTotal for the user ADMIN (exact) when pPermiteAdmin; otherwise the
  // stored level of pForm (tnNenhum without an entry). Needs the user and
  // the level list (their errors otherwise).
  TTpNivelAcesso NivelDeAcesso(const std::string& pForm, bool pPermiteAdmin) const;
  // Back to "levels not defined".
  void limpaAcessos();
  // Login name of the account running the program.
  std::string UsuarioLogadoWindows() const;

 private:
  std::unique_ptr<TFiliais> vFilialLogada;
  std::unique_ptr<TColFiliais> vColFilial;
  std::string vEmpresa;
  mutable TDateTime vDataMov;
  std::unique_ptr<TCadusua> vUsuarioLogado;
  std::unique_ptr<TColNivelAcesso> vNiveisAcesso;
  std::string vVersaoSoftware;
  mutable std::string vNomeComputador;
  mutable std::string vHashMaquina;
  mutable std::string vSerialHD;
  std::string vCodClienteQNV;
  std::unique_ptr<TProcessos> vProcessos;
};

}  // namespace quenarde
