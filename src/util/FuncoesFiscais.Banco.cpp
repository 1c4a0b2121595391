// CST/CFOP e verificacoes de NF-e que leem o banco da loja.
#include <quenarde/util/FuncoesFiscais.h>

#include <exception>

#include <quenarde/base/uMessageUtil.h>
#include <quenarde/db/Query.h>
#include <quenarde/domain/referencia/UCst_cfop.h>
#include <quenarde/domain/referencia/UCst_cfopDao.h>
#include <quenarde/platform/Captioned.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Text.h>

namespace quenarde::FuncoesFiscais {

namespace {

// The CFOP field of a document lists up to four codes, "5102, 6102, ...".
constexpr int cPosicoesCFOP[] = {1, 7, 13, 19};

// Shared by `AvisoNaoVinculado` and the failure alert in `AssociaCSTCFOP`, so both send the user
// to the same screen; the quotes are part of the text shown.
const char* const cCaminhoCST = "'Cadastros > Produtos > Dados Tributários > CST'";

// "\r" breaks the message-box lines. This text is shown both when `pPodeVincular` refuses and when
// the user declines the link.
std::string AvisoNaoVinculado(const std::string& pCST, const std::string& pCFOP) {
  return "O CST " + pCST + " não está vinculado ao(s) CFOP(s) " + pCFOP + "." + "\r" +
         "Para vincular um CFOP a um CST acesse: " + "\r" + cCaminhoCST + ".";
}

// Picks the question wording. No product gives the generic line. One CFOP names the product.
// Several CFOPs with a non-empty `pCFOP` speak of the operation type's CFOPs; e.g. "10", 2, "5102,
// 6102" gives "Os CFOPs do tipo de operação...". Any other count (0, negative, or several with an
// empty `pCFOP`) falls to the last form.
std::string LinhaDaPergunta(const std::string& pCST, const std::string& pCFOP,
                            const std::string& pCodProd, int pQtdeCFOP) {
  if (pCodProd.empty()) {
    return "O CFOP " + pCFOP + " não está vinculado ao CST " + pCST + ".";
  }
  if (pQtdeCFOP == 1) {
    return "O CFOP " + pCFOP + " não está vinculado ao CST " + pCST + " do produto " + pCodProd +
           ".";
  }
  if (pQtdeCFOP > 1 && !pCFOP.empty()) {
    return "Os CFOPs do tipo de operação não estão vinculados ao CST " + pCST + " do produto " +
           pCodProd + ".";
  }
  return "O CFOP " + pCFOP + " do produto " + pCodProd + " não está vinculado ao CST " + pCST + ".";
}

// The SQL must return a column named EXISTE. The two parameters are bound only when `pCampo` is
// non-empty, so SQL without `:VERIFICACAMPO`/`:VERIFICATABELA` must be passed with an empty
// `pCampo`. No row counts as 0.
int ContaCatalogo(TConnection& pConexao, const std::string& pSql, const std::string& pCampo = "",
                  const std::string& pTabela = "") {
  TQuery vQuery(pConexao);
  vQuery.SetSQL(pSql);
  if (!pCampo.empty()) {
    vQuery.ParamByName("VERIFICACAMPO").AsString(pCampo);
    vQuery.ParamByName("VERIFICATABELA").AsString(pTabela);
  }
  vQuery.Open();
  return vQuery.Eof() ? 0 : vQuery.FieldByName("EXISTE").AsInteger();
}

// The oldest invoice left in contingency (status T); false without one.
bool ContingenciaMaisAntiga(TConnection& pConexao, TDateTime& pEmissao) {
  TQuery vQuery(pConexao);
  // The status letter goes as a string literal: in dialect 3 a double-quoted
  // "T" would name a column.
  vQuery.SetSQL(
      "Select first 1 ComplNFE.NumNF, NfSaidC.Dt_Emissao From ComplNFE, NfSaidC Where "
      "ComplNFE.Status = 'T' And ComplNFE.CodEmpresa = NfSaidC.CodEmpresa And ComplNFE.NumNF      "
      "= NfSaidC.NumNF Order By DT_EMISSAO ASC");
  // `first 1` with ascending `DT_EMISSAO` yields only the oldest pending invoice.
  vQuery.Open();
  if (vQuery.Eof()) return false;
  // Written only when a row exists; on false the caller's `pEmissao` is left as it was.
  pEmissao = vQuery.FieldByName("Dt_Emissao").AsDateTime();
  return true;
}

// CAMPOINTEGER of the TRANSMISSAONFECONTIGENCIA setting; false without the row.
bool LeParametroTransmissao(TConnection& pConexao, int& pValor) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL(
      "SELECT CAMPOINTEGER                                FROM PARADIV                          "
      "          WHERE ID_DESCRICAO = 'TRANSMISSAONFECONTIGENCIA'");
  vQuery.Open();
  // `pValor` keeps its value when the row is missing, so the caller's starting 0 stays.
  if (vQuery.Eof()) return false;
  pValor = vQuery.FieldByName("CAMPOINTEGER").AsInteger();
  return true;
}

// Returns 0 without any message when the setting row is missing. A nonzero setting asks, with Yes
// as default, returning 1 for yes and 0 for no. A setting of 0 only informs and returns 2, so the
// caller opens the routine unconditionally.
int AvisaContingenciaAntiga(TConnection& pConexao) {
  int vPerguntar = 0;
  if (!LeParametroTransmissao(pConexao, vPerguntar)) return 0;
  if (vPerguntar != 0) {
    return TMessageUtil::Pergunta(
               "Existe NF-e em contingência que não foi transmitida há mais de 3 dias.\r\nDeseja "
               "abrir a rotina de transmissão de NF-e em contingência para realizar a "
               "transmissão?",
               mbYes)
               ? 1
               : 0;
  }
  TMessageUtil::Alerta(
      "Existe NF-e em contingência que não foi transmitida há mais de 3 dias.\r\nA rotina de "
      "transmissão de NF-e em contingência será aberta para realizar a transmissão.");
  return 2;
}

}  // namespace

// `Copy` is 1-based and takes four characters at each position. Example: for "5102, 6102",
// positions 1 and 7 give "5102" and "6102", while 13 and 19 lie past the end, come back blank and
// are skipped.
bool InsereCST_CFOP(TConnection* pConexao, const std::string& pCST, const std::string& pCFOP) {
  if (pConexao == nullptr || Trim(pCST).empty() || Trim(pCFOP).empty()) return false;
  bool vResultado = false;
  try {
    const TCst_cfopDao vDao(*pConexao);
    for (const int vPosicao : cPosicoesCFOP) {
      const std::string vCFOP = Copy(pCFOP, vPosicao, 4);
      if (Trim(vCFOP).empty()) continue;
      TCst_cfop vPar;
      vPar.SetCodtribut(pCST);
      vPar.SetCfop(vCFOP);
      // Each insert overwrites `vResultado`, so the return value reflects the last pair inserted,
      // not every pair.
      vResultado = vDao.FInsere(vPar);
    }
  } catch (const std::exception& e) {
    TMessageUtil::Informacao(std::string("Falha ao vincular CST ao CFOP.\rMotivo: ") + e.what());
    // A pair inserted before the failure must not make the whole link look done.
    return false;
  }
  return vResultado;
}

bool AssociaCSTCFOP(TConnection* pConexao, const std::string& pCST, const std::string& pCFOP,
                    const std::string& pCodProd, int pQtdeCFOP,
                    const std::function<bool()>& pPodeVincular) {
  // `pPodeVincular` runs before any question, so a refusal never prompts the user.
  if (!pPodeVincular()) {
    TMessageUtil::Alerta(AvisoNaoVinculado(pCST, pCFOP));
    return false;
  }
  if (!TMessageUtil::Pergunta(LinhaDaPergunta(pCST, pCFOP, pCodProd, pQtdeCFOP) + "\r" +
                              "Deseja vincular os cadastros?")) {
    TMessageUtil::Alerta(AvisoNaoVinculado(pCST, pCFOP));
    return false;
  }
  if (InsereCST_CFOP(pConexao, pCST, pCFOP)) {
    TMessageUtil::Informacao("Cadastros vinculados.");
    return true;
  }
  TMessageUtil::Alerta(
      std::string("Cadastros não vinculados.\rPara vincular um CFOP a um CST acesse: \r") +
      cCaminhoCST + ".");
  return false;
}

bool ValidaCSTCFOP(TConnection* pConexao, const std::string& pCST, const std::string& pCFOP,
                   const std::string& pCodProd, int pQtdeCFOP,
                   const std::function<bool()>& pPodeVincular) {
  // Without a connection there is nothing to look up nor to link.
  if (pConexao == nullptr) return false;
  // The temporary DAO lives only for the look-up. A non-null pointer means the pair exists, and
  // then `pPodeVincular` is never called.
  if (TCst_cfopDao(*pConexao).FRetorna(pCST, pCFOP) != nullptr) return true;
  return AssociaCSTCFOP(pConexao, pCST, pCFOP, pCodProd, pQtdeCFOP, pPodeVincular);
}

// The first query finds whether PARANFE has any column rows at all (i.e. the table exists). Only
// then does the parameterised query look for CODEMPRESA in it, so a missing table answers false
// after one query.
bool ParaNFeComCodEmpresa(TConnection& pConexao) {
  if (ContaCatalogo(pConexao,
                    "SELECT COUNT(*) EXISTE FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                    "'PARANFE'") == 0) {
    return false;
  }
  return ContaCatalogo(pConexao,
                       "SELECT COUNT(*) EXISTE FROM RDB$RELATION_FIELDS WHERE RDB$FIELD_NAME = "
                       ":VERIFICACAMPO AND RDB$RELATION_NAME = :VERIFICATABELA ",
                       "CODEMPRESA", "PARANFE") != 0;
}

bool TipoAmbienteDefinido(TConnection& pConexao, const std::string& pCodEmpresa) {
  TQuery vQuery(pConexao);
  // The branch code goes in as a quoted literal rather than a parameter. A missing row, a NULL
  // value or an empty string all mean undefined.
  vQuery.SetSQL("Select TipoAmbiente From ParaNFE Where CodEmpresa = " + QuotedStr(pCodEmpresa));
  vQuery.Open();
  if (vQuery.Eof()) return false;
  const TField& vTipo = vQuery.FieldByName("TipoAmbiente");
  return !vTipo.IsNull() && !vTipo.AsString().empty();
}

bool VerificaInfParaNFe(TConnection& pConexao, const std::string& VfCodEmpresa) {
  TQuery vQuery(pConexao);
  vQuery.SetSQL(
      "Select ParaNFe.PortalFiscal, ParaNFe.VersaoProcDistXml   From ParaNFe                    "
      "                      Where ParaNFe.CodEmpresa = :PCodEmpresa               ");
  // Bound as a parameter; a branch without a PARANFE row answers false.
  vQuery.ParamByName("PCodEmpresa").AsString(VfCodEmpresa);
  vQuery.Open();
  if (vQuery.Eof()) return false;
  return !vQuery.FieldByName("PortalFiscal").AsString().empty() &&
         !vQuery.FieldByName("VersaoProcDistXml").AsString().empty();
}

// Missing NF-e parameters alert and return 0 without looking at contingency. When there is no
// pending invoice, or the oldest was issued today or later, it returns 0 and leaves the caption
// untouched. Otherwise the notice is appended to the caption (again on each such call) before the
// age test picks the path.
int AvisaContingenciaEpec(TConnection& pConexao, const std::string& VfCodEmpresa,
                          TCaptioned& VpForm) {
  if (!VerificaInfParaNFe(pConexao, VfCodEmpresa)) {
    TMessageUtil::Alerta(
        "Falta informação de parâmetro da nota fiscal eletrônica, portal fiscal e/ou versão de "
        "distribuição do XML.\rFavor entrar em contato com a QNV Informática.");
    return 0;
  }
  TDateTime vEmissao;
  if (!ContingenciaMaisAntiga(pConexao, vEmissao) || vEmissao >= Date()) return 0;
  VpForm.SetCaption(Trim(VpForm.Caption()) +
                    " - EXISTE NF-E EM CONTINGÊNCIA QUE NÃO FOI TRANSMITIDA");
  // Example: an invoice issued three days ago is more than 2 days old and goes to
  // `AvisaContingenciaAntiga`. One issued yesterday gets the plain yes/no question instead (1 or
  // 0).
  if (DaysBetween(Date(), vEmissao) > 2) return AvisaContingenciaAntiga(pConexao);
  return TMessageUtil::Pergunta(
             "Existe NF-e em contingência que não foi transmitida.\r\nDeseja abrir a rotina de "
             "transmissão de NF-e em contingência para realizar a transmissão?")
             ? 1
             : 0;
}

}  // namespace quenarde::FuncoesFiscais
