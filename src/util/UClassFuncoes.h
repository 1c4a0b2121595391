#pragma once

#include <sys/types.h>

#include <memory>
#include <set>
#include <string>

#include <quenarde/base/UValidacoes.h>
#include <quenarde/platform/Placeable.h>
#include <quenarde/platform/Reflection.h>
#include <quenarde/platform/StringList.h>
#include <quenarde/platform/WindowSystem.h>
#include <quenarde/util/TipoDiretorio.h>

namespace quenarde {
struct TDateTime;
class TConnection;
class TEditControl;
class TDBGridControl;
class TDataSet;
class TCheckBoxControl;
class TCaptioned;
}  // namespace quenarde

namespace quenarde::UClassFuncoes {

enum TTipoComparacao { tcIgual = 0, tcMaior = 1, tcMenor = 2 };

// Kind of a resource compiled into the program (see ExtraiRecurso).
enum TTipoRecurso { tpTXT = 0, tpEXE = 1, tpDLL = 2, tpOUTROS = 3 };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::set<TFontStyle>;

// Digit position for the rounding routines, -37..37 (negative = places after the point).
using TRoundToRange = int;

// General routines used as class-level functions (TFuncoes::FRound(2, x)).
// Texts are UTF-8 and handled by code point; positions are 1-based. Unless
// a routine says otherwise it keeps no state and is safe on any thread.
// Routines that touch edit controls or show messages run on the UI thread.
class TFuncoes {
 public:
  TFuncoes() = delete;

  // ---- Arredondamento e truncamento ----

  // Rounds through the pattern formatter: 18 significant digits, ties away
  // from zero at the last kept digit, no noise removal (FRound(2, 2.675) = 2.67).
  // EConvertError when the text does not parse back.
  static double FRound(int VFCasasDecimais, double VFNumero);
  // Cuts the scaled value to 15 significant digits first, then rounds ties
  // away from zero (FRoundCientifico(2, 2.675) = 2.68). EConvertError as above.
  static double FRoundCientifico(int Decimals, double Value);
  // ABNT NBR 5891: exact half goes to the even digit; a remainder beyond the
  // half larger than Delta rounds up. The sign of pDigits is ignored.
  static double FRoundABNT(double pValue, TRoundToRange pDigits, double Delta);
  // Rounds to 10^ADigit in extended precision, ties away from zero.
  static long double SimpleRoundToEX(long double AValue, TRoundToRange ADigit);
  // Truncates the 15-digit decimal text; 0 when it does not parse back.
  static double fTrunc(int VFCasasDecimais, double VFNumero);
  // 0 when the divisor is 0 or the division overflows; never raises.
  static double DivisaoSegura(double pDividendo, double pDivisor);
  static double RetornaDescontoPercEmValor(double vfValorBruto, double vfDescontoPerc);
  // Tolerance pDifPermitida (0 means 0.001).
  static bool ComparaValor(double pValor1, double pValor2, double pDifPermitida,
                           TTipoComparacao pTipoComparacao);

  // ---- Texto: preenchimento e repeticao ----

  static std::string PadL(const std::string& VFString, int VFTamanho);
  static std::string PadR(const std::string& VFString, int VFTamanho);
  static std::string PadC(const std::string& VFString, int VFTamanho);
  static std::string StrZero(const std::string& VFString, int VFTamanho);
  static std::string RetornaEspaco(int pTamanho);
  static std::string Replicar(const std::string& pChr, int pQtde);

  // ---- Texto: digitos e numeros ----

  static std::string SoNumero(const std::string& pValor);
  static bool IsNumero2(const std::string& pTexto);
  // True when StrToInt accepts the text; errors other than EConvertError propagate.
  static bool IsNumero(const std::string& pValor);

  // ---- Texto: busca e troca ----

  // Replaces every occurrence left to right; inserted text is never scanned
  // again, so a new value containing the old one ends normally. With
  // pManterPosicaoCampo the last occurrence keeps the text's width.
  static std::string Troca(const std::string& pString, const std::string& pAnterior,
                           const std::string& pNovo, bool pManterPosicaoCampo);
  static bool Acha(const std::string& pParte, const std::string& pString);
  static bool LocalizaStringEmOutraString(const std::string& VFParte, const std::string& VFString);

  // ---- Texto: espacos e linhas ----

  static std::string RemoveExcessoEspacos(const std::string& pTexto);
  static std::string RetornaTextoFormatado(const std::string& pTexto, int pQtdCaracterLinha,
                                           const std::string& pMargem,
                                           const std::string& pTrocaEnter);

  // ---- Texto: limpeza de caracteres ----

  static std::string TrocaAcento(const std::string& pTexto);
  static std::string removeCaracterEspecial(const std::string& pTexto, bool pCaracterExtra);
  static std::string TrocaCharEspecial(const std::string& pTexto);
  static bool possuiCaraterEspecial(const std::string& pTexto);
  // Shows a warning through TMessageUtil and returns true when the text holds
  // a tab, vertical tab, quote, apostrophe, "<", ">" or "|". UI thread.
  static bool VerificaCaracteresInvalidos(const std::string& pTexto);
  static bool ValidaLetrasNumeros(const std::string& pTexto, bool pIgnoraEspaco);

  // ---- Texto: telefones ----

  static std::string SoNumeroTelefone(const std::string& pNumero);
  static std::string AplicaMascaraTelefone(const std::string& pNumero);

  // ---- Datas e horas ----

  // Completes a masked date ("_" read as blank); Exception "Período inválido.\r..."
  // for a three-digit year left over; no final date check.
  static std::string MontaAno(const std::string& pData, int pAnoBase);
  static std::string MontaHora(const std::string& pHora);
  static bool validaHora(const std::string& pHora, std::string& pMensagemRetorno);
  // The edits are borrowed for the call; messages go through the process
  // presenter (UI thread). Errors other than conversion failures propagate.
  static bool ValidaData(TEditControl& pData, const std::string& pLabelData, bool pPermiteVazio,
                         int pAnoBase);
  static bool ValidaDataIniFim(TEditControl& pDataIni, TEditControl& pDataFim,
                               const std::string& pLabelIni, const std::string& pLabelFim,
                               const std::string& pDataAtiva, bool pIgual, int pAnoBase,
                               bool pValidaDataIni);
  static std::string DataExtensa(TDateTime pData);
  static std::string NomeMes(int pMes);
  // First day on or after pData that is neither a weekend nor in FERIADOS.
  // Database errors propagate.
  static TDateTime RetornaDataUtil(TDateTime pData, TConnection& pConexao);
  // The server's date as "dd/mm/yyyy" ("" when no row); Exception
  // "Não foi possível buscar a data do servidor de Dados.\r..." on failure.
  static std::string DataCorrenteSrvDados(TConnection& pConexao);

  // ---- Propriedades publicadas ----
  // Forwarders to the reflection module (platform/Reflection.h), which holds
  // the behaviour and its contracts.

  static void PreenchePropriedade(TObject* pObjeto, const std::string& pPropertyName,
                                  const Variant& pValue) {
    SetPropertyValue(pObjeto, pPropertyName, pValue);
  }
  static Variant ValorPropriedade(const TObject* pObjeto, const std::string& pPropertyName) {
    return PropertyValue(pObjeto, pPropertyName);
  }
  // Every published property, object-valued ones included; nullptr for none.
  static std::unique_ptr<TStringList> RetornaListaPropriedades(const TObject* pObjeto) {
    return PropertyNames(pObjeto, true);
  }
  static std::unique_ptr<TObject> CopiaObjeto(const TObject* pObj) { return CopyObject(pObj); }
  static bool ComparaObjetos(const TObject* pObj1, const TObject* pObj2) {
    return ObjectsEqual(pObj1, pObj2);
  }

  // ---- CPF/CNPJ ----

  // Same check as TValidacoes::ValidaCPFCNPJ: "J" checks a CNPJ, any other
  // text a CPF. Never raises.
  static bool ValidaCNPJCPF(const std::string& pCNPJCPF, const std::string& pTipoPessoa) noexcept {
    return TValidacoes::ValidaCPFCNPJ(pCNPJCPF, pTipoPessoa);
  }
  // "999.999.999-99" for up to 11 characters, else "99.999.999/9999-99"; checks nothing.
  static std::string FormataCNPJCPF(const std::string& pCNPJCPF) {
    return FormataMascaraCNPJCPF(pCNPJCPF);
  }

  // ---- Outras rotinas ----

  // ==== Processos, servicos e informacoes da maquina ====

  // Same as the routines of Util::Funcoes::TFuncoes of the same name.
  static pid_t CriaProcesso(const std::string& pCommand);
  static bool ProcessoExiste(const std::string& pExeName, int pIDProcesso);
  static TWindowHandle GetHWNDFromPID(pid_t pId);
  static void SetaFocoProcessoExterno(TWindowHandle pHandle);
  static std::string NomeComputador();
  static std::string SerialNumHd();
  // Ends every running process whose executable file name or full path
  // equals pNomeExe, ignoring case (SIGTERM, then SIGKILL after a grace
  // period). Never this process.
  static void FinalizaProcesso(const std::string& pNomeExe);
  // Process of the active window; 0 without a display.
  static pid_t RetornaIdProcesso();
  // Centres a form over the main form's client area, or a control over its
  // owning form; no change when there is nothing to centre over. UI thread.
  static void CentralizaForm(TPlaceable& pForm);
  // There is no Windows here, so no Windows build is "at most" any number:
  // always false.
  static bool VerificaBuildWindows(int pNumeroBuild);

  // VerificaRedeConfigurada; when not connected and pMostraMsg is set,
  // Exception "Não foi encontrada conexão com a internet! ...".
  static bool conectadoInternet(bool pMostraMsg);
  // True when the URL answers 200 or 302; "http://" is put in front of a URL
  // without a scheme.
  static bool ValidaLink(const std::string& pUrl);
  // Opens the URL with the desktop's handler (xdg-open, the URL passed as
  // one argument); false when xdg-open could not start.
  static bool AbrirLink(const std::string& pURL);

  // Writes the resource pIDRecurso of type pTipoRecurso to pCaminho (or the
  // executable's folder when blank) + "/" + pNomeArquivo unless that file
  // exists. EResNotFound-like Exception when there is no such resource,
  // EFCreateError when the file cannot be written.
  static void ExtraiRecurso(const std::string& pIDRecurso, const std::string& pNomeArquivo,
                            TTipoRecurso pTipoRecurso, const std::string& pCaminho);
  // pDiretorio + "/" + name of every file (and sub-folder with pSubDir) in
  // the folder, sorted by name; the caller owns the list.
  static std::unique_ptr<TStringList> ListarArquivos(const std::string& pDiretorio, bool pSubDir);
  static void DeletaTodosArquivosNoDiretorio(const std::string& pPasta);
  static void CriaPastaNoFilePath(const std::string& pNomePasta);
  // Extracts the archive into pPastaDestino (see platform/Zip.h): entries
  // that would land outside it are refused. True when all was extracted.
  static bool ShellUnzip(const std::string& pArquivoZip, const std::string& pPastaDestino,
                         const std::string& pFiltro);
  // Whether the CUPS default printer is usable; when not and
  // pMostraMensagem, a warning through TMessageUtil (UI thread).
  static bool ImpressoraPadraoDisponivel(bool pMostraMensagem, TTipoDiretorio pTipo);

  // ---- Varejo e fiscal ----

  // Same answers as the routines of Util.Funcoes (GS1 check digit and prefixes).
  static bool validaCodigoEAN(const std::string& pCodigo);
  static bool validaPrefixoEANNacional(const std::string& pCodigo);
  static bool ValidaPrefixoGS1(const std::string& pCodigo);
  // Name of the state (abbreviation compared exactly); "" when unknown.
  static std::string RetornaNomeEstado(const std::string& pUF, bool pUpperCase);
  static bool VerificaSerieContingencia(const std::string& pSerie);
  // Between numeric series and the letter form of contingency ("A".."G" = 91..97).
  static std::string RetornaSerieConvertida(const std::string& pSerie, bool pRetornarCodigo,
                                            bool pNormalizada);
  // Whether the CEST code is required for the CSOSN (Simples Nacional) or the CST.
  static bool VerificaUtilizacaoCEST(const std::string& pCSOSN, const std::string& pCST,
                                     bool pSimplesNacional);
  static bool validaEstadoCidadeSUFRAMA(const std::string& pEstado, const std::string& pMunicipio,
                                        bool pSoEstado);
  // False (with a warning through TMessageUtil when pMostraMensagem) for a
  // blank or missing folder. UI thread when it may show the warning.
  static bool ValidaDiretorioXML(const std::string& pDir, TTipoDiretorio pTipoDir,
                                 bool pMostraMensagem);
  static std::string Base26(long long pNumero);
  // Exception "Limite excedido." when pNumero >= 36^pQuantidadeCasas.
  static std::string Base36(long long pNumero, int pQuantidadeCasas);

  // ---- CST/CFOP e NF-e (banco de dados; mensagens na thread da interface) ----

  // Links pCST to each non-blank CFOP at positions 1-4, 7-10, 13-16 and 19-22
  // of pCFOP. False, doing nothing, for a null connection or a blank CST or
  // CFOP; a failing insert shows "Falha ao vincular CST ao CFOP.\rMotivo: ..."
  // and gives false (the pairs inserted before it stay).
  static bool InsereCST_CFOP(TConnection* pConexao, const std::string& pCST,
                             const std::string& pCFOP);
  // The branch's PARANFE row has both PortalFiscal and VersaoProcDistXml.
  // Database errors propagate.
  static bool VerificaInfParaNFe(TConnection& pConexao, const std::string& VfCodEmpresa);

  // The routines below read the session (TSessao::getInstancia): its errors
  // ("Usuário logado não definido.", "Filial Logada não definida.", ...)
  // propagate, as do database errors.

  // Offers (Yes/No) to link pCST to the CFOPs when the session's user is
  // ADMIN or has "include and alter" or "total" on FCST; otherwise only says
  // where to link them. True when they were linked.
  static bool AssociaCSTCFOP(TConnection* pConexao, const std::string& pCST,
                             const std::string& pCFOP, const std::string& pCodProd, int pQtdeCFOP);
  // True when CST_CFOP holds the pair (the session is not read then);
  // otherwise AssociaCSTCFOP. False for a null connection.
  static bool ValidaCSTCFOP(TConnection* pConexao, const std::string& pCST,
                            const std::string& pCFOP, const std::string& pCodProd, int pQtdeCFOP);
  // PARANFE exists with CODEMPRESA and the logged-in branch's row has a
  // TipoAmbiente.
  static bool EmitirNFe(TConnection& pConexao);
  // 0 nothing to do, 1 the user asked to open the contingency transmission,
  // 2 it must be opened; may append the contingency notice to VpForm's
  // caption (borrowed) and show boxes. UI thread.
  static int ValidaContingenciaEpec(TConnection& pConexao, const std::string& VfCodEmpresa,
                                    TCaptioned& VpForm);

  // ---- Conversoes ----

  static Variant IIF(bool pCondicao, const Variant& pResultado1, const Variant& pResultado2) {
    return pCondicao ? pResultado1 : pResultado2;
  }
  static int BooleanToInt(bool pBool) { return pBool ? 1 : 0; }
  static bool IntToBoolean(int pInt) { return pInt > 0; }
  // "[fsBold,fsItalic]" -> {fsBold, fsItalic}; unknown names are ignored.
  static TFontStyles StringToStyle(const std::string& pString);
  static void ordenaTStrings(TStringList& pLista) { pLista.Sort(); }

  // ---- Verificacoes e codigos ----

  static bool validaEmail(const std::string& pEmail);
  static bool validaEmailHotmail(const std::string& pEmail);
  static bool validaEmailGmail(const std::string& pEmail);
  static bool validaSMTPHotmail(const std::string& pSMTP);
  // The zero-filled code is not a run of the forbidden list and differs from pCodComparado.
  static bool ValidaNumeroNaoPermitido(int pCodGerado, int pCodComparado, int pQtdeCaracter);
  static std::string GeraStringHash(int pTamanho, int pTipo);
  // 3 for ADMIN and MESTRE; otherwise NivelAcess of the user's ACESSOS row
  // for the menu option, 0 without one. Database errors propagate.
  static int RetornaNivelAcesso(TConnection& pConexao, const std::string& pUsuario,
                                const std::string& pOpcaoMenu);

  // ---- Grade com coluna de marcacao (MARCADOR) ----

  // Toggles MARCADOR of the current row of an open, non-empty data set;
  // unmarking clears pCheckBoxTodos (optional), marking ticks it only when
  // every row is marked. The current row is kept; the grid is not repainted
  // meanwhile. UI thread.
  static void DBGridMarcadorGenerico(TDBGridControl& pDBGrid, TCheckBoxControl* pCheckBoxTodos);
  // Sets MARCADOR of every row to the check box's state, then goes to the
  // first row; nothing when the data set is closed, empty or its controls are
  // already disabled. UI thread.
  static void DBGridMarcaTodosGenerico(TDBGridControl& pDBGrid, const TCheckBoxControl& pCheck);
  // Click on a column title: ascending on pComplemento + the column's field
  // unless that is the current order, then descending (index "<FIELD>_INV",
  // created on first use); goes to the first row. Nothing on a closed set.
  static void ordenaColuna(const std::string& pCampoColuna, TDataSet& pDataSet,
                           const std::string& pComplemento);
};

}  // namespace quenarde::UClassFuncoes
