// Execution of one queue row: its script file, the statement, the typed
// parameters, and the failure path (deadlock retry, failure marking).

#include <exception>

#include <quenarde/db/Connection.h>
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/FalhaDaMaquina.h>
#include <quenarde/engine/LeituraAntecipada.h>
#include <quenarde/engine/ScriptFila.h>
#include <quenarde/engine/TentativasRegistro.h>
#include <quenarde/engine/ThreadFilaImpl.h>
#include <quenarde/infra/ConfiguracaoQuenarde.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Text.h>
#include <quenarde/queue/UFilaintegoffline.h>
#include <quenarde/queue/UFilaintegofflineDAO.h>

namespace quenarde {

namespace {

constexpr int MaximoExecucoes = 5;

bool TabelaDeSangria(const std::string& pTabela) {
  const std::string vTabela = Trim(pTabela);
  return vTabela == "SANGRIA" || vTabela == "ESPELHOSANGRIA";
}

}  // namespace

void TThreadFila::TImpl::IntegraRegistro(TFilaintegoffline& pRegistro, int pTentativa) {
  std::string vNomes;
  std::string vValores;
  std::string vMensagem;
  std::string vFalhaDaMaquina;
  bool vParada = false;
  std::vector<intptr_t> vCodigos;
  vEmCurso = &pRegistro;
  try {
    LogArquivo().Info(FonteThreadFila, "Integrando Registro de ID " + IntToStr(pRegistro.Id()) +
                                           ", ID de Origem: " + IntToStr(pRegistro.Id_origem()) +
                                           ", Filial: " + pRegistro.Codempresa() + ", Máquina: " +
                                           pRegistro.Maquina() + ", Tabela: " + pRegistro.Tabela());
    if (!vQryExecute) vQryExecute = std::make_unique<TQuery>(*vConexao);
    std::unique_ptr<TColCampo> vCampos = CarregaCampos(pRegistro.Id());
    int vTamanhoColuna = 0;
    PreparaComando(LeComandoSQL(*vCampos, vTamanhoColuna));
    VinculaParametros(pRegistro, *vCampos, vTamanhoColuna, vNomes, vValores);
    if (!vComandosAceitos.contains(vQryExecute->SQL())) {
      VerificaComandoDoScript(*vQryExecute);
      vComandosAceitos.insert(vQryExecute->SQL());
    }
    vQryExecute->ExecSQL();
    MarcaIntegrado(pRegistro);
  } catch (const std::exception& E) {
    vMensagem = E.what();
    vFalhaDaMaquina = TipoDeFalhaDaMaquina(E);
    vParada = CanceladoPelaParada(E);
    if (const auto* vBanco = dynamic_cast<const EFirebirdError*>(&E)) vCodigos = vBanco->GdsCodes();
  }
  try {
    if (vQryExecute) vQryExecute->Close();
  } catch (const std::exception&) {
    if (vFalhaDaMaquina.empty() && !vParada) throw;  // the connection went with the fault
  }
  // A stop cut the call: the row is not its cause, and stays pending.
  if (vParada) throw EParadaDoPrograma(vMensagem);
  // A fault of the machine: the pair stops with the row still pending (FalhaDoRegistro decides
  // whether the row or the machine is to blame; vEmCurso names the row).
  if (!vFalhaDaMaquina.empty()) throw EFalhaDaMaquina(vFalhaDaMaquina, vMensagem);
  vEmCurso = nullptr;
  if (vMensagem.empty()) return;
  // The retry runs after this execution released its working state.
  if (TrataFalha(pRegistro, pTentativa, vMensagem, vNomes, vValores, vCodigos)) {
    IntegraRegistro(pRegistro, pTentativa + 1);
  }
}

// The row's entries: the ones read ahead when the batch's reader has them, otherwise read now.
std::unique_ptr<TColCampo> TThreadFila::TImpl::CarregaCampos(int pId) {
  if (vLeituraAntecipada) {
    if (std::unique_ptr<TColCampo> vCampos = vLeituraAntecipada->Campos(pId)) return vCampos;
  }
  return LeCamposScript(PastaFila(), pId);
}

// The size limit is the site's setting; the read-ahead thread reads through here too.
std::unique_ptr<TColCampo> LeCamposScript(const std::string& pPasta, int pId) {
  return LeCamposScript(pPasta, pId, TConfiguracaoQuenarde::get().LimiteScriptBytes());
}

// The queue folder. Never created: the installation made it, and a missing one may be a share
// not mounted (VerificaPastaFila stops the pass instead).
const std::string& TThreadFila::TImpl::PastaFila() {
  if (vPastaFila.empty()) vPastaFila = CaminhoPastaFila();
  return vPastaFila;
}

std::string TThreadFila::TImpl::CaminhoPastaFila() const {
  return vPastaFila.empty() ? DiretorioPrograma() + "FILA/" : vPastaFila;
}

// The first "SQLMORVANEOFFLINE" entry holds the statement; a deletion of cash
// withdrawals gets its code fitted first.
std::string TThreadFila::TImpl::LeComandoSQL(TColCampo& pCampos, int& pTamanhoColuna) {
  std::string vSQL;
  for (int i = 0; i < pCampos.Count(); ++i) {
    const TCampo* vCampo = pCampos.Retorna(i);
    if (vCampo != nullptr && vCampo->nome() == NomeCampoSQL) {
      vSQL = AjustaComandoCodSangria(vCampo->valor(), pTamanhoColuna);
      break;
    }
  }
  if (vSQL.empty()) throw Exception("Script em branco.");
  return vSQL;
}

// Same text as the previous row: keep the prepared statement. Its parameters are
// cleared all the same, so that one the new row does not bind is NULL, not the
// previous row's value.
void TThreadFila::TImpl::PreparaComando(const std::string& pSQL) {
  if (vQryExecute->SQL() == pSQL) {
    LogArquivo().Info(FonteThreadFila, "Reaproveitando SQL... ");
    vQryExecute->ClearParams();
    return;
  }
  vQryExecute = std::make_unique<TQuery>(*vConexao);
  vQryExecute->SetSQL(pSQL);
}

void TThreadFila::TImpl::VinculaParametros(const TFilaintegoffline& pRegistro, TColCampo& pCampos,
                                           int& pTamanhoColuna, std::string& pNomes,
                                           std::string& pValores) {
  for (int i = 0; i < pCampos.Count(); ++i) {
    TCampo* vCampo = pCampos.Retorna(i);
    if (vCampo == nullptr || vCampo->nome() == NomeCampoSQL) continue;
    if (TabelaDeSangria(pRegistro.Tabela()) && Trim(vCampo->nome()) == "CODSANGRIA") {
      AjustaParametroCodSangria(pRegistro.Tabela(), *vCampo, pTamanhoColuna);
    }
    VinculaCampo(*vQryExecute, *vCampo, pNomes, pValores);
  }
}

void TThreadFila::TImpl::MarcaIntegrado(TFilaintegoffline& pRegistro) {
  pRegistro.SetStatus(1);
  pRegistro.SetData_execucao(Now());
  pRegistro.SetMsg_erro("");
  TTentativasRegistro::get().Esquece(pRegistro.Id());
  vPendenciasConcluidas.push_back(&pRegistro);
  LogArquivo().Info(FonteThreadFila,
                    "Registro de ID " + IntToStr(pRegistro.Id()) + " integrado com sucesso.");
}

// The pass reads its rows without their SCRIPT text; the deadlock line shows it.
void TThreadFila::TImpl::CarregaScriptDoRegistro(TFilaintegoffline& pRegistro) {
  if (!pRegistro.Script().empty()) return;
  try {
    TFilaintegofflineDAO vDAO(*vConexao);
    vDAO.CarregaScript(pRegistro);
  } catch (const std::exception& E) {
    LogArquivo().Debug(FonteThreadFila, std::string("Texto do script: ") + E.what());
  }
}

bool TThreadFila::TImpl::TrataFalha(TFilaintegoffline& pRegistro, int pTentativa,
                                    const std::string& pMensagem, const std::string& pNomes,
                                    const std::string& pValores,
                                    const std::vector<intptr_t>& pCodigos) {
  const bool vDeadlock = UpperCase(pMensagem).find("DEADLOCK") != std::string::npos;
  if (vDeadlock && pTentativa + 1 < MaximoExecucoes) {
    CarregaScriptDoRegistro(pRegistro);
    LogArquivo().Info(FonteThreadFila, "Erro de DeadLock ao executar Script [" +
                                           pRegistro.Script() + "] do id [" +
                                           IntToStr(pRegistro.Id()) + "]. Tentando novamente.");
    return true;
  }
  LogArquivo().Info(FonteThreadFila, "Registro de ID " + IntToStr(pRegistro.Id()) +
                                         " executado com erro. Dados utilizados: \r" + pNomes +
                                         "\r" + pValores);
  pRegistro.SetStatus(3);
  pRegistro.SetMsg_erro(pMensagem);
  if (!vDeadlock) {
    GravaIntegErro(pRegistro.Codempresa(), pMensagem, pRegistro.Maquina(), pCodigos);
  }
  // The failure report never stops the row's bookkeeping.
  try {
    LogArquivo().Erro(FonteThreadFila, "Integração do registro de ID " + IntToStr(pRegistro.Id()) +
                                           " falhou: " + "\r" + "Tabela: " + pRegistro.Tabela() +
                                           "\r" + "Filial Origem: " + pRegistro.Codempresa() +
                                           "\r" + "Maquina ORigem: " + pRegistro.Maquina() + "\r" +
                                           "Motivo: " + pMensagem);
  } catch (const std::exception& E) {
    LogArquivo().Debug(FonteThreadFila, std::string("Falha no envio de e-mail: ") + E.what());
  }
  return false;
}

}  // namespace quenarde
