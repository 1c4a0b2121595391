#pragma once

// Private to the engine: the worker's state and steps, shared by the engine's .cpp files.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <quenarde/engine/ConexaoFila.h>
#include <quenarde/engine/FalhaDaMaquina.h>
#include <quenarde/engine/ThreadFila.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde {

class TCampo;
class TColCampo;
class TLeituraAntecipada;

class TThreadFila::TImpl {
 public:
  // Opens the worker's connection; raises what AbreConexao raises.
  explicit TImpl(std::unique_ptr<TColFilaintegoffline> pPendencias);
  // Works on a kept attachment (opened now when needed).
  TImpl(TConexaoFila& pConexao, int pLimitePorPar);
  ~TImpl();

  void Execute(TResultadoPassagem& pResultado);

 private:
  // The pass.
  std::vector<TParFila> RetornaPares();
  void IntegraPar(const TParFila& pPar, TResultadoPassagem& pResultado);
  void IntegraLote(const TParFila& pPar, TResultadoPassagem& pLote);
  void IntegraLoteDeUmaVez(TResultadoPassagem& pLote);
  void AntecipaProximoLote(const TParFila& pPar);
  void RefazRegistroARegistro(const TParFila& pPar, TResultadoPassagem& pLote);
  void IntegraPendencia(const TParFila& pPar, TFilaintegoffline& pRegistro,
                        const std::vector<int>& pLoteIds, TResultadoPassagem& pLote);
  static void VoltaAPendente(TFilaintegoffline& pRegistro);
  void DeixaComoOutroDeixou(const TParFila& pPar, TFilaintegoffline& pRegistro,
                            TResultadoPassagem& pLote);
  void FalhaPorMexerNaFila(TFilaintegoffline& pRegistro);
  void DesfazLote(const TParFila& pPar, const std::string& pMotivo);
  int RetornaPendencias(const std::string& pFilial, const std::string& pMaquina);
  bool AtualizaStatusRegistro(const TParFila& pPar, TFilaintegoffline& pRegistro);
  bool IniciaTransacao();
  bool ConfirmaTransacao();
  bool CancelaTransacao();
  void CancelaAposFalhaCritica();
  void ParaPorFalhaDaMaquina(const std::string& pTipo, const std::string& pMensagem,
                             TResultadoPassagem& pResultado);
  static void FalhasDaMaquinaTerminaram();
  std::string DiretorioPrograma() const;
  void ExcluiArquivosConcluidos();
  void DesisteDoPar();
  void LiberaRecursos();

  // A row that ends passes by itself (FalhaDoRegistro.cpp).
  bool FalhaDoRegistro(const TParFila& pPar, const EFalhaDaMaquina& E,
                       TResultadoPassagem& pResultado);
  bool AmbienteResponde(int pId, bool pReconecta);
  bool FalhaPorTentativas(const TParFila& pPar, TFilaintegoffline& pRegistro, int pVezes,
                          const std::string& pErro);
  void SeparaRegistroNoLimite();

  // One row.
  void IntegraRegistro(TFilaintegoffline& pRegistro, int pTentativa);
  std::unique_ptr<TColCampo> CarregaCampos(int pId);
  const std::string& PastaFila();
  std::string CaminhoPastaFila() const;  // the queue folder's path, nothing created
  std::string LeComandoSQL(TColCampo& pCampos, int& pTamanhoColuna);
  void PreparaComando(const std::string& pSQL);
  void VinculaParametros(const TFilaintegoffline& pRegistro, TColCampo& pCampos,
                         int& pTamanhoColuna, std::string& pNomes, std::string& pValores);
  void MarcaIntegrado(TFilaintegoffline& pRegistro);
  void CarregaScriptDoRegistro(TFilaintegoffline& pRegistro);
  int InicioAposLote() const;
  // Returns true when the row is to be executed again (deadlock under the limit). pCodigos: the
  // database's error codes of the failure (EFirebirdError::GdsCodes), none for our own.
  bool TrataFalha(TFilaintegoffline& pRegistro, int pTentativa, const std::string& pMensagem,
                  const std::string& pNomes, const std::string& pValores,
                  const std::vector<intptr_t>& pCodigos = {});
  // No row for the known complaints, told by their phrases or by pCodigos.
  void GravaIntegErro(const std::string& pCodEmpresa, const std::string& pMensagem,
                      const std::string& pMaquina, const std::vector<intptr_t>& pCodigos = {});

  // CODSANGRIA fitting.
  std::string AjustaComandoCodSangria(const std::string& pSQL, int& pTamanhoColuna);
  void AjustaParametroCodSangria(const std::string& pTabela, TCampo& pCampo, int& pTamanhoColuna);
  int TamanhoColuna(const std::string& pTabela, const std::string& pColuna, int pAtual);

  // Synchronisation and purge.
  // False when the synchronisation rows could not all be written (logged).
  bool GravaSincronizacao(const std::string& pFilial, const std::string& pMaquina);
  void GravaIntegMaquina(const std::string& pFilial, const std::vector<std::string>& pOutrosPares,
                         const std::string& pMaquina);
  void ExcluiRegistrosSincronizados();
  bool DeveExpurgar(bool pLoteCheio) const;

  std::unique_ptr<TConnection> vConexaoPropria;  // an attachment for this pass only, or
  TConexaoFila* vMantida = nullptr;              // the one kept by the driver
  TConnection* vConexao = nullptr;               // the one in use
  std::unique_ptr<TColFilaintegoffline> vPendencias;
  std::vector<TFilaintegoffline*> vPendenciasConcluidas;  // rows owned by vPendencias
  std::unique_ptr<TQuery> vQryExecute;
  std::unique_ptr<TLeituraAntecipada> vLeituraAntecipada;  // the current batch's scripts
  std::string vPastaFila;  // the queue folder, looked at once per pass
  // Statement texts of this pass already checked (VerificaComandoDoScript): a text's kind does
  // not change from one row to the next.
  std::unordered_set<std::string> vComandosAceitos;
  std::string vProblemaSincronizacao;  // the last synchronisation failure (AvisoSincronizacao)
  bool vLoteCompleto = false;  // every row of the pair's batch got its status written or was taken
  TFilaintegoffline* vEmCurso = nullptr;  // the row whose statement runs, until it ends by itself
  bool vSozinho = false;                  // the batch is one row past its bound of tries
  int vLimitePorPar;
};

// The entries of a script file (ScriptFila.h) under the size limit of the site's settings.
std::unique_ptr<TColCampo> LeCamposScript(const std::string& pPasta, int pId);

// Source column of the worker's log lines.
inline constexpr const char* FonteThreadFila = "TThreadFila";

}  // namespace quenarde
