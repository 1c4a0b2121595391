// Synchronisation rows for the other branch/machine pairs, and the purge of
// rows the other parties have marked as synchronised.

#include <cstdio>
#include <exception>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/AvisosRepetidos.h>
#include <quenarde/engine/FalhaDaMaquina.h>
#include <quenarde/engine/TabelasSincronizacao.h>
#include <quenarde/engine/ThreadFilaImpl.h>
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

// One other pair as SeparaPar splits it: the text before the first bar and the text after.
struct TOutroPar {
  std::string Filial;
  std::string Maquina;
};

// One condition for every pair: the tables are the store's, not a pair's.
constexpr const char* ChaveTabelasSincronizacao = "sincronizacao|tabelas";

// "<branch>|<machine>", split at its bar so that branch codes of any length work.
TOutroPar SeparaPar(const std::string& pEntrada) {
  const std::size_t vBarra = pEntrada.find('|');
  // Text with no bar is all branch, with an empty machine: "05" gives {"05", ""}, and "05|2|x"
  // gives {"05", "2|x"}.
  if (vBarra == std::string::npos) return {pEntrada, ""};
  return {pEntrada.substr(0, vBarra), pEntrada.substr(vBarra + 1)};
}

}  // namespace

// Lists every other pair, writes the sync rows through GravaIntegMaquina and returns true; a
// stop's cancellation and a machine fault leave as their own exceptions, while any other failure
// is logged, turned into vProblemaSincronizacao and returns false.
bool TThreadFila::TImpl::GravaSincronizacao(const std::string& pFilial,
                                            const std::string& pMaquina) {
  try {
    std::vector<std::string> vOutrosPares;
    TQuery vQry(*vConexao);
    // A row is another pair when either part differs: with branch 01 and machine 2, rows 01|3 and
    // 02|2 both count, and only 01|2 is left out.
    vQry.SetSQL(
        " Select Maquina,MaquinaECF        From IGFMaquina                 Where Maquina <> "
        ":PMaquina         OR MaquinaECF <> :PMaqECF    Order By Maquina              ");
    vQry.ParamByName("PMaquina").AsString(pFilial);
    vQry.ParamByName("PMaqECF").AsString(pMaquina);
    vQry.Open();
    while (!vQry.Eof()) {
      // Each part is trimmed before joining, so "01 " and " 3" give "01|3".
      vOutrosPares.push_back(Trim(Trim(vQry.FieldByName("Maquina").AsString()) + "|" +
                                  Trim(vQry.FieldByName("MaquinaECF").AsString())));
      vQry.Next();
    }
    vQry.Close();
    GravaIntegMaquina(pFilial, vOutrosPares, pMaquina);
    // Clears the condition shared by all pairs; the recovery is logged only when Encerra returns
    // true.
    if (TAvisosRepetidos::get().Encerra(ChaveTabelasSincronizacao)) {
      LogArquivo().Info(FonteThreadFila,
                        "A sincronização com as outras filiais voltou a ser gravada: os lotes são "
                        "aplicados de novo.");
    }
    return true;
  } catch (const std::exception& E) {
    if (CanceladoPelaParada(E)) throw EParadaDoPrograma(E.what());
    if (const std::string vTipo = TipoDeFalhaDaMaquina(E); !vTipo.empty()) {
      throw EFalhaDaMaquina(vTipo, E.what());
    }
    // The failure is recorded under this pair's own key and, with the table diagnosis, under the
    // shared key.
    TAvisosRepetidos::get().Registra(
        pFilial + "|" + pMaquina + "|sincronizacao", TTipoLog::Erro, FonteThreadFila,
        std::string("Falha na atualização do registro na fila: ") + E.what());
    // It fails again in every pass until someone fixes the tables: say which and what to do.
    vProblemaSincronizacao = AvisoSincronizacao(*vConexao, E);
    TAvisosRepetidos::get().Registra(ChaveTabelasSincronizacao, TTipoLog::Erro, FonteThreadFila,
                                     vProblemaSincronizacao);
    return false;
  }
}

// For each Ordem in MvIntegTemp, sets IncIntegMaquina to 'N' on MvIntegGeral's rows of that Ordem
// and inserts IntegMaquina rows: one per other pair with Atualizou 'N', or, when there are none,
// one for this pair with 'S'.
void TThreadFila::TImpl::GravaIntegMaquina(const std::string& pFilial,
                                           const std::vector<std::string>& pOutrosPares,
                                           const std::string& pMaquina) {
  try {
    // Date and time are taken once, so every row written in this call carries the same ones.
    const std::string vData = FormatDateTime("dd.mm.yyyy", Date());
    const std::string vHora = FormatDateTime("hh:mm", Now());
    TQuery vLeitura(*vConexao);
    TQuery vEscrita(*vConexao);
    vLeitura.SetSQL("Select Ordem From MvIntegTemp");
    vLeitura.Open();
    while (!vLeitura.Eof()) {
      const int vOrdem = vLeitura.FieldByName("Ordem").AsInteger();
      vEscrita.SetSQL("Update MvIntegGeral Set IncIntegMaquina = 'N' Where Ordem = " +
                      IntToStr(vOrdem));
      vEscrita.ExecSQL();
      // The insert text replaces the update's on the same query for each Ordem, and vInsere binds
      // all six parameters for every row.
      vEscrita.SetSQL(
          "Insert Into IntegMaquina (Ordem,Maquina,Atualizou,DataAtual,HoraAtual,MaquinaECF ) "
          "Values ( :POrdem, :PMaquina, :PAtualizou, :PDataAtual, :PHoraAtual ,:PMaqECF)    ");
      auto vInsere = [&](const std::string& pParFilial, const std::string& pAtualizou,
                         const std::string& pParMaquina) {
        vEscrita.ParamByName("POrdem").AsInteger(vOrdem);
        vEscrita.ParamByName("PMaquina").AsString(pParFilial);
        vEscrita.ParamByName("PAtualizou").AsString(pAtualizou);
        vEscrita.ParamByName("PDataAtual").AsString(vData);
        vEscrita.ParamByName("PHoraAtual").AsString(vHora);
        vEscrita.ParamByName("PMaqECF").AsString(pParMaquina);
        vEscrita.ExecSQL();
      };
      if (pOutrosPares.empty()) {
        vInsere(pFilial, "S", pMaquina);
        LogArquivo().Info(FonteThreadFila, "Inclusão na IntegMaquina: Filial:" + pFilial + ", ID:" +
                                               IntToStr(vOrdem) + ", Filial Sinc:" + pFilial + " ");
      } else {
        // Example: Ordem 7 with pairs 02|1 and 03|4 inserts (7, 02, N, 1) and (7, 03, N, 4) as
        // Ordem, Maquina, Atualizou, MaquinaECF.
        for (const std::string& vEntrada : pOutrosPares) {
          const TOutroPar vPar = SeparaPar(vEntrada);
          vInsere(vPar.Filial, "N", vPar.Maquina);
          LogArquivo().Info(FonteThreadFila, "Inclusão na IntegMaquina: Filial:" + pFilial +
                                                 ", ID:" + IntToStr(vOrdem) +
                                                 " , Filial Sinc:" + vEntrada + " ");
        }
      }
      vLeitura.Next();
    }
    vLeitura.Close();
  } catch (const std::exception& E) {
    int vOmitidos = 0;
    // Logging is per pair and governed by Deve; the rethrow happens on every failure and reaches
    // GravaSincronizacao's handler when called from there.
    if (TAvisosRepetidos::get().Deve(pFilial + "|" + pMaquina + "|integmaquina", vOmitidos)) {
      LogArquivo().ErroExcecao(FonteThreadFila, E);
    }
    // The cause's class and codes go along: a fault of the machine is told from the data's.
    RaiseWithMessage(
        E, std::string("Falha ao gravar arquivo de sincronização com outras filiais. Motivo: ") +
               E.what());
  }
}

// Deletes every queue row with status 2 and an execution date; a failure is logged and swallowed,
// so the caller carries on.
void TThreadFila::TImpl::ExcluiRegistrosSincronizados() {
  LogArquivo().Info(FonteThreadFila, "Excluindo antigos registros já sincronizados.");
  try {
    TQuery vQry(*vConexao);
    vQry.SetSQL(
        " DELETE FROM FILAINTEGOFFLINE WHERE                    FILAINTEGOFFLINE.DATA_EXECUCAO "
        "IS NOT NULL        AND FILAINTEGOFFLINE.STATUS = 2                 ");
    vQry.ExecSQL();
  } catch (const std::exception& E) {
    LogArquivo().Info(FonteThreadFila, "Erro ao remover registros antigos da fila");
    LogArquivo().ErroExcecao(FonteThreadFila, E);
  }
}

}  // namespace quenarde
