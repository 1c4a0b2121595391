/*
 * Maps TCadusua objects to and from the CADUSUA table, and reads per-user access levels from
 * ACESSOS. One column table drives the mapping. LeUsuario walks it to fill a fresh object from the
 * current row, Parametros walks it to bind insert and update parameters, and SqlInsert and
 * SqlUpdate build their statements from the same list, so placeholders and bindings stay in step.
 * Properties are reached by name through TCadusua's reflection, so each entry's property name must
 * exist there or Propriedade throws. Column names given as text pass ExigeColuna or ExigeOrdenacao
 * before being spliced into SQL, while values travel as bound parameters.
 */
#include <quenarde/domain/usuarios/UCadusuaDao.h>

#include <cmath>
#include <exception>
#include <sstream>
#include <vector>

#include <quenarde/db/Query.h>
#include <quenarde/domain/DaoComum.h>
#include <quenarde/persistence/UGenericDAO.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

// This is the class name handed to dao::Escreve on every write in this file.
const char* const kClasse = "TCadusuaDao";

// How a column travels. Blob: a text column stored in a text blob. Data: the
// VERSION timestamp, written as text "yyyy-mm-dd hh:nn:ss.zzz". Booleano: an
// integer column, 1 is true.
enum class TTipo { Texto, Blob, Real, Inteiro, Data, Booleano };
// Requerida: both readers need it. SoColecao: the collection needs it, a
// single read takes it only when present. Opcional: read only when present.
enum class TLeitura { Requerida, SoColecao, Opcional };

// Propriedade is the TCadusua property name, and Nome serves as both column and parameter name.
// The two differ in case for most entries and in spelling for EXIBE_STATUS_BACKUPNOW, so neither
// can be derived from the other.
struct TColuna {
  const char* Propriedade;
  const char* Nome;
  TTipo Tipo;
  TLeitura Leitura;
  bool Escrita;  // insert and update write it
};

// Written columns in the order insert and update name them, then the ones
// only read.
const std::vector<TColuna>& Colunas() {
  // The table is built once on first call as a function-local static and is shared by reading and
  // writing. Moving an entry changes the column order of the generated INSERT and UPDATE, while
  // binding stays by name. PermissaoListaClientes is unwritten, so SqlInsert omits it and the
  // table's default applies.
  static const std::vector<TColuna> vColunas{
      {"Usuario", "USUARIO", TTipo::Texto, TLeitura::Requerida, true},
      {"Senha", "SENHA", TTipo::Texto, TLeitura::Requerida, true},
      {"Nome", "NOME", TTipo::Texto, TLeitura::Requerida, true},
      {"Lotacao", "LOTACAO", TTipo::Texto, TLeitura::Requerida, true},
      {"Cargo", "CARGO", TTipo::Texto, TLeitura::Requerida, true},
      {"Re", "RE", TTipo::Texto, TLeitura::Requerida, true},
      {"Ramal", "RAMAL", TTipo::Texto, TLeitura::Requerida, true},
      {"Departamento", "DEPARTAMENTO", TTipo::Texto, TLeitura::Requerida, true},
      {"Impressora", "IMPRESSORA", TTipo::Texto, TLeitura::Requerida, true},
      {"Alfa", "ALFA", TTipo::Texto, TLeitura::Requerida, true},
      {"Equipamento", "EQUIPAMENTO", TTipo::Texto, TLeitura::Requerida, true},
      {"Podemexerdata", "PODEMEXERDATA", TTipo::Texto, TLeitura::Requerida, true},
      {"Codvendedor", "CODVENDEDOR", TTipo::Texto, TLeitura::Requerida, true},
      {"Codempresa", "CODEMPRESA", TTipo::Texto, TLeitura::Requerida, true},
      {"Codcomprador", "CODCOMPRADOR", TTipo::Texto, TLeitura::Requerida, true},
      {"Autorizaoc", "AUTORIZAOC", TTipo::Texto, TLeitura::Requerida, true},
      {"Autorizasolic", "AUTORIZASOLIC", TTipo::Texto, TLeitura::Requerida, true},
      {"Autorizadireta", "AUTORIZADIRETA", TTipo::Texto, TLeitura::Requerida, true},
      {"Alteraprecoorc", "ALTERAPRECOORC", TTipo::Texto, TLeitura::Requerida, true},
      {"Percdescmax", "PERCDESCMAX", TTipo::Real, TLeitura::Requerida, true},
      {"Percdescmaxcart", "PERCDESCMAXCART", TTipo::Real, TLeitura::Requerida, true},
      {"Prazomediomax", "PRAZOMEDIOMAX", TTipo::Inteiro, TLeitura::Requerida, true},
      {"Gerente", "GERENTE", TTipo::Texto, TLeitura::Requerida, true},
      {"Tipospedidocancela", "TIPOSPEDIDOCANCELA", TTipo::Texto, TLeitura::Requerida, true},
      {"Codopercautorizados", "CODOPERCAUTORIZADOS", TTipo::Blob, TLeitura::Requerida, true},
      {"Usuariosdescliq", "USUARIOSDESCLIQ", TTipo::Texto, TLeitura::Requerida, true},
      {"Liberatroca", "LIBERATROCA", TTipo::Texto, TLeitura::Requerida, true},
      {"Autorizalimcli", "AUTORIZALIMCLI", TTipo::Texto, TLeitura::Requerida, true},
      {"Percmaxdescliq", "PERCMAXDESCLIQ", TTipo::Real, TLeitura::Requerida, true},
      {"Podebaixarcheque", "PODEBAIXARCHEQUE", TTipo::Texto, TLeitura::Requerida, true},
      {"Podeestornarcheque", "PODEESTORNARCHEQUE", TTipo::Texto, TLeitura::Requerida, true},
      {"Podealterarnumerodovoid", "PODEALTERARNUMERODOVOID", TTipo::Texto, TLeitura::Requerida,
       true},
      {"Tempoocioso", "TEMPOOCIOSO", TTipo::Inteiro, TLeitura::Requerida, true},
      {"Precosaalterar", "PRECOSAALTERAR", TTipo::Texto, TLeitura::Requerida, true},
      {"Codperfilce", "CODPERFILCE", TTipo::Texto, TLeitura::Requerida, true},
      {"Tpvendaautorizados", "TPVENDAAUTORIZADOS", TTipo::Blob, TLeitura::Requerida, true},
      {"Ativo", "ATIVO", TTipo::Texto, TLeitura::Requerida, true},
      {"Acessasomatoria", "ACESSASOMATORIA", TTipo::Texto, TLeitura::Requerida, true},
      {"Alteraprecolaudoassis", "ALTERAPRECOLAUDOASSIS", TTipo::Texto, TLeitura::Requerida, true},
      {"Alteradescprodorc", "ALTERADESCPRODORC", TTipo::Texto, TLeitura::Requerida, true},
      {"Digital1", "DIGITAL1", TTipo::Blob, TLeitura::Requerida, true},
      {"Digital2", "DIGITAL2", TTipo::Blob, TLeitura::Requerida, true},
      {"Digital3", "DIGITAL3", TTipo::Blob, TLeitura::Requerida, true},
      {"Imprimevendaaprazo", "IMPRIMEVENDAAPRAZO", TTipo::Texto, TLeitura::Requerida, true},
      {"Tpvendaautorizadosorc", "TPVENDAAUTORIZADOSORC", TTipo::Blob, TLeitura::Requerida, true},
      {"Aprovaconferenciaoc", "APROVACONFERENCIAOC", TTipo::Inteiro, TLeitura::Requerida, true},
      {"Naoalteraouexclui", "NAOALTERAOUEXCLUI", TTipo::Texto, TLeitura::Requerida, true},
      {"Exibetelaboasvindas", "EXIBETELABOASVINDAS", TTipo::Texto, TLeitura::Requerida, true},
      {"Ordenamenu", "ORDENAMENU", TTipo::Texto, TLeitura::Requerida, true},
      {"Version", "VERSION", TTipo::Data, TLeitura::Requerida, true},
      {"HabilitaPrecodeCustoOrdProd", "HABILITAPRECODECUSTOORDPROD", TTipo::Inteiro,
       TLeitura::SoColecao, true},
      {"CancelaFaturamentoAposPrazo", "CANCELAFATURAMENTOAPOSPRAZO", TTipo::Inteiro,
       TLeitura::SoColecao, true},
      {"IdUsuarioJava", "IDUSUARIOJAVA", TTipo::Inteiro, TLeitura::Opcional, true},
      {"NivelPermissaoPesquisa", "NIVELPERMISSAOPESQUISA", TTipo::Inteiro, TLeitura::Opcional,
       true},
      {"PercMaxDescCheckout", "PERCMAXDESCCHECKOUT", TTipo::Real, TLeitura::Opcional, true},
      {"ExcluirItemDAV", "EXCLUIRITEMDAV", TTipo::Booleano, TLeitura::Opcional, true},
      {"FaturarDAV", "FATURARDAV", TTipo::Booleano, TLeitura::Opcional, true},
      {"GravarDAV", "GRAVARDAV", TTipo::Booleano, TLeitura::Opcional, true},
      {"PesqClienteCPFCNPJ", "PESQCLIENTECPFCNPJ", TTipo::Booleano, TLeitura::Opcional, true},
      {"AlteraPrecoCustoVendaManual", "ALTERAPRECOCUSTOVENDAMANUAL", TTipo::Inteiro,
       TLeitura::Opcional, true},
      {"AlteraTPOImpostosPrevenda", "ALTERATPOIMPOSTOSPREVENDA", TTipo::Booleano,
       TLeitura::Opcional, true},
      {"BaixaNegativacaoCliente", "BAIXANEGATIVACAOCLIENTE", TTipo::Booleano, TLeitura::Opcional,
       true},
      {"Consultaclienteporcpfcnpj", "CONSULTACLIENTEPORCPFCNPJ", TTipo::Booleano,
       TLeitura::Opcional, true},
      {"Liberanfdevolucaocomdiferenca", "LIBERANFDEVOLUCAOCOMDIFERENCA", TTipo::Inteiro,
       TLeitura::Opcional, true},
      {"ImprimeRelOutrasFiliais", "ImprimeRelOutrasFiliais", TTipo::Inteiro, TLeitura::Opcional,
       true},
      {"EstornaPagtoDigital", "EstornaPagtoDigital", TTipo::Booleano, TLeitura::Opcional, true},
      {"Baixa_Credito_Fornecedor", "Baixa_Credito_Fornecedor", TTipo::Inteiro, TLeitura::Opcional,
       true},
      {"Estorna_Credito_Fornecedor", "Estorna_Credito_Fornecedor", TTipo::Inteiro,
       TLeitura::Opcional, true},
      {"AlteraTipoDocReceberPrevenda", "AlteraTipoDocReceberPrevenda", TTipo::Inteiro,
       TLeitura::Opcional, true},
      {"InformaTaxaJurosPrevenda", "InformaTaxaJurosPrevenda", TTipo::Booleano, TLeitura::Opcional,
       true},
      {"AcessarRentabilidadePrevenda", "AcessarRentabilidadePreVenda", TTipo::Booleano,
       TLeitura::Opcional, true},
      {"ConsultaPedidosFaturados", "ConsultaPedidosFaturados", TTipo::Booleano, TLeitura::Opcional,
       true},
      {"ConsultaPedidosNaoFaturados", "ConsultaPedidosNaoFaturados", TTipo::Booleano,
       TLeitura::Opcional, true},
      {"TpLancBancario", "TpLancBancario", TTipo::Texto, TLeitura::Opcional, true},
      {"Alerta_Devolucao_Entrega", "Alerta_Devolucao_Entrega", TTipo::Inteiro, TLeitura::Opcional,
       true},
      {"ExibeStatusBackupNow", "EXIBE_STATUS_BACKUPNOW", TTipo::Booleano, TLeitura::Opcional, true},
      {"AgendaEnvioXML", "AGENDAENVIOXML", TTipo::Booleano, TLeitura::Opcional, true},
      {"DisparaEnvioXML", "DISPARAENVIOXML", TTipo::Booleano, TLeitura::Opcional, true},
      {"AlteraOperacaoPreVenda", "ALTERAOPERACAOPREVENDA", TTipo::Inteiro, TLeitura::Opcional,
       true},
      {"PermissaoListaClientes", "PERMISSAOLISTACLIENTES", TTipo::Inteiro, TLeitura::Opcional,
       false},
  };
  return vColunas;
}

// Looks the name up on TCadusua's class description and throws EPropertyError when it is absent,
// so a column entry or caller text that names no property fails at use instead of being skipped.
const TPropInfo& Propriedade(const std::string& pNome) {
  const TPropInfo* vProp = TCadusua::StaticClass().FindProperty(pNome);
  if (!vProp) throw EPropertyError("Property " + pNome + " does not exist in class TCadusua");
  return *vProp;
}

// A permission column read into its property: NULL (usual in columns added
// after the users existed) is the property's default; a Boolean property takes
// any non-zero number as true.
Variant ValorPermissao(const TField& pCampo, const TPropInfo& pProp) {
  // A temporary default-constructed TCadusua supplies the default, for example true for
  // InformaTaxaJurosPrevenda and 1 for ImprimeRelOutrasFiliais.
  if (pCampo.IsNull()) return GetPropValue(TCadusua(), pProp, false);
  const Variant vValor = ValorCampo(pCampo);
  // Boolean properties go through AsBoolean, so a stored 2 becomes true; other kinds keep the
  // field's own value.
  return pProp.IsBoolean() ? Variant(vValor.AsBoolean()) : vValor;
}

// Letters and the underscore may start a name; digits and $ are accepted only after the first
// character, so "1A" fails and "A$1" passes.
bool CaractereDeNome(char c, bool pPrimeiro) {
  const bool vLetra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return vLetra || (!pPrimeiro && ((c >= '0' && c <= '9') || c == '$'));
}

// A column name, optionally qualified by its table (CADUSUA.NOME).
bool NomeDeColuna(const std::string& pNome) {
  if (pNome.empty()) return false;
  bool vPrimeiro = true;
  for (char c : pNome) {
    // A dot restarts the name rule only after at least one name character, so "CADUSUA.NOME"
    // passes while ".NOME" and "A..B" fail on the dot.
    if (c == '.' && !vPrimeiro) {
      vPrimeiro = true;
      continue;
    }
    if (!CaractereDeNome(c, vPrimeiro)) return false;
    vPrimeiro = false;
  }
  // This rejects a trailing dot: "CADUSUA." ends with vPrimeiro still set.
  return !vPrimeiro;
}

// Names handed over as text end up inside the statement: only column names
// get there, so no caller's text can change what the statement does.
const std::string& ExigeColuna(const std::string& pNome) {
  // It returns the same reference so the call can sit inline in a concatenation, and the exception
  // message carries the rejected text.
  if (!NomeDeColuna(pNome)) throw EArgumentException("Nome de coluna inválido: " + pNome);
  return pNome;
}

// One item of an order: a column, optionally followed by ASC or DESC.
bool ItemDeOrdenacao(const std::string& pItem) {
  std::istringstream vPalavras(pItem);
  std::string vColuna;
  std::string vDirecao;
  std::string vSobra;
  // Stream extraction skips whitespace, so " NOME  desc " gives NOME and desc; a third word lands
  // in vSobra and fails the item.
  vPalavras >> vColuna >> vDirecao >> vSobra;
  const bool vDirecaoValida =
      vDirecao.empty() || SameText(vDirecao, "ASC") || SameText(vDirecao, "DESC");
  return NomeDeColuna(vColuna) && vDirecaoValida && vSobra.empty();
}

// "NOME", "NOME DESC", "CARGO, NOME ASC".
const std::string& ExigeOrdenacao(const std::string& pOrdem) {
  std::istringstream vItens(pOrdem);
  std::string vItem;
  // getline splits on commas, and an empty piece, as in "NOME,,CARGO", has no column name and
  // throws.
  while (std::getline(vItens, vItem, ',')) {
    if (!ItemDeOrdenacao(vItem)) throw EArgumentException("Nome de coluna inválido: " + pOrdem);
  }
  // getline yields no piece after a final comma, so "NOME," would pass the loop; this check
  // rejects it.
  if (!pOrdem.empty() && pOrdem.back() == ',') {
    throw EArgumentException("Nome de coluna inválido: " + pOrdem);
  }
  return pOrdem;
}

// The column's kind picks the conversion; Texto and Blob both fall to the default and are read as
// strings.
Variant ValorLido(const TField& pCampo, TTipo pTipo) {
  switch (pTipo) {
    case TTipo::Real:
      return Variant(pCampo.AsFloat());
    case TTipo::Inteiro:
      return Variant(pCampo.AsInteger());
    case TTipo::Data:
      return Variant(pCampo.AsDateTime());
    case TTipo::Booleano:
      return Variant(dao::LeBooleano(pCampo));
    default:
      return Variant(pCampo.AsString());
  }
}

// pColecao chooses the reader: when true, SoColecao columns become required too. Required columns
// go through FieldByName and the rest through FindField, whose null result leaves the property at
// its default; for example, IdUsuarioJava stays 0 when the query has no IDUSUARIOJAVA column.
std::unique_ptr<TCadusua> LeUsuario(TQuery& pQuery, bool pColecao) {
  auto vUsuario = std::make_unique<TCadusua>();
  for (const TColuna& c : Colunas()) {
    const bool vExigida =
        c.Leitura == TLeitura::Requerida || (pColecao && c.Leitura == TLeitura::SoColecao);
    const TField* vCampo = vExigida ? &pQuery.FieldByName(c.Nome) : pQuery.FindField(c.Nome);
    if (vCampo) SetPropValue(*vUsuario, Propriedade(c.Propriedade), ValorLido(*vCampo, c.Tipo));
  }
  // The trim happens after the loop, because the loop stores USUARIO exactly as read.
  vUsuario->SetUsuario(Trim(vUsuario->Usuario()));
  return vUsuario;
}

// The parameter is bound by a name equal to the column name, matching the :NAME placeholders that
// SqlInsert and SqlUpdate generate.
void Parametro(TQuery& pQuery, const TColuna& c, const TCadusua& pUsuario) {
  TParam& vParam = pQuery.ParamByName(c.Nome);
  const Variant vValor = GetPropValue(pUsuario, Propriedade(c.Propriedade), false);
  switch (c.Tipo) {
    case TTipo::Real:
      vParam.AsFloat(vValor.AsDouble());
      break;
    case TTipo::Inteiro:
    case TTipo::Booleano:
      vParam.AsInteger(vValor.AsInteger());
      break;
    case TTipo::Data:
      // The date goes to AsDateTimeText both as formatted text with milliseconds and as the value
      // itself.
      vParam.AsDateTimeText(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", vValor.AsDateTime()),
                            vValor.AsDateTime());
      break;
    default:  // texts; a text into a blob parameter is written as its bytes
      vParam.AsString(vValor.AsString());
      break;
  }
}

// Unwritten columns are skipped, so PermissaoListaClientes gets no parameter; SqlInsert and
// SqlUpdate skip it the same way, which keeps every placeholder bound.
void Parametros(TQuery& pQuery, const TCadusua& pUsuario) {
  for (const TColuna& c : Colunas()) {
    if (c.Escrita) Parametro(pQuery, c, pUsuario);
  }
}

// With the first two written columns, this gives "CADUSUA.USUARIO, CADUSUA.SENHA" and ":USUARIO,
// :SENHA"; the separator is empty only before the first written column.
std::string SqlInsert() {
  std::string vColunas;
  std::string vValores;
  for (const TColuna& c : Colunas()) {
    if (!c.Escrita) continue;
    const char* vSeparador = vColunas.empty() ? "" : ", ";
    vColunas += vSeparador + std::string("CADUSUA.") + c.Nome;
    vValores += vSeparador + std::string(":") + c.Nome;
  }
  return "INSERT INTO CADUSUA (" + vColunas + ")\r\nVALUES (" + vValores + ")";
}

std::string SqlUpdate() {
  std::string vSet;
  for (const TColuna& c : Colunas()) {
    if (!c.Escrita) continue;
    vSet += (vSet.empty() ? "" : ",\r\n") + std::string("CADUSUA.") + c.Nome + " = :" + c.Nome;
  }
  // The same :USUARIO parameter both sets and matches the key, so an update rewrites USUARIO with
  // itself and cannot rename a user; a key absent from the table updates no row.
  return "UPDATE CADUSUA\r\nSET " + vSet + "\r\nWHERE USUARIO = :USUARIO";
}

// It rethrows with a message joining a fixed text, the original message and the exception's class
// name with carriage returns. Being noreturn lets the catch blocks below end without a return.
[[noreturn]] void FalhaConsultaUsuario(const std::exception& E) {
  RaiseWithMessage(E, std::string("Houve um erro ao consultar o usuário.\r") + E.what() + "\r" +
                          ExceptionClassName(E));
}

// The checks run in order: no row gives 0, GERENTE "S" gives 3, one fixed ALFA text gives 3, and
// only then comes the joined NIVELACESS. For example, GERENTE "S" with NIVELACESS 1 yields 3.
int NivelDoResultado(TQuery& pQuery) {
  if (pQuery.Eof()) return 0;
  if (pQuery.FieldByName("GERENTE").AsString() == "S") return 3;
  if (pQuery.FieldByName("ALFA").AsString() == "86473") return 3;
  return pQuery.FieldByName("NIVELACESS").AsInteger();
}

}  // namespace

std::unique_ptr<TColCadusua> TCadusuaDao::FRetornaColecao(const std::string& pCampoOrdernacao,
                                                          bool pAdmin, bool pAtivos) const {
  // An empty order falls back to USUARIO; anything else must pass ExigeOrdenacao before it is
  // spliced after ORDER BY.
  const std::string vOrdem =
      pCampoOrdernacao.empty() ? std::string("USUARIO") : ExigeOrdenacao(pCampoOrdernacao);
  TQuery vQuery(vConexao);
  vQuery.SetSQL(std::string("SELECT * FROM CADUSUA ") +
                (pAtivos ? " WHERE CADUSUA.ATIVO = 'S' " : "") + " ORDER BY " + vOrdem);
  vQuery.Open();
  // The result is null when the table, or its active subset, has no rows, but an empty collection
  // when the only rows were ADMIN and pAdmin is false.
  if (vQuery.Eof()) return nullptr;
  auto vColecao = std::make_unique<TColCadusua>();
  for (; !vQuery.Eof(); vQuery.Next()) {
    // ADMIN is compared against the untrimmed field, with exact case.
    if (!pAdmin && vQuery.FieldByName("USUARIO").AsString() == "ADMIN") continue;
    // Collection mode requires the SoColecao columns to exist in the row.
    vColecao->PAdiciona(LeUsuario(vQuery, true));
  }
  return vColecao;
}

std::unique_ptr<TCadusua> TCadusuaDao::FRetorna(const std::string& pUsuario) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("SELECT * FROM CADUSUA WHERE USUARIO = :USUARIO");
  vQuery.ParamByName("USUARIO").AsString(pUsuario);
  vQuery.Open();
  // The result is null when no row matches. The read uses single mode, so SoColecao columns may be
  // missing.
  if (vQuery.Eof()) return nullptr;
  return LeUsuario(vQuery, false);
}

bool TCadusuaDao::FInsere(const TCadusua& pCadusua) const {
  // The statement is rebuilt from the column table on each call, and the method returns true once
  // dao::Escreve returns.
  dao::Escreve(vConexao, SqlInsert(), dao::TOperacao::Inserir, kClasse,
               [&](TQuery& q) { Parametros(q, pCadusua); });
  return true;
}

bool TCadusuaDao::FUpdate(const TCadusua& pCadusua) const {
  dao::Escreve(vConexao, SqlUpdate(), dao::TOperacao::Atualizar, kClasse,
               [&](TQuery& q) { Parametros(q, pCadusua); });
  return true;
}

bool TCadusuaDao::FDeleta(const std::string& pUsuario) const {
  dao::Escreve(vConexao, "DELETE FROM CADUSUA WHERE USUARIO = :USUARIO", dao::TOperacao::Apagar,
               kClasse, [&](TQuery& q) { q.ParamByName("USUARIO").AsString(pUsuario); });
  return true;
}

bool TCadusuaDao::FInsereColecao(const TColCadusua& pCadusua) const {
  // The walk and its result are left to PercorreColecao, with FInsere applied to each user.
  return PercorreColecao(pCadusua, [this](const TCadusua& u) { return FInsere(u); });
}

bool TCadusuaDao::FUpdateColecao(const TColCadusua& pCadusua) const {
  return PercorreColecao(pCadusua, [this](const TCadusua& u) { return FUpdate(u); });
}

bool TCadusuaDao::concedePermissaoListaClientes(const std::string& pUsuario) const {
  // The flag is set here directly, because Parametros and the generated statements never write
  // PERMISSAOLISTACLIENTES; the parameter is named PUSUARIO.
  dao::Escreve(vConexao, "UPDATE CADUSUA SET PERMISSAOLISTACLIENTES = 1 WHERE USUARIO = :PUSUARIO",
               dao::TOperacao::Apagar, kClasse,
               [&](TQuery& q) { q.ParamByName("PUSUARIO").AsString(pUsuario); });
  return true;
}

bool TCadusuaDao::retiraPermissaoListaClientes(const std::string& pUsuario) const {
  dao::Escreve(vConexao, "UPDATE CADUSUA SET PERMISSAOLISTACLIENTES = 0 WHERE USUARIO = :PUSUARIO",
               dao::TOperacao::Apagar, kClasse,
               [&](TQuery& q) { q.ParamByName("PUSUARIO").AsString(pUsuario); });
  return true;
}

// When no user has the flag set, every name gets true, even one not in the table. Otherwise the
// user's own row must exist and hold a non-zero value.
bool TCadusuaDao::retornaPermissaoListaCliente(const std::string& pUsuario) const {
  {
    // The counting query is scoped so that it is destroyed before the user query is created.
    TQuery vQuery(vConexao);
    vQuery.SetSQL(
        "SELECT COUNT(PERMISSAOLISTACLIENTES) AS PERMISSAO FROM CADUSUA WHERE "
        "PERMISSAOLISTACLIENTES = 1");
    vQuery.Open();
    // COUNT without GROUP BY always returns one row, so the field is read without an Eof check.
    if (vQuery.FieldByName("PERMISSAO").AsInteger() == 0) return true;
  }
  TQuery vQuery(vConexao);
  vQuery.SetSQL("SELECT PERMISSAOLISTACLIENTES FROM CADUSUA WHERE USUARIO = :PUSUARIO");
  vQuery.ParamByName("PUSUARIO").AsString(pUsuario);
  vQuery.Open();
  return !vQuery.Eof() && vQuery.FieldByName("PERMISSAOLISTACLIENTES").AsInteger() != 0;
}

// Returns active users ordered by USUARIO, each carrying only Usuario and the single property
// named by pCampo, with all other members at their defaults. pCampo must be a valid column and
// also a TCadusua property name, or Propriedade throws on the first row. Unlike FRetornaColecao,
// no rows gives an empty collection rather than null.
std::unique_ptr<TColCadusua> TCadusuaDao::RetornaUsuariosPermissao(
    const std::string& pCampo) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("Select Usuario, " + ExigeColuna(pCampo) +
                "\r\nFrom Cadusua\r\nWhere Cadusua.Ativo = 'S'\r\nOrder By Usuario\r\n");
  vQuery.Open();
  auto vColecao = std::make_unique<TColCadusua>();
  for (; !vQuery.Eof(); vQuery.Next()) {
    auto vUsuario = std::make_unique<TCadusua>();
    // Unlike LeUsuario, this path does not trim Usuario.
    vUsuario->SetUsuario(vQuery.FieldByName("USUARIO").AsString());
    const TPropInfo& vProp = Propriedade(pCampo);
    SetPropValue(*vUsuario, vProp, ValorPermissao(vQuery.FieldByName(pCampo), vProp));
    vColecao->PAdiciona(std::move(vUsuario));
  }
  return vColecao;
}

// An unknown user gives false. A NULL value takes the property's default when pCampo names a
// property, so true for ConsultaPedidosFaturados, and false otherwise; a non-NULL value is
// converted straight to boolean.
bool TCadusuaDao::VerificaPermissao(const std::string& pUsuario, const std::string& pCampo) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("SELECT " + ExigeColuna(pCampo) + "\r\nFROM CADUSUA\r\nWHERE USUARIO = :USUARIO");
  vQuery.ParamByName("USUARIO").AsString(pUsuario);
  vQuery.Open();
  if (vQuery.Eof()) return false;
  // The field is read by position because the statement selects only pCampo.
  const TField& vCampo = vQuery.Fields(0);
  if (vCampo.IsNull()) {
    const TPropInfo* vProp = TCadusua::StaticClass().FindProperty(pCampo);
    return vProp != nullptr && ValorPermissao(vCampo, *vProp).AsBoolean();
  }
  return ValorCampo(vCampo).AsBoolean();
}

// Prepares one UPDATE and executes it once per user, rebinding both parameters each time; pCampo
// serves as both column and parameter name. An empty collection executes nothing and still returns
// true.
bool TCadusuaDao::GravaPermissaoUsuarios(const std::string& pCampo,
                                         const TColCadusua& pColUsuario) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL("UPDATE CADUSUA SET\r\n       " + ExigeColuna(pCampo) + " = :" + pCampo +
                "\r\n WHERE USUARIO = :USUARIO");
  for (int i = 0; i < pColUsuario.Count(); ++i) {
    const TCadusua& vUsuario = *pColUsuario.FRetorna(i);
    const TPropInfo& vProp = Propriedade(pCampo);
    vQuery.ParamByName("USUARIO").AsString(vUsuario.Usuario());
    const Variant vValor = GetPropValue(vUsuario, vProp, false);
    TParam& vParam = vQuery.ParamByName(pCampo);
    // Booleans are normalised to 1 or 0, and floats and integers are written as absolute values,
    // so -3 is stored as 3 and -2.5 as 2.5.
    if (vProp.IsBoolean()) {
      vParam.AsInteger(vValor.AsInteger() != 0 ? 1 : 0);
    } else if (vProp.Kind == TTypeKind::tkFloat) {
      vParam.AsFloat(std::fabs(vValor.AsDouble()));
    } else {
      vParam.AsInt64(std::llabs(vValor.AsInt64()));
    }
    vQuery.ExecSQL();
  }
  return true;
}

// Lists active users whose CODEMPRESA is empty or NULL, through COALESCE, or equal to pCodEmpresa.
// With "01", users with "01" or no company are listed and "02" is not. There is no ORDER BY, so
// the order is whatever the database returns.
std::vector<std::string> TCadusuaDao::retornaColecaoNomes(const std::string& pCodEmpresa) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL(
      "SELECT USUARIO FROM CADUSUA WHERE CADUSUA.ATIVO = 'S' AND (COALESCE(CADUSUA.CODEMPRESA, "
      "'') = '' OR COALESCE(CADUSUA.CODEMPRESA, '') = :PCODEMPRESA)");
  vQuery.ParamByName("PCODEMPRESA").AsString(pCodEmpresa);
  vQuery.Open();
  std::vector<std::string> vNomes;
  for (; !vQuery.Eof(); vQuery.Next()) vNomes.push_back(vQuery.FieldByName("USUARIO").AsString());
  return vNomes;
}

int TCadusuaDao::RetornaNivelAcesso(const std::string& pUsuario,
                                    const std::string& pOpcaoMenu) const {
  try {
    // A blank user or menu option gives 0 before any query. ADMIN and MESTRE get 3 by exact,
    // case-sensitive comparison without touching the table.
    if (Trim(pUsuario).empty() || Trim(pOpcaoMenu).empty()) return 0;
    if (pUsuario == "ADMIN" || pUsuario == "MESTRE") return 3;
    TQuery vQuery(vConexao);
    // The LEFT JOIN keeps the user row when ACESSOS has no entry for the option, and COALESCE
    // turns the missing level into 0. An inactive or unknown user yields no row and thus 0.
    vQuery.SetSQL(
        "SELECT CADUSUA.GERENTE, CADUSUA.ALFA, COALESCE(CAST(ACESSOS.NIVELACESS AS INTEGER),0) "
        "AS NIVELACESS FROM CADUSUA LEFT JOIN ACESSOS ON ACESSOS.USUARIO = CADUSUA.USUARIO AND "
        "ACESSOS.OPCAOMENU = :OPCMENU WHERE CADUSUA.ATIVO = 'S' AND CADUSUA.USUARIO = :USUARIO");
    vQuery.ParamByName("OPCMENU").AsString(pOpcaoMenu);
    vQuery.ParamByName("USUARIO").AsString(pUsuario);
    vQuery.Open();
    return NivelDoResultado(vQuery);
  } catch (const std::exception& E) {
    FalhaConsultaUsuario(E);
  }
}

// Lists every ACESSOS row of the user, ordered by menu option, whatever the user's ATIVO value.
// NIVELACESS is read as trimmed text and turned into a level by NivelAcessoDoTexto.
std::unique_ptr<TColNivelAcesso> TCadusuaDao::RetornaNiveisAcesso(
    const std::string& pUsuario) const {
  TQuery vQuery(vConexao);
  vQuery.SetSQL(
      "SELECT OPCAOMENU, NIVELACESS FROM ACESSOS WHERE USUARIO = :USUARIO ORDER BY OPCAOMENU");
  vQuery.ParamByName("USUARIO").AsString(pUsuario);
  vQuery.Open();
  auto vNiveis = std::make_unique<TColNivelAcesso>();
  for (; !vQuery.Eof(); vQuery.Next()) {
    vNiveis->Adiciona(std::make_unique<TNivelAcesso>(
        vQuery.FieldByName("OPCAOMENU").AsString(),
        NivelAcessoDoTexto(Trim(vQuery.FieldByName("NIVELACESS").AsString()))));
  }
  return vNiveis;
}

std::string TCadusuaDao::RetornaCodTipoLan(const std::string& pUsuario) const {
  try {
    // A blank user gives an empty text before any query, and so does a user with no matching row;
    // failures are rethrown as in RetornaNivelAcesso.
    if (Trim(pUsuario).empty()) return "";
    TQuery vQuery(vConexao);
    vQuery.SetSQL("SELECT CADUSUA.TPLANCBANCARIO FROM CADUSUA WHERE CADUSUA.USUARIO = :USUARIO");
    vQuery.ParamByName("USUARIO").AsString(pUsuario);
    vQuery.Open();
    return vQuery.Eof() ? "" : vQuery.FieldByName("TPLANCBANCARIO").AsString();
  } catch (const std::exception& E) {
    FalhaConsultaUsuario(E);
  }
}

}  // namespace quenarde
