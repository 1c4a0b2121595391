/*
 * Holds one FILIAIS row in memory as plain fields behind getter and setter pairs, where each
 * setter only stores its argument. TFiliaisDao fills and writes it through the reflection entry
 * StaticClass: each entry in its column table names a property here by its exact string, so
 * renaming a getter pair without changing that table makes reads and writes throw EPropertyError.
 * Two members are owned objects rather than values, the city and the state. The code strings
 * Codcidade and Estado sit beside them, and no setter keeps the two in step. A branch can be
 * neither copied nor moved, so it lives where it was created and is handed around by pointer.
 */
#pragma once

#include <memory>
#include <string>

#include <quenarde/domain/referencia/UCidades.h>
#include <quenarde/domain/referencia/UEstados.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Reflection.h>

namespace quenarde {

// One row of FILIAIS: a branch (company) of the chain with its tax identity,
// address, accountant, document series and integration settings. Publishes
// every property (in table order; listings sort them by name). Owns the city
// and state objects it holds: a new branch has empty ones, a branch read
// from a database holds what the lookups found, possibly none.
class TFiliais : public TPersistent {
 public:
  // Preenche builds each branch with this constructor and then replaces the city and state objects
  // with the lookup results, so a branch read from a query no longer holds the ones made here.
  TFiliais();
  // The copy operations are user-declared, even though deleted, so no move constructor or move
  // assignment is generated either; a branch is passed around by pointer or unique_ptr only.
  TFiliais(const TFiliais&) = delete;
  TFiliais& operator=(const TFiliais&) = delete;
  // TFiliaisDao calls StaticClass().FindProperty with the property names from its column table and
  // moves values with GetPropValue and SetPropValue, so the pairs below are reached by name as
  // well as by direct calls.
  static const TClassInfo& StaticClass();
  // Reports the same class info as StaticClass, so code holding only a TPersistent reaches the
  // same named properties.
  const TClassInfo& ClassType() const override { return StaticClass(); }

  // Codempresa is the key: FUpdate, FDeleta and the single-column reads of TFiliaisDao find the
  // row whose CODEMPRESA equals it, so changing it on a read branch and then calling FUpdate
  // targets the row with the new code, not the old one.
  const std::string& Codempresa() const { return vCodempresa; }
  void SetCodempresa(const std::string& pValue) { vCodempresa = pValue; }
  const std::string& Nomeempresa() const { return vNomeempresa; }
  void SetNomeempresa(const std::string& pValue) { vNomeempresa = pValue; }
  const std::string& Cgc() const { return vCgc; }
  void SetCgc(const std::string& pValue) { vCgc = pValue; }
  const std::string& Inscest() const { return vInscest; }
  void SetInscest(const std::string& pValue) { vInscest = pValue; }
  const std::string& Endereco() const { return vEndereco; }
  void SetEndereco(const std::string& pValue) { vEndereco = pValue; }
  const std::string& Bairro() const { return vBairro; }
  void SetBairro(const std::string& pValue) { vBairro = pValue; }
  // Returns a non-owning pointer, which is null for a branch read with a CODCIDADE that no city
  // matches. SetCidade destroys the previous city, so a pointer taken earlier must not be used
  // after that call. On writing, the CIDADE column gets this object's Cidade() text, not
  // Codcidade.
  TCidades* Cidade() const { return vCidade.get(); }
  void SetCidade(std::unique_ptr<TCidades> pValue) { vCidade = std::move(pValue); }
  // Estado is the ESTADO text, and the UF object was looked up from that same text when the branch
  // was read. SetEstado does not repeat the lookup, so after it UF() still describes the state
  // that was read until SetUF is called.
  const std::string& Estado() const { return vEstado; }
  void SetEstado(const std::string& pValue) { vEstado = pValue; }
  const std::string& Cep() const { return vCep; }
  void SetCep(const std::string& pValue) { vCep = pValue; }
  // Written as CODCIDADE, and on reading it is the text used to look up the city object;
  // SetCodcidade does not refresh Cidade().
  const std::string& Codcidade() const { return vCodcidade; }
  void SetCodcidade(const std::string& pValue) { vCodcidade = pValue; }
  const std::string& Razaosocial() const { return vRazaosocial; }
  void SetRazaosocial(const std::string& pValue) { vRazaosocial = pValue; }
  const std::string& Telefone() const { return vTelefone; }
  void SetTelefone(const std::string& pValue) { vTelefone = pValue; }
  const std::string& Mascaractb() const { return vMascaractb; }
  void SetMascaractb(const std::string& pValue) { vMascaractb = pValue; }
  // These TDateTime values are read with AsDateTime and bound with AsDate; no setter relates one
  // date of a pair to the other.
  TDateTime Abertoinicio() const { return vAbertoinicio; }
  void SetAbertoinicio(TDateTime pValue) { vAbertoinicio = pValue; }
  TDateTime Abertofim() const { return vAbertofim; }
  void SetAbertofim(TDateTime pValue) { vAbertofim = pValue; }
  TDateTime Lancinicio() const { return vLancinicio; }
  void SetLancinicio(TDateTime pValue) { vLancinicio = pValue; }
  TDateTime Lancfim() const { return vLancfim; }
  void SetLancfim(TDateTime pValue) { vLancfim = pValue; }
  const std::string& Numeroap() const { return vNumeroap; }
  void SetNumeroap(const std::string& pValue) { vNumeroap = pValue; }
  // Demonstraresucxa, Observacaonf, Dadosadicnf, Logofilial and Logo_Principal travel through blob
  // columns, yet here they are plain strings, read with AsString and bound with AsString.
  const std::string& Demonstraresucxa() const { return vDemonstraresucxa; }
  void SetDemonstraresucxa(const std::string& pValue) { vDemonstraresucxa = pValue; }
  const std::string& Seriefiliais() const { return vSeriefiliais; }
  void SetSeriefiliais(const std::string& pValue) { vSeriefiliais = pValue; }
  TDateTime Abertoinifisc() const { return vAbertoinifisc; }
  void SetAbertoinifisc(TDateTime pValue) { vAbertoinifisc = pValue; }
  TDateTime Abertofimfisc() const { return vAbertofimfisc; }
  void SetAbertofimfisc(TDateTime pValue) { vAbertofimfisc = pValue; }
  const std::string& Email() const { return vEmail; }
  void SetEmail(const std::string& pValue) { vEmail = pValue; }
  const std::string& Seriesintegra() const { return vSeriesintegra; }
  void SetSeriesintegra(const std::string& pValue) { vSeriesintegra = pValue; }
  const std::string& Usaripi() const { return vUsaripi; }
  void SetUsaripi(const std::string& pValue) { vUsaripi = pValue; }
  const std::string& Especienf() const { return vEspecienf; }
  void SetEspecienf(const std::string& pValue) { vEspecienf = pValue; }
  const std::string& Seriesintegrad() const { return vSeriesintegrad; }
  void SetSeriesintegrad(const std::string& pValue) { vSeriesintegrad = pValue; }
  const std::string& Registrojunta() const { return vRegistrojunta; }
  void SetRegistrojunta(const std::string& pValue) { vRegistrojunta = pValue; }
  // The Ordem values, like every int here, are read with AsInteger and bound with AsInteger, and
  // start at 0 for a new branch.
  int Ordemlivroent() const { return vOrdemlivroent; }
  void SetOrdemlivroent(int pValue) { vOrdemlivroent = pValue; }
  int Ordemlivrosaida() const { return vOrdemlivrosaida; }
  void SetOrdemlivrosaida(int pValue) { vOrdemlivrosaida = pValue; }
  int Ordemlivroregicms() const { return vOrdemlivroregicms; }
  void SetOrdemlivroregicms(int pValue) { vOrdemlivroregicms = pValue; }
  int Ordemdiario() const { return vOrdemdiario; }
  void SetOrdemdiario(int pValue) { vOrdemdiario = pValue; }
  int Ordemrazao() const { return vOrdemrazao; }
  void SetOrdemrazao(int pValue) { vOrdemrazao = pValue; }
  const std::string& Contador() const { return vContador; }
  void SetContador(const std::string& pValue) { vContador = pValue; }
  const std::string& Crc() const { return vCrc; }
  void SetCrc(const std::string& pValue) { vCrc = pValue; }
  const std::string& Inscmunicipal() const { return vInscmunicipal; }
  void SetInscmunicipal(const std::string& pValue) { vInscmunicipal = pValue; }
  int Ordemlivroentserv() const { return vOrdemlivroentserv; }
  void SetOrdemlivroentserv(int pValue) { vOrdemlivroentserv = pValue; }
  const std::string& Observacaonf() const { return vObservacaonf; }
  void SetObservacaonf(const std::string& pValue) { vObservacaonf = pValue; }
  const std::string& Dadosadicnf() const { return vDadosadicnf; }
  void SetDadosadicnf(const std::string& pValue) { vDadosadicnf = pValue; }
  const std::string& Filialativa() const { return vFilialativa; }
  void SetFilialativa(const std::string& pValue) { vFilialativa = pValue; }
  const std::string& Nire() const { return vNire; }
  void SetNire(const std::string& pValue) { vNire = pValue; }
  const std::string& Socioprincipal() const { return vSocioprincipal; }
  void SetSocioprincipal(const std::string& pValue) { vSocioprincipal = pValue; }
  const std::string& Cpfprincipal() const { return vCpfprincipal; }
  void SetCpfprincipal(const std::string& pValue) { vCpfprincipal = pValue; }
  const std::string& Nomecontadorprincipal() const { return vNomecontadorprincipal; }
  void SetNomecontadorprincipal(const std::string& pValue) { vNomecontadorprincipal = pValue; }
  const std::string& Crcprincipal() const { return vCrcprincipal; }
  void SetCrcprincipal(const std::string& pValue) { vCrcprincipal = pValue; }
  const std::string& Geraarqecf() const { return vGeraarqecf; }
  void SetGeraarqecf(const std::string& pValue) { vGeraarqecf = pValue; }
  const std::string& Caminhotxtecf() const { return vCaminhotxtecf; }
  void SetCaminhotxtecf(const std::string& pValue) { vCaminhotxtecf = pValue; }
  const std::string& Numero() const { return vNumero; }
  void SetNumero(const std::string& pValue) { vNumero = pValue; }
  const std::string& Complemento() const { return vComplemento; }
  void SetComplemento(const std::string& pValue) { vComplemento = pValue; }
  const std::string& Codcnae() const { return vCodcnae; }
  void SetCodcnae(const std::string& pValue) { vCodcnae = pValue; }
  const std::string& Logofilial() const { return vLogofilial; }
  void SetLogofilial(const std::string& pValue) { vLogofilial = pValue; }
  const std::string& Seriefiliaisservico() const { return vSeriefiliaisservico; }
  void SetSeriefiliaisservico(const std::string& pValue) { vSeriefiliaisservico = pValue; }
  const std::string& Cfopnotaseried() const { return vCfopnotaseried; }
  void SetCfopnotaseried(const std::string& pValue) { vCfopnotaseried = pValue; }
  const std::string& Sigla() const { return vSigla; }
  void SetSigla(const std::string& pValue) { vSigla = pValue; }
  int Codcaps() const { return vCodcaps; }
  void SetCodcaps(int pValue) { vCodcaps = pValue; }
  const std::string& Fax() const { return vFax; }
  void SetFax(const std::string& pValue) { vFax = pValue; }
  const std::string& Cpfcontador() const { return vCpfcontador; }
  void SetCpfcontador(const std::string& pValue) { vCpfcontador = pValue; }
  const std::string& Cnpjcontador() const { return vCnpjcontador; }
  void SetCnpjcontador(const std::string& pValue) { vCnpjcontador = pValue; }
  const std::string& Cepcontador() const { return vCepcontador; }
  void SetCepcontador(const std::string& pValue) { vCepcontador = pValue; }
  const std::string& Enderecocontador() const { return vEnderecocontador; }
  void SetEnderecocontador(const std::string& pValue) { vEnderecocontador = pValue; }
  const std::string& Numendcontador() const { return vNumendcontador; }
  void SetNumendcontador(const std::string& pValue) { vNumendcontador = pValue; }
  const std::string& Complendcontador() const { return vComplendcontador; }
  void SetComplendcontador(const std::string& pValue) { vComplendcontador = pValue; }
  const std::string& Bairrocontador() const { return vBairrocontador; }
  void SetBairrocontador(const std::string& pValue) { vBairrocontador = pValue; }
  const std::string& Fonecontador() const { return vFonecontador; }
  void SetFonecontador(const std::string& pValue) { vFonecontador = pValue; }
  const std::string& Faxcontador() const { return vFaxcontador; }
  void SetFaxcontador(const std::string& pValue) { vFaxcontador = pValue; }
  const std::string& Emailcontador() const { return vEmailcontador; }
  void SetEmailcontador(const std::string& pValue) { vEmailcontador = pValue; }
  const std::string& Codcidadecontador() const { return vCodcidadecontador; }
  void SetCodcidadecontador(const std::string& pValue) { vCodcidadecontador = pValue; }
  const std::string& Cod_filial_java() const { return vCod_filial_java; }
  void SetCod_filial_java(const std::string& pValue) { vCod_filial_java = pValue; }
  int Contaredutesouraria() const { return vContaredutesouraria; }
  void SetContaredutesouraria(int pValue) { vContaredutesouraria = pValue; }
  const std::string& Regimetributario() const { return vRegimetributario; }
  void SetRegimetributario(const std::string& pValue) { vRegimetributario = pValue; }
  int Formaapuracaolpresumido() const { return vFormaapuracaolpresumido; }
  void SetFormaapuracaolpresumido(int pValue) { vFormaapuracaolpresumido = pValue; }
  // Version is a date column written on insert and on update like any other; the update's WHERE
  // matches CODEMPRESA alone.
  TDateTime Version() const { return vVersion; }
  void SetVersion(TDateTime pValue) { vVersion = pValue; }
  int Idfilialjava() const { return vIdfilialjava; }
  void SetIdfilialjava(int pValue) { vIdfilialjava = pValue; }
  // CadEspInss_Cei is the last column Preenche fetches with FieldByName; the columns mapped after
  // it are fetched with FindField.
  const std::string& CadEspInss_Cei() const { return vCadEspInss_Cei; }
  void SetCadEspInss_Cei(const std::string& pValue) { vCadEspInss_Cei = pValue; }
  // UF is looked up from the ESTADO text on reading and may be null when no state matches. No
  // column is written from it, so SetUF changes nothing that FInsere or FUpdate store.
  TEstados* UF() const { return vUF.get(); }
  void SetUF(std::unique_ptr<TEstados> pValue) { vUF = std::move(pValue); }
  // From GeraRetencaoISS on, every mapped column is optional: when a query result lacks one, the
  // property keeps its initial value, which is 0, an empty string, or 99 for
  // Caracteristica_Tributaria.
  int GeraRetencaoISS() const { return vGeraRetencaoISS; }
  void SetGeraRetencaoISS(int pValue) { vGeraRetencaoISS = pValue; }
  const std::string& CST_Padrao_SN() const { return vCST_Padrao_SN; }
  void SetCST_Padrao_SN(const std::string& pValue) { vCST_Padrao_SN = pValue; }
  const std::string& CSOSN_Padrao_SN() const { return vCSOSN_Padrao_SN; }
  void SetCSOSN_Padrao_SN(const std::string& pValue) { vCSOSN_Padrao_SN = pValue; }
  int UtilizamorvaneCheckout() const { return vUtilizamorvaneCheckout; }
  void SetUtilizamorvaneCheckout(int pValue) { vUtilizamorvaneCheckout = pValue; }
  int CodVertical() const { return vCodVertical; }
  void SetCodVertical(int pValue) { vCodVertical = pValue; }
  // INDEXIGIBILIDADEISS and INDINCENTIVOFISCAL are read from text columns through StrToIntDef with
  // default 0, so "2" gives 2 and an empty text gives 0. FInsere and FUpdate never write them, so
  // setting them here changes nothing those calls store.
  int INDEXIGIBILIDADEISS() const { return vINDEXIGIBILIDADEISS; }
  void SetINDEXIGIBILIDADEISS(int pValue) { vINDEXIGIBILIDADEISS = pValue; }
  int INDINCENTIVOFISCAL() const { return vINDINCENTIVOFISCAL; }
  void SetINDINCENTIVOFISCAL(int pValue) { vINDINCENTIVOFISCAL = pValue; }
  int TransitoJulgado() const { return vTransitoJulgado; }
  void SetTransitoJulgado(int pValue) { vTransitoJulgado = pValue; }
  int OrigemProcessoC111() const { return vOrigemProcessoC111; }
  void SetOrigemProcessoC111(int pValue) { vOrigemProcessoC111 = pValue; }
  const std::string& IdentificacaoProcessoC111() const { return vIdentificacaoProcessoC111; }
  void SetIdentificacaoProcessoC111(const std::string& pValue) {
    vIdentificacaoProcessoC111 = pValue;
  }
  int Excesso_Sublimite_Rec_Bruta() const { return vExcesso_Sublimite_Rec_Bruta; }
  void SetExcesso_Sublimite_Rec_Bruta(int pValue) { vExcesso_Sublimite_Rec_Bruta = pValue; }
  int UtilizavaECF() const { return vUtilizavaECF; }
  void SetUtilizavaECF(int pValue) { vUtilizavaECF = pValue; }
  int Empresa_Emissao_Fiscal_CAPS() const { return vEmpresa_Emissao_Fiscal_CAPS; }
  void SetEmpresa_Emissao_Fiscal_CAPS(int pValue) { vEmpresa_Emissao_Fiscal_CAPS = pValue; }
  const std::string& Client_Id_CAPS() const { return vClient_Id_CAPS; }
  void SetClient_Id_CAPS(const std::string& pValue) { vClient_Id_CAPS = pValue; }
  // Because its column is optional, a branch read from a result without CARACTERISTICA_TRIBUTARIA
  // keeps 99, and a later FInsere of that branch writes 99.
  int Caracteristica_Tributaria() const { return vCaracteristica_Tributaria; }
  void SetCaracteristica_Tributaria(int pValue) { vCaracteristica_Tributaria = pValue; }
  const std::string& Logo_Principal() const { return vLogo_Principal; }
  void SetLogo_Principal(const std::string& pValue) { vLogo_Principal = pValue; }
  const std::string& FraseISSDigital() const { return vFraseISSDigital; }
  void SetFraseISSDigital(const std::string& pValue) { vFraseISSDigital = pValue; }
  const std::string& SenhaISSDigital() const { return vSenhaISSDigital; }
  void SetSenhaISSDigital(const std::string& pValue) { vSenhaISSDigital = pValue; }
  // Written by FInsere and FUpdate like the other columns, and also on its own by
  // TFiliaisDao::UpdateTokenAutoCenter, which changes only this column.
  const std::string& Token_AutoCenter() const { return vToken_AutoCenter; }
  void SetToken_AutoCenter(const std::string& pValue) { vToken_AutoCenter = pValue; }
  int ICMSIncideSobreDIFAL() const { return vICMSIncideSobreDIFAL; }
  void SetICMSIncideSobreDIFAL(int pValue) { vICMSIncideSobreDIFAL = pValue; }
  TDateTime EnvXML_Data_Ult_Disparo() const { return vEnvXML_Data_Ult_Disparo; }
  void SetEnvXML_Data_Ult_Disparo(TDateTime pValue) { vEnvXML_Data_Ult_Disparo = pValue; }
  const std::string& EnvXML_Usuario_Disparo() const { return vEnvXML_Usuario_Disparo; }
  void SetEnvXML_Usuario_Disparo(const std::string& pValue) { vEnvXML_Usuario_Disparo = pValue; }
  const std::string& EnvXML_EmProcessamento() const { return vEnvXML_EmProcessamento; }
  void SetEnvXML_EmProcessamento(const std::string& pValue) { vEnvXML_EmProcessamento = pValue; }
  // UsuarioSmartTEF, SenhaSmartTEF and ChaveSmartTEF map to USUARIO_SMART_TEF, SENHA_SMART_TEF and
  // CHAVE_SMART_TEF, whose names differ from the property names. Only FInsere writes them, so
  // changing them on a stored branch and calling FUpdate leaves the stored values as they were.
  const std::string& UsuarioSmartTEF() const { return vUsuarioSmartTEF; }
  void SetUsuarioSmartTEF(const std::string& pValue) { vUsuarioSmartTEF = pValue; }
  const std::string& SenhaSmartTEF() const { return vSenhaSmartTEF; }
  void SetSenhaSmartTEF(const std::string& pValue) { vSenhaSmartTEF = pValue; }
  const std::string& ChaveSmartTEF() const { return vChaveSmartTEF; }
  void SetChaveSmartTEF(const std::string& pValue) { vChaveSmartTEF = pValue; }

 private:
  std::string vCodempresa;
  std::string vNomeempresa;
  std::string vCgc;
  std::string vInscest;
  std::string vEndereco;
  std::string vBairro;
  std::unique_ptr<TCidades> vCidade;
  std::string vEstado;
  std::string vCep;
  std::string vCodcidade;
  std::string vRazaosocial;
  std::string vTelefone;
  std::string vMascaractb;
  TDateTime vAbertoinicio;
  TDateTime vAbertofim;
  TDateTime vLancinicio;
  TDateTime vLancfim;
  std::string vNumeroap;
  std::string vDemonstraresucxa;
  std::string vSeriefiliais;
  TDateTime vAbertoinifisc;
  TDateTime vAbertofimfisc;
  std::string vEmail;
  std::string vSeriesintegra;
  std::string vUsaripi;
  std::string vEspecienf;
  std::string vSeriesintegrad;
  std::string vRegistrojunta;
  int vOrdemlivroent = 0;
  int vOrdemlivrosaida = 0;
  int vOrdemlivroregicms = 0;
  int vOrdemdiario = 0;
  int vOrdemrazao = 0;
  std::string vContador;
  std::string vCrc;
  std::string vInscmunicipal;
  int vOrdemlivroentserv = 0;
  std::string vObservacaonf;
  std::string vDadosadicnf;
  std::string vFilialativa;
  std::string vNire;
  std::string vSocioprincipal;
  std::string vCpfprincipal;
  std::string vNomecontadorprincipal;
  std::string vCrcprincipal;
  std::string vGeraarqecf;
  std::string vCaminhotxtecf;
  std::string vNumero;
  std::string vComplemento;
  std::string vCodcnae;
  std::string vLogofilial;
  std::string vSeriefiliaisservico;
  std::string vCfopnotaseried;
  std::string vSigla;
  int vCodcaps = 0;
  std::string vFax;
  std::string vCpfcontador;
  std::string vCnpjcontador;
  std::string vCepcontador;
  std::string vEnderecocontador;
  std::string vNumendcontador;
  std::string vComplendcontador;
  std::string vBairrocontador;
  std::string vFonecontador;
  std::string vFaxcontador;
  std::string vEmailcontador;
  std::string vCodcidadecontador;
  std::string vCod_filial_java;
  int vContaredutesouraria = 0;
  std::string vRegimetributario;
  int vFormaapuracaolpresumido = 0;
  TDateTime vVersion;
  int vIdfilialjava = 0;
  std::string vCadEspInss_Cei;
  std::unique_ptr<TEstados> vUF;
  int vGeraRetencaoISS = 0;
  std::string vCST_Padrao_SN;
  std::string vCSOSN_Padrao_SN;
  int vUtilizamorvaneCheckout = 0;
  int vCodVertical = 0;
  int vINDEXIGIBILIDADEISS = 0;
  int vINDINCENTIVOFISCAL = 0;
  int vTransitoJulgado = 0;
  int vOrigemProcessoC111 = 0;
  std::string vIdentificacaoProcessoC111;
  int vExcesso_Sublimite_Rec_Bruta = 0;
  int vUtilizavaECF = 0;
  int vEmpresa_Emissao_Fiscal_CAPS = 0;
  std::string vClient_Id_CAPS;
  int vCaracteristica_Tributaria = 99;  // a new branch starts at 99, not 0
  std::string vLogo_Principal;
  std::string vFraseISSDigital;
  std::string vSenhaISSDigital;
  std::string vToken_AutoCenter;
  int vICMSIncideSobreDIFAL = 0;
  TDateTime vEnvXML_Data_Ult_Disparo;
  std::string vEnvXML_Usuario_Disparo;
  std::string vEnvXML_EmProcessamento;
  std::string vUsuarioSmartTEF;
  std::string vSenhaSmartTEF;
  std::string vChaveSmartTEF;
};

}  // namespace quenarde
