#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <quenarde/base/UValidacoes.h>
#include <quenarde/platform/Reflection.h>
#include <quenarde/platform/Services.h>
#include <quenarde/platform/StringList.h>
#include <quenarde/platform/WindowSystem.h>

namespace quenarde::Util::Funcoes {

// Kind of taxpayer of ValidaCNPJCPF: a person (CPF) or a company (CNPJ).
enum TTipoPessoa { tpFisica = 0, tpJuridica = 1 };

enum TCaractere { ccEspeciais, ccSimbolos, ccAlfa, ccNormais, ccSimbolosPerigosos };
using TCaracteres = std::set<TCaractere>;

// Form of the difference report of ComparaObjetos.
enum TModeloLista { mlLog = 0, mlTratar = 1 };

// Property names split by kind; the caller owns both lists.
struct TPropriedades {
  std::unique_ptr<TStringList> Simples;  // properties that are not objects
  std::unique_ptr<TStringList> Classes;  // object-valued properties
};

// ---- Processos ----

// What process creation hands back: here the process (and process-group)
// identifier; there are no handles to release.
struct TProcessInformation {
  pid_t dwProcessId = 0;
};

// One command running through ExecComando / ExecComandoECapturaSaida.
struct TInfoProcesso_ExecComando {
  // Executable path: the program of a simple command line, the shell's for a
  // line that needs the shell.
  std::string ProcessName;
  TProcessInformation ProcessInfo;
};

// Receives the captured output of a command, block by block, as UTF-8 text.
using TCallBackSaida_ExecComando = std::function<void(const std::string& pTexto)>;

// Fields of a 44-character access key of an electronic fiscal document, cut
// at their fixed positions (CPF is the last 11 characters of the issuer field).
struct TChaveAcesso {
  std::string UF, AAMM, CNPJ, CPF, Modelo, Serie, NumeroDFe, FormaEmissao, CodigoNumerico, DV,
      Completa;
  // True when any field but CPF is blank.
  bool Vazia() const;
};

// General routines reached through the process-wide instance
// (TFuncoes::get().Round(x, 2)). Texts are UTF-8 and handled by code point;
// positions are 1-based. Unless a routine says otherwise it keeps no state
// and is safe on any thread.
class TFuncoes {
 public:
  // Created on first use, lives until the end of the process.
  static TFuncoes& get();

  TFuncoes(const TFuncoes&) = delete;
  TFuncoes& operator=(const TFuncoes&) = delete;

  // ---- Arredondamento e truncamento ----

  // Cuts the scaled value to 15 significant digits, then rounds ties away
  // from zero; 0 when the intermediate text does not parse back.
  double Round(double pValor, int pDecimais) const;
  // Truncates the 15-digit decimal text; EConvertError when it does not parse back.
  double Trunc(double pValor, int pDecimais) const;
  // 0 when the divisor is 0 or the division overflows; never raises.
  double DivisaoSegura(double pDividendo, double pDivisor) const;

  // ---- Valor por extenso ----

  // Writes pValor in Portuguese words: a bare number (pMoeda false) or an
  // amount in reais (pTipo 0) or US dollars with cents. EArgumentException
  // outside 0 .. 999 999 999 999.99.
  std::string ValorPorExtenso(long double pValor, bool pMoeda, int pTipo) const;

  // ---- Texto: preenchimento e repeticao ----

  std::string PadL(const std::string& pString, int pTamanho) const;
  std::string PadR(const std::string& pString, int pTamanho) const;
  std::string PadC(const std::string& pString, int pTamanho) const;
  std::string StrZero(const std::string& pValor, int pTamanho) const;
  std::string RetornaEspaco(int pTamanho) const;
  std::string CopyRight(const std::string& pString, int pQuantidade) const;

  // ---- Texto: digitos e numeros ----

  std::string SoNumero(const std::string& pValor) const;
  bool isNumero(const std::string& pValor) const;
  std::string RetiraZeroAEsquerda(const std::string& pNumero) const;
  int CharToInt(char32_t pChar) const;
  char32_t IntToChar(int pValor) const;

  // ---- Texto: busca e troca ----

  std::string Troca(const std::string& pString, const std::string& pAnterior,
                    const std::string& pNovo) const;
  int PosLast(const std::string& SubStr, const std::string& S) const;
  std::string RetornarConteudoEntre(const std::string& Frase, const std::string& Inicio,
                                    const std::string& Fim, bool IncluiInicioFim) const;

  // ---- Texto: espacos e linhas ----

  std::string EliminaEspacoDuplo(const std::string& pTexto) const;
  std::string AdicionaQuebraLinha(const std::string& pTexto, int pTamanhoLinha) const;

  // ---- Texto: limpeza de caracteres ----

  std::string TrocaAcento(const std::string& pTexto) const;
  std::string RetiraCaracteres(const std::string& pTexto, const TCaracteres& pCaracteres) const;
  // May replace pChar by its plain letter (ccAlfa without ccNormais).
  bool IsCaractere(char32_t& pChar, const TCaracteres& pCaracteres) const;
  std::string RemoveCaracteresEspeciais(const std::string& pTexto) const;
  std::string ConverteEspecialXMLToStr(const std::string& pTexto) const;

  // ---- Mascaras ----

  std::string MontaMascara(int pTamanho, int pDecimais) const;

  // ---- Datas e horas ----

  // Completes a typed date from today's date; Exception "Data inválida." or
  // "Período inválido.\r\n..." when the result is not a date.
  std::string CompletaData(const std::string& pData, int pAnoBase) const;
  // Completes a typed time from the current time; Exception "Hora inválida.".
  std::string CompletaHora(const std::string& pHora) const;
  std::string retornaDescricaoDiaSemana(int pDia) const;

  // ---- Propriedades publicadas ----
  // Forwarders to the reflection module (platform/Reflection.h), which holds
  // the behaviour and its contracts.

  void PreenchePropriedade(TObject* pObjeto, const std::string& pPropertyName,
                           const Variant& pValue) const {
    SetPropertyValue(pObjeto, pPropertyName, pValue);
  }
  Variant ValorPropriedade(const TObject* pObjeto, const std::string& pPropertyName) const {
    return PropertyValue(pObjeto, pPropertyName);
  }
  // Published properties except object-valued ones; nullptr for none.
  std::unique_ptr<TStringList> RetornaListaPropriedades(const TObject* pObjeto) const {
    return PropertyNames(pObjeto, false);
  }
  TPropriedades RetornaListaPropriedadesDivididas(const TObject* pObjeto) const {
    TPropriedades vResult;
    SplitPropertyNames(pObjeto, vResult.Simples, vResult.Classes);
    return vResult;
  }
  std::unique_ptr<TObject> CopiaObjeto(const TObject* pObj) const { return CopyObject(pObj); }
  void CopiaObjeto(const TObject* pObj1, TObject* pObj2) const { CopyObjectInto(pObj1, pObj2); }
  // Difference report (see ObjectDifferences); nullptr when nothing differs.
  std::unique_ptr<TStringList> ComparaObjetos(const TObject* pObj1, const TObject* pObj2,
                                              TModeloLista pModeloLista) const {
    return ObjectDifferences(pObj1, pObj2, pModeloLista == mlLog);
  }

  // ---- CPF/CNPJ ----

  // Same check as TValidacoes::ValidaCPFCNPJ: tpJuridica checks a CNPJ,
  // tpFisica a CPF. Never raises.
  bool ValidaCNPJCPF(const std::string& pCNPJCPF, TTipoPessoa pTipoPessoa) const noexcept {
    return TValidacoes::ValidaCPFCNPJ(pCNPJCPF, pTipoPessoa == tpJuridica ? "J" : "F");
  }
  // "999.999.999-99" for up to 11 characters, else "99.999.999/9999-99"; checks nothing.
  std::string FormataCNPJCPF(const std::string& pCNPJCPF) const {
    return FormataMascaraCNPJCPF(pCNPJCPF);
  }

  // ---- Outras rotinas ----

 private:
  TFuncoes() = default;
  std::string Replicar(const std::string& pChr, int pQtde) const;

  // ---- Campos ----

  // ==== Processos, servicos e informacoes da maquina ====
 public:
  // Runs pComando through "/bin/sh -c" in a process group of its own and
  // waits for it; true when it ended with exit code 0. False at once while
  // new commands are blocked. The command line is run as given (it is the
  // caller's command, not data). Blocks the calling thread.
  bool ExecComando(const std::string& pComando);
  // As ExecComando, with standard output and error read through one pipe:
  // each block goes as UTF-8 text to the callback (when given) and is
  // appended to pCaminhoArquivoSaida_ExecComando (when not blank; created or
  // truncated first, EFCreateError when it cannot be).
  bool ExecComandoECapturaSaida(const std::string& pComando,
                                const TCallBackSaida_ExecComando& pCallBackSaida_ExecComando,
                                const std::string& pCaminhoArquivoSaida_ExecComando);
  // Kills (process group) every command started by the two routines above;
  // with pSegundos >= 0 they refuse new commands meanwhile and for pSegundos
  // seconds after. Blocks the caller for that time. Thread-safe.
  void FinalizarProcessos_ExecComando(int pSegundosBloqueioNovosProcessos_ExecComando);
  // Commands running now through this instance (a copy). Thread-safe.
  std::vector<TInfoProcesso_ExecComando> ProcessosEmExecucao() const;

  // Starts the program of the command line (first word, looked up in PATH)
  // with the other words as arguments, without a shell and without waiting;
  // its process identifier, 0 when it could not start.
  pid_t CriaProcesso(const std::string& pCommand) const;
  // A running process with identifier pIDProcesso (>= 0) whose executable
  // file name contains pExeName, ignoring case.
  bool ProcessoExiste(const std::string& pExeName, int pIDProcesso) const;
  // Running processes whose executable file name equals pNome, ignoring case.
  int QuantidaProcessoRodando(const std::string& pNome) const;
  // SIGTERM to the process(es) and every process below them, SIGKILL to
  // what still runs after a grace period. Processes of other users stay.
  void FinalizarProcessoPeloNome(const std::string& pNomeProcesso) const;
  void FinalizarProcessoPeloPID(int pProcessID) const;
  // Path of the process's executable; "" when it cannot be read.
  std::string RetornaNomeProcessoDoPID(uint32_t pProcessID) const;
  std::string RetornaNomeProcessoDoPID(int32_t pProcessID) const;
  std::string RetornaNomeProcessoDoProcessInformation(
      const TProcessInformation& pProcessInformation) const;
  // Windows of the desktop through the installed window system; without a
  // display 0 / nothing.
  TWindowHandle GetHWNDFromPID(pid_t pId) const;
  void SetaFocoProcessoExterno(TWindowHandle pHandle) const;
  void LigaDesligaCapsLock(bool pLigar) const;

  // systemd units "<pNomeServico>.service" over the system bus.
  bool IniciarServico(const std::string& pNomeServico) const;
  bool PararServico(const std::string& pNomeServico) const;
  TStatusServico VerificaServico(const std::string& pNomeServico) const;

  std::string NomeComputador() const;
  // COMPUTERNAME, else HOSTNAME, else the host name.
  std::string RetornaNomeMaquina() const;
  // USERNAME, else USER.
  std::string RetornaNomeUsuarioMaquina() const;
  // Login of the effective user.
  std::string UsuarioLogadoWindows() const;
  // Folder of the running executable with a trailing "/".
  std::string RetornaCaminhoAplicacaoAtual() const;
  // "/usr/bin/": where the system's own programs live.
  std::string PathSystem() const;
  // Exception "Falha ao obter a informação sobre a memória total." / "... usada."
  int64_t RetornaTotalMemoriaRAMEmMegabytes() const;
  int64_t RetornaUsoMemoriaRAMEmMegabytes() const;
  std::string RetornaModeloCPU() const;
  std::string RetornaSistemaOperacionalMaquina() const;
  // Busy share of the processors over half a second; Exception "Erro: ..."
  int RetornaPorcetagemUsoCPU() const;
  std::string RetornaIPLocalMaquina() const;
  // Serial of the root file system's disk, else the root file system's
  // identifier as eight upper-case hexadecimal digits; "" when both fail.
  std::string SerialNumHd() const;

  // A network interface other than loopback is up with an address.
  bool VerificaRedeConfigurada() const;
  // GET of the site in caminho.ini [QUENARDE] SiteTesteInternet (default
  // cSiteTesteInternet), 3000 ms time-outs; true when it completes.
  bool VerificaConexaoInternet() const;
  // True when the URL answers 200 or 300 (redirections not followed).
  bool VerificaConectividade(const std::string& pUrl) const;

  // True when the folder does not exist or is empty.
  bool ValidaDiretorioVazio(const std::string& pCaminhoDir) const;

  static constexpr const char* cSiteTesteInternet = "https://www.google.com/";

 private:
  // Adds the started command to the list; false (and the command killed)
  // when new commands became blocked meanwhile.
  // pPrograma: the program a simple command runs ("": read the process's own).
  bool RegistraProcesso(pid_t pPid, const std::string& pPrograma);
  void RemoveProcesso(pid_t pPid);

  mutable std::mutex vMutexProcessos_ExecComando;
  std::vector<TInfoProcesso_ExecComando> vInfoProcessos_ExecComando;
  std::atomic<bool> vBloqueiaNovosProcessos_ExecComando{false};

 public:
  // ---- Varejo e fiscal ----

  // GS1 check digit of a GTIN-8/12/13/14 (digits only, the last one checked).
  bool ValidaCodigoEAN(const std::string& pCodigo) const;
  bool ValidaPrefixoEANNacional(const std::string& pCodigo) const;
  // The GS1 prefix of the code is allocated; false for malformed codes.
  bool ValidaPrefixoGS1(const std::string& pCodigo) const;
  // Fills pChaveAcesso and returns true, or raises Exception with the first
  // rule broken (length, state, emission month, issuer, check digit). The
  // issuer's CNPJ may be alphanumeric.
  bool ValidaChaveAcesso(const std::string& pChave, TChaveAcesso& pChaveAcesso) const;
  // Modulo-11 digit, weights 2..9 from the right; an upper-case letter
  // counts as its code minus 48. EConvertError for any other character.
  std::string Mod11(const std::string& pCodigo) const;
  // IBGE code of pSigla, or (pSigla blank) the abbreviation of pCodigo; "" when unknown.
  std::string RetornaSiglaOuCodigoUF(const std::string& pSigla, const std::string& pCodigo) const;
  std::string Base26(long long pId) const;
  // Exception "Limite excedido." when pNumero >= 36^pQuantidadeCasas.
  std::string Base36(long long pNumero, int pQuantidadeCasas) const;

  // ---- Conversoes ----

  // "1.2.3.45" -> 12345; letters A..G stand for 1..6 and 0; 0 when nothing converts.
  int VersaoEmNumero(const std::string& pVersao) const;
  Variant IIF(bool pCondicao, const Variant& pResultado1, const Variant& pResultado2) const {
    return pCondicao ? pResultado1 : pResultado2;
  }
  // The text in the ANSI code page; c_str() is the null-terminated form.
  std::string StrToAnsiChar(const std::string& pTexto) const;
  std::string AsciiToHex(const std::string& pBinaryString) const;

  // ---- Arquivos e caminhos ----

  // 0 when the file does not exist; Exception "Falha ao capturar tamanho do arquivo: ..."
  long long TamanhoArquivo(const std::string& pNomeArquivo) const;
  std::string TamanhoArquivoFromBytesToString(long long pTamanhoEmBytes,
                                              bool pValorArredondado) const;
  std::string TamanhoArquivoFromKilobytesToString(double pTamanhoEmKilobytes,
                                                  bool pValorArredondado) const;
  std::string TamanhoArquivoFromMegabytesToString(double pTamanhoEmMegabytes,
                                                  bool pValorArredondado) const;
  // The last pNumLinhas lines (all for -1), each trimmed and followed by " | ".
  std::string RetornaUltimasLinhasArquivo(const std::string& pCaminhoArquivo, int pNumLinhas) const;
  // Cuts the folder part and joins it to the file name with "../".
  std::string ReduzTamanhoPatchFile(const std::string& pCaminho, int pTamanho) const;
  std::string ExtractFileNameFromURL(const std::string& FileName) const;

  // ---- Codigos ----

  // The numbers 1..10 shuffled and concatenated (11 characters).
  std::string geraCodigoAleatorio() const;
  // pTamanho characters drawn from the alphabet of pTipo (0..6; another adds nothing).
  std::string GeraStringHash(int pTamanho, int pTipo) const;
  // Byte-wise XOR with the key, a byte equal to its key byte left as it is;
  // applying it twice restores the bytes.
  std::string StrCrypt(const std::string& AString, const std::string& StrChave) const;
  // pTamanho characters stored as three-digit codes in reverse order.
  std::string Descripta(const std::string& pString, int pTamanho) const;
};

}  // namespace quenarde::Util::Funcoes
