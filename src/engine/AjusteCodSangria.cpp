// Fitting of cash-withdrawal codes (CODSANGRIA) to the width the database
// declares for the column: longer codes keep their last five characters,
// shorter ones get leading zeros up to eight.

#include <exception>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/ThreadFilaImpl.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Text.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde {

namespace {

// Reads the declared length of one column from the Firebird system tables. Names are compared
// trimmed because those tables pad them with blanks.
constexpr const char* SqlTamanhoColuna =
    "SELECT rf.RDB$FIELD_NAME AS COLUMN_NAME, f.RDB$FIELD_LENGTH AS FIELD_LENGTH      FROM "
    "RDB$RELATION_FIELDS rf              JOIN RDB$FIELDS f ON rf.RDB$FIELD_SOURCE = "
    "f.RDB$FIELD_NAME WHERE TRIM(rf.RDB$RELATION_NAME) = :TABELA   AND TRIM(rf.RDB$FIELD_NAME) "
    "= :COLUNA ";
// Log suffixes naming which case applied: the code was longer than the column, or shorter.
constexpr const char* CasoMaior = "quando xTamCodSangriaBanco < xTamCodSangriaJSON";
constexpr const char* CasoMenor = "quando xTamCodSangriaBanco > xTamCodSangriaJSON";

// The code fitted to width pLargura. Without a known width (0) the code is left
// as it is: cutting it to five characters would address other rows.
std::string AjustaCodigo(const std::string& pCodigo, int pLargura) {
  const int vTamanho = Length(pCodigo);
  if (pLargura <= 0 || vTamanho == pLargura) return pCodigo;
  // A code that is too long keeps its last five characters: "1234567" in a 6-wide column gives
  // Copy(...,3,5) = "34567". Codes of five characters or fewer stay as they are.
  if (vTamanho > pLargura) return vTamanho > 5 ? Copy(pCodigo, vTamanho - 4, 5) : pCodigo;
  // A code that is too short gets zeros up to eight characters, not up to the width: "123" in a
  // 10-wide column becomes "00000123". Codes of eight or more stay as they are.
  return vTamanho < 8 ? StringOfChar(U'0', 8 - vTamanho) + pCodigo : pCodigo;
}

bool PrecisaAjuste(const std::string& pCodigo, int pLargura) {
  // This is the same test as AjustaCodigo's first line, so a true here may still leave the code
  // unchanged, for example a 5-character code in a 3-wide column.
  return pLargura > 0 && Length(pCodigo) != pLargura;
}

// Text after the first pMarca up to the next single quote; empty without the mark.
std::string TextoAposMarca(const std::string& pTexto, const std::string& pMarca) {
  const std::size_t vInicio = pTexto.find(pMarca);
  if (vInicio == std::string::npos) return "";
  const std::size_t vDe = vInicio + pMarca.size();
  const std::size_t vAte = pTexto.find('\'', vDe);
  // Without a closing quote, the rest of the text is taken.
  return pTexto.substr(vDe, vAte == std::string::npos ? std::string::npos : vAte - vDe);
}

}  // namespace

int TThreadFila::TImpl::TamanhoColuna(const std::string& pTabela, const std::string& pColuna,
                                      int pAtual) {
  TQuery vQry(*vConexao);
  vQry.SetSQL(SqlTamanhoColuna);
  vQry.ParamByName("TABELA").AsString(pTabela);
  vQry.ParamByName("COLUNA").AsString(pColuna);
  vQry.Open();
  // With no row for the column, pAtual is kept, so the caller's current width stays.
  const int vTamanho = vQry.Eof() ? pAtual : vQry.FieldByName("FIELD_LENGTH").AsInteger();
  vQry.Close();
  return vTamanho;
}

std::string TThreadFila::TImpl::AjustaComandoCodSangria(const std::string& pSQL,
                                                        int& pTamanhoColuna) {
  const std::string vMaiusculo = UpperCase(pSQL);
  // The test runs on the upper-cased text, so only statements mentioning both DELETE and SANGRIA,
  // in any case, go further.
  if (vMaiusculo.find("DELETE") == std::string::npos ||
      vMaiusculo.find("SANGRIA") == std::string::npos) {
    return pSQL;
  }
  const std::string vMarca = "CODSANGRIA = '";
  // The mark is searched case-sensitively and with exactly one blank on each side of '='; any
  // other spelling passes unchanged.
  if (pSQL.find(vMarca) == std::string::npos) return pSQL;
  const std::string vCodigo = TextoAposMarca(pSQL, vMarca);
  if (vCodigo.empty()) return pSQL;
  const std::string vUsuario = TextoAposMarca(pSQL, "USUARIO = '");
  // The width is read from SANGRIA even for ESPELHOSANGRIA deletes, and is stored back through
  // pTamanhoColuna for the caller.
  pTamanhoColuna = TamanhoColuna("SANGRIA", "CODSANGRIA", pTamanhoColuna);
  if (!PrecisaAjuste(vCodigo, pTamanhoColuna)) return pSQL;
  try {
    const std::string vTabela =
        vMaiusculo.find("ESPELHOSANGRIA") != std::string::npos ? "ESPELHOSANGRIA" : "SANGRIA";
    // The statement is rebuilt with only the CODSANGRIA and USUARIO conditions. A text without the
    // USUARIO mark gives USUARIO = ''.
    return "DELETE FROM " + vTabela + " WHERE CODSANGRIA = '" +
           Trim(AjustaCodigo(vCodigo, pTamanhoColuna)) + "' AND USUARIO = '" + Trim(vUsuario) + "'";
  } catch (const std::exception& E) {
    LogArquivo().Erro(FonteThreadFila,
                      "Não foi possível realizar o ajuste CodSangria:" + vCodigo + "." + E.what());
    // After logging, the original statement is returned unchanged.
    return pSQL;
  }
}

void TThreadFila::TImpl::AjustaParametroCodSangria(const std::string& pTabela, TCampo& pCampo,
                                                   int& pTamanhoColuna) {
  // Table and column names are upper-cased to match how the system tables store them.
  pTamanhoColuna = TamanhoColuna(UpperCase(pTabela), UpperCase(pCampo.nome()), pTamanhoColuna);
  const std::string vAntigo = pCampo.valor();
  if (!PrecisaAjuste(vAntigo, pTamanhoColuna)) return;
  try {
    const std::string vNovo = AjustaCodigo(vAntigo, pTamanhoColuna);
    pCampo.Setvalor(vNovo);
    // The case suffix is appended straight after the new code, with no space between them.
    const char* vCaso = Length(vAntigo) > pTamanhoColuna ? CasoMaior : CasoMenor;
    LogArquivo().Info(FonteThreadFila,
                      "Ajuste CodSangria: De " + vAntigo + " " + "para " + vNovo + vCaso);
  } catch (const std::exception& E) {
    // Errors are logged, not raised, so the caller carries on with whatever value the field holds.
    LogArquivo().Erro(FonteThreadFila,
                      "Não foi possível realizar o ajuste CodSangria:" + vAntigo + "." + E.what());
  }
}

}  // namespace quenarde
