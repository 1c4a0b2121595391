// Recording of a failed row in IntegErro, except for known complaints.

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

}  // namespace

void TThreadFila::TImpl::GravaIntegErro(const std::string& pCodEmpresa,
                                        const std::string& pMensagem, const std::string& pMaquina) {
  if (MensagemIsenta(pMensagem)) return;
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
