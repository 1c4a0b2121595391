/*
 * Declares the in-memory form of one CADUSUA row as a reflected TPersistent, so the data-access
 * code can read and write each mapped column by property name instead of by accessor. Each
 * property is a getter returning the stored value (texts by const reference) and a setter that
 * overwrites it, with no checks or conversion. The DAO fills a fresh object from the current query
 * row, then reads the same properties back into statement parameters on insert and update. Member
 * types mirror the column kinds in the DAO's column table, so adding a field means adding the
 * member, its accessors and its column entry together.
 */
#pragma once

#include <string>

#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Reflection.h>

namespace quenarde {

// One row of CADUSUA: a user of the application (login USUARIO), with the
// password, personal data, branch and the permission and preference
// settings. Publishes every property (in table order; listings sort them by
// name). A new user has empty texts, zero numbers and false flags, except
// ImprimeRelOutrasFiliais (1), InformaTaxaJurosPrevenda,
// ConsultaPedidosFaturados and ConsultaPedidosNaoFaturados (true).
//
// Senha is kept exactly as handed over: this layer neither encodes nor
// compares it, and nothing here prints it.
class TCadusua : public TPersistent {
 public:
  // Members are initialised in place, so a default-constructed object already holds the values the
  // DAO falls back on when a permission column is NULL.
  TCadusua() = default;
  // Deleting the copy operations also suppresses the implicit move, so objects are created with
  // make_unique and handled by pointer or reference, as the DAO and its collections do.
  TCadusua(const TCadusua&) = delete;
  TCadusua& operator=(const TCadusua&) = delete;
  // StaticClass is the class description the DAO searches with FindProperty to turn a property
  // name into a TPropInfo; ClassType returns the same description, so reflection through a
  // TPersistent reference resolves to this class.
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  // Usuario is the key: FRetorna, FDeleta and the generated UPDATE all match on USUARIO, and
  // LeUsuario trims it after reading, so a value stored with surrounding spaces arrives without
  // them.
  const std::string& Usuario() const { return vUsuario; }
  void SetUsuario(const std::string& pValor) { vUsuario = pValor; }
  const std::string& Senha() const { return vSenha; }
  void SetSenha(const std::string& pValor) { vSenha = pValor; }
  const std::string& Nome() const { return vNome; }
  void SetNome(const std::string& pValor) { vNome = pValor; }
  const std::string& Lotacao() const { return vLotacao; }
  void SetLotacao(const std::string& pValor) { vLotacao = pValor; }
  const std::string& Cargo() const { return vCargo; }
  void SetCargo(const std::string& pValor) { vCargo = pValor; }
  const std::string& Re() const { return vRe; }
  void SetRe(const std::string& pValor) { vRe = pValor; }
  const std::string& Ramal() const { return vRamal; }
  void SetRamal(const std::string& pValor) { vRamal = pValor; }
  const std::string& Departamento() const { return vDepartamento; }
  void SetDepartamento(const std::string& pValor) { vDepartamento = pValor; }
  const std::string& Impressora() const { return vImpressora; }
  void SetImpressora(const std::string& pValor) { vImpressora = pValor; }
  // RetornaNivelAcesso also tests Alfa: one fixed ALFA text gives the user level 3 on every menu
  // option, just as GERENTE = "S" does.
  const std::string& Alfa() const { return vAlfa; }
  void SetAlfa(const std::string& pValor) { vAlfa = pValor; }
  const std::string& Equipamento() const { return vEquipamento; }
  void SetEquipamento(const std::string& pValor) { vEquipamento = pValor; }
  const std::string& Podemexerdata() const { return vPodemexerdata; }
  void SetPodemexerdata(const std::string& pValor) { vPodemexerdata = pValor; }
  const std::string& Codvendedor() const { return vCodvendedor; }
  void SetCodvendedor(const std::string& pValor) { vCodvendedor = pValor; }
  // When Codempresa is empty or NULL, retornaColecaoNomes lists the user for any company code;
  // otherwise the user is listed only for an equal code.
  const std::string& Codempresa() const { return vCodempresa; }
  void SetCodempresa(const std::string& pValor) { vCodempresa = pValor; }
  const std::string& Codcomprador() const { return vCodcomprador; }
  void SetCodcomprador(const std::string& pValor) { vCodcomprador = pValor; }
  // Autorizaoc through Alteraprecoorc are stored as texts, and the DAO passes them through
  // unchanged as strings, so any meaning of their values lives in the callers.
  const std::string& Autorizaoc() const { return vAutorizaoc; }
  void SetAutorizaoc(const std::string& pValor) { vAutorizaoc = pValor; }
  const std::string& Autorizasolic() const { return vAutorizasolic; }
  void SetAutorizasolic(const std::string& pValor) { vAutorizasolic = pValor; }
  const std::string& Autorizadireta() const { return vAutorizadireta; }
  void SetAutorizadireta(const std::string& pValor) { vAutorizadireta = pValor; }
  const std::string& Alteraprecoorc() const { return vAlteraprecoorc; }
  void SetAlteraprecoorc(const std::string& pValor) { vAlteraprecoorc = pValor; }
  // Percentages are doubles bound as floats. GravaPermissaoUsuarios stores their absolute value,
  // so -5.5 set here is saved as 5.5 through that method, while FUpdate writes it as given.
  double Percdescmax() const { return vPercdescmax; }
  void SetPercdescmax(double pValor) { vPercdescmax = pValor; }
  double Percdescmaxcart() const { return vPercdescmaxcart; }
  void SetPercdescmaxcart(double pValor) { vPercdescmaxcart = pValor; }
  int Prazomediomax() const { return vPrazomediomax; }
  void SetPrazomediomax(int pValor) { vPrazomediomax = pValor; }
  // When Gerente is "S", RetornaNivelAcesso returns level 3 for any menu option without consulting
  // ACESSOS.
  const std::string& Gerente() const { return vGerente; }
  void SetGerente(const std::string& pValor) { vGerente = pValor; }
  const std::string& Tipospedidocancela() const { return vTipospedidocancela; }
  void SetTipospedidocancela(const std::string& pValor) { vTipospedidocancela = pValor; }
  const std::string& Codopercautorizados() const { return vCodopercautorizados; }
  void SetCodopercautorizados(const std::string& pValor) { vCodopercautorizados = pValor; }
  const std::string& Usuariosdescliq() const { return vUsuariosdescliq; }
  void SetUsuariosdescliq(const std::string& pValor) { vUsuariosdescliq = pValor; }
  const std::string& Liberatroca() const { return vLiberatroca; }
  void SetLiberatroca(const std::string& pValor) { vLiberatroca = pValor; }
  const std::string& Autorizalimcli() const { return vAutorizalimcli; }
  void SetAutorizalimcli(const std::string& pValor) { vAutorizalimcli = pValor; }
  double Percmaxdescliq() const { return vPercmaxdescliq; }
  void SetPercmaxdescliq(double pValor) { vPercmaxdescliq = pValor; }
  const std::string& Podebaixarcheque() const { return vPodebaixarcheque; }
  void SetPodebaixarcheque(const std::string& pValor) { vPodebaixarcheque = pValor; }
  const std::string& Podeestornarcheque() const { return vPodeestornarcheque; }
  void SetPodeestornarcheque(const std::string& pValor) { vPodeestornarcheque = pValor; }
  const std::string& Podealterarnumerodovoid() const { return vPodealterarnumerodovoid; }
  void SetPodealterarnumerodovoid(const std::string& pValor) { vPodealterarnumerodovoid = pValor; }
  int Tempoocioso() const { return vTempoocioso; }
  void SetTempoocioso(int pValor) { vTempoocioso = pValor; }
  const std::string& Precosaalterar() const { return vPrecosaalterar; }
  void SetPrecosaalterar(const std::string& pValor) { vPrecosaalterar = pValor; }
  const std::string& Codperfilce() const { return vCodperfilce; }
  void SetCodperfilce(const std::string& pValor) { vCodperfilce = pValor; }
  const std::string& Tpvendaautorizados() const { return vTpvendaautorizados; }
  void SetTpvendaautorizados(const std::string& pValor) { vTpvendaautorizados = pValor; }
  // Only users with Ativo equal to 'S' appear in FRetornaColecao when active users are asked for,
  // in RetornaUsuariosPermissao and in retornaColecaoNomes, and only they get a looked-up level in
  // RetornaNivelAcesso. Any other text, empty included, leaves the user out, or at level 0.
  const std::string& Ativo() const { return vAtivo; }
  void SetAtivo(const std::string& pValor) { vAtivo = pValor; }
  const std::string& Acessasomatoria() const { return vAcessasomatoria; }
  void SetAcessasomatoria(const std::string& pValor) { vAcessasomatoria = pValor; }
  const std::string& Alteraprecolaudoassis() const { return vAlteraprecolaudoassis; }
  void SetAlteraprecolaudoassis(const std::string& pValor) { vAlteraprecolaudoassis = pValor; }
  const std::string& Alteradescprodorc() const { return vAlteradescprodorc; }
  void SetAlteradescprodorc(const std::string& pValor) { vAlteradescprodorc = pValor; }
  // Codopercautorizados, Tpvendaautorizados, Digital1 to Digital3 and Tpvendaautorizadosorc map to
  // blob columns but are plain strings here; the DAO reads them with AsString and binds them as
  // string parameters.
  const std::string& Digital1() const { return vDigital1; }
  void SetDigital1(const std::string& pValor) { vDigital1 = pValor; }
  const std::string& Digital2() const { return vDigital2; }
  void SetDigital2(const std::string& pValor) { vDigital2 = pValor; }
  const std::string& Digital3() const { return vDigital3; }
  void SetDigital3(const std::string& pValor) { vDigital3 = pValor; }
  const std::string& Imprimevendaaprazo() const { return vImprimevendaaprazo; }
  void SetImprimevendaaprazo(const std::string& pValor) { vImprimevendaaprazo = pValor; }
  const std::string& Tpvendaautorizadosorc() const { return vTpvendaautorizadosorc; }
  void SetTpvendaautorizadosorc(const std::string& pValor) { vTpvendaautorizadosorc = pValor; }
  int Aprovaconferenciaoc() const { return vAprovaconferenciaoc; }
  void SetAprovaconferenciaoc(int pValor) { vAprovaconferenciaoc = pValor; }
  const std::string& Naoalteraouexclui() const { return vNaoalteraouexclui; }
  void SetNaoalteraouexclui(const std::string& pValor) { vNaoalteraouexclui = pValor; }
  const std::string& Exibetelaboasvindas() const { return vExibetelaboasvindas; }
  void SetExibetelaboasvindas(const std::string& pValor) { vExibetelaboasvindas = pValor; }
  const std::string& Ordenamenu() const { return vOrdenamenu; }
  void SetOrdenamenu(const std::string& pValor) { vOrdenamenu = pValor; }
  // Version maps to the VERSION column; on write the DAO hands it over both as a value and as text
  // in the form yyyy-mm-dd hh:nn:ss.zzz, which carries the milliseconds.
  TDateTime Version() const { return vVersion; }
  void SetVersion(TDateTime pValor) { vVersion = pValor; }
  // HabilitaPrecodeCustoOrdProd and CancelaFaturamentoAposPrazo must be present in a collection
  // read. In a single read by FRetorna they are optional, and a missing column leaves them at 0.
  int HabilitaPrecodeCustoOrdProd() const { return vHabilitaPrecodeCustoOrdProd; }
  void SetHabilitaPrecodeCustoOrdProd(int pValor) { vHabilitaPrecodeCustoOrdProd = pValor; }
  int CancelaFaturamentoAposPrazo() const { return vCancelaFaturamentoAposPrazo; }
  void SetCancelaFaturamentoAposPrazo(int pValor) { vCancelaFaturamentoAposPrazo = pValor; }
  // IdUsuarioJava and the later properties listed in the DAO's column table are optional on read:
  // when the query lacks the column, the member keeps its in-class default, which is why those
  // defaults matter.
  int IdUsuarioJava() const { return vIdUsuarioJava; }
  void SetIdUsuarioJava(int pValor) { vIdUsuarioJava = pValor; }
  // FInsere and FUpdate read PermissaoListaClientes but never write it. Only
  // concedePermissaoListaClientes and retiraPermissaoListaClientes set it, to 1 or 0, and
  // retornaPermissaoListaCliente treats any non-zero value as granted.
  int PermissaoListaClientes() const { return vPermissaoListaClientes; }
  void SetPermissaoListaClientes(int pValor) { vPermissaoListaClientes = pValor; }
  int CodigoAleatorio() const { return vCodigoAleatorio; }
  void SetCodigoAleatorio(int pValor) { vCodigoAleatorio = pValor; }
  int NivelPermissaoPesquisa() const { return vNivelPermissaoPesquisa; }
  void SetNivelPermissaoPesquisa(int pValor) { vNivelPermissaoPesquisa = pValor; }
  double PercMaxDescCheckout() const { return vPercMaxDescCheckout; }
  void SetPercMaxDescCheckout(double pValor) { vPercMaxDescCheckout = pValor; }
  // Booleans are bound as the integer their Variant converts to and are read back through
  // dao::LeBooleano, so the column itself is numeric.
  bool ExcluirItemDAV() const { return vExcluirItemDAV; }
  void SetExcluirItemDAV(bool pValor) { vExcluirItemDAV = pValor; }
  bool FaturarDAV() const { return vFaturarDAV; }
  void SetFaturarDAV(bool pValor) { vFaturarDAV = pValor; }
  bool GravarDAV() const { return vGravarDAV; }
  void SetGravarDAV(bool pValor) { vGravarDAV = pValor; }
  bool PesqClienteCPFCNPJ() const { return vPesqClienteCPFCNPJ; }
  void SetPesqClienteCPFCNPJ(bool pValor) { vPesqClienteCPFCNPJ = pValor; }
  // Several switches are ints rather than bools, such as AlteraPrecoCustoVendaManual and the
  // supplier-credit ones. GravaPermissaoUsuarios writes such ints as absolute values through
  // AsInt64, while FUpdate writes them unchanged.
  int AlteraPrecoCustoVendaManual() const { return vAlteraPrecoCustoVendaManual; }
  void SetAlteraPrecoCustoVendaManual(int pValor) { vAlteraPrecoCustoVendaManual = pValor; }
  bool AlteraTPOImpostosPrevenda() const { return vAlteraTPOImpostosPrevenda; }
  void SetAlteraTPOImpostosPrevenda(bool pValor) { vAlteraTPOImpostosPrevenda = pValor; }
  bool BaixaNegativacaoCliente() const { return vBaixaNegativacaoCliente; }
  void SetBaixaNegativacaoCliente(bool pValor) { vBaixaNegativacaoCliente = pValor; }
  bool Consultaclienteporcpfcnpj() const { return vConsultaclienteporcpfcnpj; }
  void SetConsultaclienteporcpfcnpj(bool pValor) { vConsultaclienteporcpfcnpj = pValor; }
  int Liberanfdevolucaocomdiferenca() const { return vLiberanfdevolucaocomdiferenca; }
  void SetLiberanfdevolucaocomdiferenca(int pValor) { vLiberanfdevolucaocomdiferenca = pValor; }
  bool PermissaoAbaPreco() const { return vPermissaoAbaPreco; }
  void SetPermissaoAbaPreco(bool pValor) { vPermissaoAbaPreco = pValor; }
  // ImprimeRelOutrasFiliais starts at 1 rather than 0, so a new user gets 1. So does a user whose
  // column is absent in LeUsuario or NULL when read through ValorPermissao.
  int ImprimeRelOutrasFiliais() const { return vImprimeRelOutrasFiliais; }
  void SetImprimeRelOutrasFiliais(int pValor) { vImprimeRelOutrasFiliais = pValor; }
  const std::string& TpvendaAutCheckout() const { return vTpvendaAutCheckout; }
  void SetTpvendaAutCheckout(const std::string& pValor) { vTpvendaAutCheckout = pValor; }
  // RetornaCodTipoLan also returns TpLancBancario on its own, giving an empty text for a blank or
  // unknown user.
  const std::string& TpLancBancario() const { return vTpLancBancario; }
  void SetTpLancBancario(const std::string& pValor) { vTpLancBancario = pValor; }
  bool EstornaPagtoDigital() const { return vEstornaPagtoDigital; }
  void SetEstornaPagtoDigital(bool pValor) { vEstornaPagtoDigital = pValor; }
  int Baixa_Credito_Fornecedor() const { return vBaixa_Credito_Fornecedor; }
  void SetBaixa_Credito_Fornecedor(int pValor) { vBaixa_Credito_Fornecedor = pValor; }
  int Estorna_Credito_Fornecedor() const { return vEstorna_Credito_Fornecedor; }
  void SetEstorna_Credito_Fornecedor(int pValor) { vEstorna_Credito_Fornecedor = pValor; }
  int AlteraTipoDocReceberPrevenda() const { return vAlteraTipoDocReceberPrevenda; }
  void SetAlteraTipoDocReceberPrevenda(int pValor) { vAlteraTipoDocReceberPrevenda = pValor; }
  // InformaTaxaJurosPrevenda, ConsultaPedidosFaturados and ConsultaPedidosNaoFaturados default to
  // true. For them, a NULL column read through ValorPermissao or VerificaPermissao yields true,
  // while most other booleans yield false.
  bool InformaTaxaJurosPrevenda() const { return vInformaTaxaJurosPrevenda; }
  void SetInformaTaxaJurosPrevenda(bool pValor) { vInformaTaxaJurosPrevenda = pValor; }
  bool AcessarRentabilidadePrevenda() const { return vAcessarRentabilidadePrevenda; }
  void SetAcessarRentabilidadePrevenda(bool pValor) { vAcessarRentabilidadePrevenda = pValor; }
  bool ConsultaPedidosFaturados() const { return vConsultaPedidosFaturados; }
  void SetConsultaPedidosFaturados(bool pValor) { vConsultaPedidosFaturados = pValor; }
  bool ConsultaPedidosNaoFaturados() const { return vConsultaPedidosNaoFaturados; }
  void SetConsultaPedidosNaoFaturados(bool pValor) { vConsultaPedidosNaoFaturados = pValor; }
  int Alerta_Devolucao_Entrega() const { return vAlerta_Devolucao_Entrega; }
  void SetAlerta_Devolucao_Entrega(int pValor) { vAlerta_Devolucao_Entrega = pValor; }
  // ExibeStatusBackupNow maps to the column EXIBE_STATUS_BACKUPNOW, whose spelling differs from
  // the property's. Code that uses the column name as the property name, as
  // RetornaUsuariosPermissao and GravaPermissaoUsuarios do, therefore cannot reach it, and
  // Propriedade throws.
  bool ExibeStatusBackupNow() const { return vExibeStatusBackupNow; }
  void SetExibeStatusBackupNow(bool pValor) { vExibeStatusBackupNow = pValor; }
  bool AgendaEnvioXML() const { return vAgendaEnvioXML; }
  void SetAgendaEnvioXML(bool pValor) { vAgendaEnvioXML = pValor; }
  bool DisparaEnvioXML() const { return vDisparaEnvioXML; }
  void SetDisparaEnvioXML(bool pValor) { vDisparaEnvioXML = pValor; }
  int AlteraOperacaoPreVenda() const { return vAlteraOperacaoPreVenda; }
  void SetAlteraOperacaoPreVenda(int pValor) { vAlteraOperacaoPreVenda = pValor; }

 private:
  // The members are plain values with no invariants between them; each is reached only through its
  // accessor pair or by reflection on its property name.
  std::string vUsuario;
  std::string vSenha;
  std::string vNome;
  std::string vLotacao;
  std::string vCargo;
  std::string vRe;
  std::string vRamal;
  std::string vDepartamento;
  std::string vImpressora;
  std::string vAlfa;
  std::string vEquipamento;
  std::string vPodemexerdata;
  std::string vCodvendedor;
  std::string vCodempresa;
  std::string vCodcomprador;
  std::string vAutorizaoc;
  std::string vAutorizasolic;
  std::string vAutorizadireta;
  std::string vAlteraprecoorc;
  double vPercdescmax = 0;
  double vPercdescmaxcart = 0;
  int vPrazomediomax = 0;
  std::string vGerente;
  std::string vTipospedidocancela;
  std::string vCodopercautorizados;
  std::string vUsuariosdescliq;
  std::string vLiberatroca;
  std::string vAutorizalimcli;
  double vPercmaxdescliq = 0;
  std::string vPodebaixarcheque;
  std::string vPodeestornarcheque;
  std::string vPodealterarnumerodovoid;
  int vTempoocioso = 0;
  std::string vPrecosaalterar;
  std::string vCodperfilce;
  std::string vTpvendaautorizados;
  std::string vAtivo;
  std::string vAcessasomatoria;
  std::string vAlteraprecolaudoassis;
  std::string vAlteradescprodorc;
  std::string vDigital1;
  std::string vDigital2;
  std::string vDigital3;
  std::string vImprimevendaaprazo;
  std::string vTpvendaautorizadosorc;
  int vAprovaconferenciaoc = 0;
  std::string vNaoalteraouexclui;
  std::string vExibetelaboasvindas;
  std::string vOrdenamenu;
  TDateTime vVersion;
  int vHabilitaPrecodeCustoOrdProd = 0;
  int vCancelaFaturamentoAposPrazo = 0;
  int vIdUsuarioJava = 0;
  int vPermissaoListaClientes = 0;
  int vCodigoAleatorio = 0;
  int vNivelPermissaoPesquisa = 0;
  double vPercMaxDescCheckout = 0;
  bool vExcluirItemDAV = false;
  bool vFaturarDAV = false;
  bool vGravarDAV = false;
  bool vPesqClienteCPFCNPJ = false;
  int vAlteraPrecoCustoVendaManual = 0;
  bool vAlteraTPOImpostosPrevenda = false;
  bool vBaixaNegativacaoCliente = false;
  bool vConsultaclienteporcpfcnpj = false;
  int vLiberanfdevolucaocomdiferenca = 0;
  bool vPermissaoAbaPreco = false;
  int vImprimeRelOutrasFiliais = 1;
  std::string vTpvendaAutCheckout;
  std::string vTpLancBancario;
  bool vEstornaPagtoDigital = false;
  int vBaixa_Credito_Fornecedor = 0;
  int vEstorna_Credito_Fornecedor = 0;
  int vAlteraTipoDocReceberPrevenda = 0;
  bool vInformaTaxaJurosPrevenda = true;
  bool vAcessarRentabilidadePrevenda = false;
  bool vConsultaPedidosFaturados = true;
  bool vConsultaPedidosNaoFaturados = true;
  int vAlerta_Devolucao_Entrega = 0;
  bool vExibeStatusBackupNow = false;
  bool vAgendaEnvioXML = false;
  bool vDisparaEnvioXML = false;
  int vAlteraOperacaoPreVenda = 0;
};

}  // namespace quenarde
