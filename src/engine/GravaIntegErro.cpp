// Recording of a failed row in IntegErro, except for known complaints.

#include <ibase.h>

#include <algorithm>
#include <array>
#include <exception>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/ThreadFilaImpl.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

// Failures with these phrases are not recorded. Only A-Z ignore case: the
// accented letters must match as written.
constexpr std::array<const char*, 7> FrasesIsentas = {
    "duplicidade na chave primária",
    "precisa ter um valor",
    "Violação de chave estrangeira",
    "Exceção aritmética",
    "Tentativa de atualizar um registro que está travado",
    "Erro na conversão de uma string",
    "Tempo limite de conexão excedido",
};

bool MensagemIsenta(const std::string& pMensagem) {
  const std::string vMensagem = UpperCase(pMensagem);
  for (const char* vFrase : FrasesIsentas) {
    if (vMensagem.find(UpperCase(vFrase)) != std::string::npos) return true;
  }
  return false;
}

// The same complaints told by the database's error codes, since the client writes its messages
// in its own language: duplicate key, foreign key, arithmetic (overflow, truncation, division),
// a record locked by another transaction, conversion from a string. A connection time-out never
// gets here: a lost attachment stops the pass with the row still pending. Deadlocks keep their own
// rule.
constexpr std::array<intptr_t, 10> CodigosIsentos = {
    isc_unique_key_violation, isc_no_dup,        isc_foreign_key,     isc_arith_except,
    isc_numeric_out_of_range, isc_lock_conflict, isc_update_conflict, isc_lock_timeout,
    isc_record_lock,          isc_convert_error,
};

// "Must have a value": a validation error is one only when the value refused is the engine's
// NULL mark (never translated); any other value broke a CHECK of the column's domain.
constexpr std::array<intptr_t, 3> CodigosDeValidacao = {isc_not_valid, isc_not_valid_for,
                                                        isc_not_valid_for_var};
constexpr const char* MarcaDeNulo = "\"*** null ***\"";

bool Contem(const std::vector<intptr_t>& pCodigos, intptr_t pCodigo) {
  return std::find(pCodigos.begin(), pCodigos.end(), pCodigo) != pCodigos.end();
}

bool CodigoIsento(const std::vector<intptr_t>& pCodigos, const std::string& pMensagem) {
  for (const intptr_t vCodigo : CodigosIsentos) {
    if (Contem(pCodigos, vCodigo)) return true;
  }
  if (pMensagem.find(MarcaDeNulo) == std::string::npos) return false;
  return std::any_of(CodigosDeValidacao.begin(), CodigosDeValidacao.end(),
                     [&](intptr_t vCodigo) { return Contem(pCodigos, vCodigo); });
}

}  // namespace

void TThreadFila::TImpl::GravaIntegErro(const std::string& pCodEmpresa,
                                        const std::string& pMensagem, const std::string& pMaquina,
                                        const std::vector<intptr_t>& pCodigos) {
  if (MensagemIsenta(pMensagem) || CodigoIsento(pCodigos, pMensagem)) return;
  try {
    const TDateTime vAgora = Now();
    TQuery vQry(*vConexao);
    vQry.SetSQL("Select Gen_id(G_IntegErro,1) As Seq From RDB$DataBase");
    vQry.Open();
    const int vSeq = vQry.FieldByName("Seq").AsInteger();
    vQry.Close();
    vQry.SetSQL(
        "Insert Into IntegErro ( CodEmpresa, IdIntegErro, DataErro, MsgErro , MaquinaECF) Values "
        "( :PCodEmpresa, :PIdIntegErro, :PDataErro, :PMsgErro , :PMaqECF)      ");
    vQry.ParamByName("PCodEmpresa").AsString(pCodEmpresa);
    vQry.ParamByName("PIdIntegErro").AsInteger(vSeq);
    vQry.ParamByName("PDataErro").AsString(FormatDateTime("dd.mm.yyy hh:m:ss", vAgora));
    vQry.ParamByName("PMsgErro").AsDiagnostic(pMensagem);
    vQry.ParamByName("PMaqECF").AsString(pMaquina);
    vQry.ExecSQL();
  } catch (const std::exception& E) {
    LogArquivo().Info(FonteThreadFila, "Erro ao gravar informações na tabela IntegErro");
    LogArquivo().ErroExcecao(FonteThreadFila, E);
  }
}

}  // namespace quenarde
