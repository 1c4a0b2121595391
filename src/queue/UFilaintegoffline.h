#pragma once

#include <memory>
#include <string>

#include <quenarde/persistence/uClassFuncoesJson.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/ObjectList.h>
#include <quenarde/platform/Reflection.h>

namespace quenarde {

// One row of FILAINTEGOFFLINE. Its published properties are the table's
// columns (Acao, Codempresa, Data_execucao, Data_inclusao, Id, Id_origem,
// Maquina, Msg_erro, Script, Status, Tabela); a date-time of 0 is unset.
// Plain data, not thread-safe.
class TFilaintegoffline : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  int Id() const { return vId; }
  void SetId(int pValue) { vId = pValue; }
  int Id_origem() const { return vId_origem; }
  void SetId_origem(int pValue) { vId_origem = pValue; }
  const std::string& Codempresa() const { return vCodempresa; }
  void SetCodempresa(const std::string& pValue) { vCodempresa = pValue; }
  const std::string& Maquina() const { return vMaquina; }
  void SetMaquina(const std::string& pValue) { vMaquina = pValue; }
  const std::string& Acao() const { return vAcao; }
  void SetAcao(const std::string& pValue) { vAcao = pValue; }
  int Status() const { return vStatus; }
  void SetStatus(int pValue) { vStatus = pValue; }
  const std::string& Tabela() const { return vTabela; }
  void SetTabela(const std::string& pValue) { vTabela = pValue; }
  const std::string& Script() const { return vScript; }
  void SetScript(const std::string& pValue) { vScript = pValue; }
  TDateTime Data_inclusao() const { return vData_inclusao; }
  void SetData_inclusao(TDateTime pValue) { vData_inclusao = pValue; }
  TDateTime Data_execucao() const { return vData_execucao; }
  void SetData_execucao(TDateTime pValue) { vData_execucao = pValue; }
  const std::string& Msg_erro() const { return vMsg_erro; }
  void SetMsg_erro(const std::string& pValue) { vMsg_erro = pValue; }
  // DATA_EXECUCAO as the pass read the row (not a property: no column of its own), 0 for NULL.
  // A failed row writes it back, also after the batch that had integrated the row was undone.
  TDateTime DataExecucaoLida() const { return vDataExecucaoLida; }
  void SetDataExecucaoLida(TDateTime pValue) { vDataExecucaoLida = pValue; }

 private:
  int vId = 0;
  int vId_origem = 0;
  std::string vCodempresa;
  std::string vMaquina;
  std::string vAcao;
  int vStatus = 0;
  std::string vTabela;
  std::string vScript;
  TDateTime vData_inclusao;
  TDateTime vData_execucao;
  std::string vMsg_erro;
  TDateTime vDataExecucaoLida;
};

// Ordered list of queue rows; owns them (LimpaLista destroys them at once,
// the list's destruction otherwise). Lists that only refer to these rows
// must not outlive it.
class TColFilaintegoffline : public TObjectListOf<TFilaintegoffline> {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};

// One entry of a script file: the statement ("SQLMORVANEOFFLINE") or a
// parameter (name, type code, value as text).
class TCampo : public TClassJson {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  const std::string& nome() const { return FNome; }
  void Setnome(const std::string& pValue) { FNome = pValue; }
  const std::string& tipo() const { return FTipo; }
  void Settipo(const std::string& pValue) { FTipo = pValue; }
  const std::string& valor() const { return FValor; }
  void Setvalor(const std::string& pValue) { FValor = pValue; }

 private:
  std::string FNome;
  std::string FTipo;
  std::string FValor;
};

// Entries of one script, in file order; slots may be empty.
class TColCampo : public TObjectListOf<TCampo> {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};

// Name of the statement entry of a script file.
inline constexpr const char* NomeCampoSQL = "SQLMORVANEOFFLINE";

// Registers TCampo with the class registry (idempotent). Programs call it at
// start-up; the unit also registers it when it is linked in.
void RegistraClassesFila();

// The script file of a queue row: <executable's folder>/FILA/<ID>.json.
std::string CaminhoScript(int pId);

// Maps a script's text (one JSON array of entries) to its entries.
// Exception "Não foi possível ler o script SQL do registro de ID: <ID>" when
// the text is not JSON; the mapper's errors otherwise (EInvalidCast when the
// top level is not an array).
std::unique_ptr<TColCampo> LeScript(const std::string& pTexto, int pId);

// Bytes of a script file for the entries: UTF-8 with its byte-order mark, so
// that reading the file back gives exactly these entries.
std::string GeraScript(const TColCampo& pCampos);

// True for the type codes a script entry may carry: S, C, D, F, I, B, BI.
bool TipoCampoValido(const std::string& pTipo);

}  // namespace quenarde
