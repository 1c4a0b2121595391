// A row whose own statement ends the pair's work (a fault of the machine it raised, a wait cut by
// the call bound): its tries are counted, the other pairs go on, and past the bound the row runs
// alone and is failed when it fails the same way while the database otherwise works.

#include <algorithm>
#include <exception>
#include <utility>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/AvisosRepetidos.h>
#include <quenarde/engine/PortaoConfirmacao.h>
#include <quenarde/engine/TentativasRegistro.h>
#include <quenarde/engine/ThreadFilaImpl.h>
#include <quenarde/infra/ConfiguracaoQuenarde.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Format.h>
#include <quenarde/queue/RotinasComunsOffline.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde {

namespace {

// No deadlock retry for a failure recorded here.
constexpr int SemNovaExecucao = 1000;

std::string OQueEsperou(const std::string& pTipo) {
  if (pTipo == "espera") return "aguardando trava ou comando lento";
  return "falha do ambiente (" + pTipo + ")";
}

// A wait is blamed on the row only once it has lasted, counting from the first cut one, the
// site's minimum: a sale held open for a few minutes never fails a row.
bool EsperaDuraOBastante(const TTentativasRegistro::TTentativa& pTentativa) {
  if (!pTentativa.PrimeiraEspera) return true;
  const auto vMinimo = std::chrono::minutes(TConfiguracaoQuenarde::get().EsperaMinimaFalhaMin());
  return TTentativasRegistro::TRelogio::now() - *pTentativa.PrimeiraEspera >= vMinimo;
}

}  // namespace

// Returns false when the fault is not one row's: no row's statement was running, or the database
// or the queue folder does not answer (then the pass stops for every pair, as before).
bool TThreadFila::TImpl::FalhaDoRegistro(const TParFila& pPar, const EFalhaDaMaquina& E,
                                         TResultadoPassagem& pResultado) {
  TFilaintegoffline* vRegistro = std::exchange(vEmCurso, nullptr);
  // The database's own files and the queue folder are everyone's: no row is blamed for them.
  if (vRegistro == nullptr || !vPendencias || E.Tipo() == "banco" || E.Tipo() == "pasta") {
    return false;
  }
  try {
    CancelaTransacao();
  } catch (const std::exception&) {
    // A lost or aborted attachment undid it by itself.
  }
  vPendenciasConcluidas.clear();
  if (!AmbienteResponde(vRegistro->Id(), E.Tipo() == "conexao")) return false;

  const int vLimite = TConfiguracaoQuenarde::get().TentativasPorRegistro();
  TTentativasRegistro& vTentativas = TTentativasRegistro::get();
  const int vVezes = vTentativas.Conta(vRegistro->Id(), E.what(), E.Tipo() == "espera");
  if (vSozinho && vVezes >= vLimite &&
      EsperaDuraOBastante(vTentativas.Tentativa(vRegistro->Id()))) {
    if (FalhaPorTentativas(pPar, *vRegistro, vVezes, E.what())) ++pResultado.Falhados;
  } else {
    if (E.Tipo() != "espera") ++pResultado.Retidos;
    TAvisosRepetidos::get().Registra(
        "registro|" + IntToStr(vRegistro->Id()) + "|" + E.Tipo(), TTipoLog::Alerta, FonteThreadFila,
        "Registro de ID " + IntToStr(vRegistro->Id()) + " (Filial/Maquina " + pPar.Filial + ":" +
            pPar.Maquina + ", tabela " + vRegistro->Tabela() + ") parou o par, " +
            OQueEsperou(E.Tipo()) + ": " + E.what() + " Tentativa " + IntToStr(vVezes) + " de " +
            IntToStr(vLimite) +
            "; o par foi desfeito e continua pendente; os outros pares seguem.");
  }
  vPendencias.reset();
  if (vMantida) vMantida->GuardaInicioPendentes(pPar, 0);
  return true;
}

// Whether the database takes a write in a transaction of its own and the queue folder can be read:
// then what failed was the row's statement, not the machine. pReconecta: the attachment was
// lost (a statement that ignored its cancel gets its attachment aborted): a new one is made first.
bool TThreadFila::TImpl::AmbienteResponde(int pId, bool pReconecta) {
  try {
    VerificaPastaFila(PastaFila());
    if (pReconecta) {
      // The same connection object attached anew: whoever refers to it (the driver's kept one)
      // keeps a valid one, attached or not.
      vQryExecute.reset();
      vConexao->Close();
      AbreConexao(*vConexao);
    }
    vConexao->StartTransaction();
    TQuery vQry(*vConexao);
    vQry.SetSQL("UPDATE FILAINTEGOFFLINE SET STATUS = STATUS WHERE ID = :ID AND STATUS = 0");
    vQry.ParamByName("ID").AsInteger(pId);
    vQry.ExecSQL();
    vQry.Close();
    vConexao->Commit();
    return true;
  } catch (const std::exception& E) {
    LogArquivo().Debug(FonteThreadFila,
                       std::string("O banco não respondeu à verificação: ") + E.what());
    try {
      CancelaTransacao();
    } catch (const std::exception&) {
    }
    return false;
  }
}

// The row ran alone past its bound and failed the same way again, while the database works: the
// error is the row's. It is failed (STATUS 3, IntegErro) in a transaction of its own.
bool TThreadFila::TImpl::FalhaPorTentativas(const TParFila& pPar, TFilaintegoffline& pRegistro,
                                            int pVezes, const std::string& pErro) {
  IniciaTransacao();
  TrataFalha(pRegistro, SemNovaExecucao,
             "Registro de ID " + IntToStr(pRegistro.Id()) + " falhou " + IntToStr(pVezes) +
                 " vezes com " + pErro + "; o erro é do registro.",
             "", "");
  if (!AtualizaStatusRegistro(pPar, pRegistro)) {
    CancelaTransacao();
    return false;
  }
  const TPortaoConfirmacao::TEntrada vPortao = TPortaoConfirmacao::get().Entra();
  if (!vPortao) {
    CancelaTransacao();
    return false;
  }
  ConfirmaTransacao();
  TTentativasRegistro::get().Esquece(pRegistro.Id());
  return true;
}

// A row of the batch whose next try is its last runs alone: the rows before it go first in a
// batch of their own (they are applied, not held by it), then it, alone.
void TThreadFila::TImpl::SeparaRegistroNoLimite() {
  vSozinho = false;
  vEmCurso = nullptr;
  if (!vPendencias || !TTentativasRegistro::get().Algum()) return;
  const int vLimite = std::max(1, TConfiguracaoQuenarde::get().TentativasPorRegistro() - 1);
  for (int i = 0; i < vPendencias->Count(); ++i) {
    if (TTentativasRegistro::get().Tentativa(vPendencias->Retorna(i)->Id()).Vezes < vLimite) {
      continue;
    }
    vSozinho = i == 0;
    vPendencias->Truncate(i == 0 ? 1 : i);
    return;
  }
}

}  // namespace quenarde
