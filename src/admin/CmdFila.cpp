// fila: the state of the queue table, as the engine would work it, for the operator
// (text) and for monitoring (--json, --alerta-minutos).
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <quenarde/admin/Command.h>
#include <quenarde/admin/IndicesFila.h>
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/queue/RotinasComunsOffline.h>

namespace quenarde::admin {

namespace {

// Exit code when a pending row is older than --alerta-minutos.
constexpr int CodigoAlerta = 3;

struct TArgsFila {
  std::string Pasta;
  bool Json = false;
  std::optional<long long> AlertaMinutos;
};

struct TPar {
  std::string Filial, Maquina;
  long long Pendentes = 0, Falhas = 0;
  std::optional<long long> MaisAntigoSegundos;  // none: no pending row with DATA_INCLUSAO
  bool Listado = true;                          // in IGFMAQUINA
};

struct TFalha {
  int Id = 0;
  std::string Filial, Maquina, Tabela, Mensagem;
  std::optional<TDateTime> Data;
};

struct TEstadoFila {
  long long Totais[4] = {0, 0, 0, 0};
  std::vector<TPar> Pares;
  std::vector<TFalha> Falhas;  // in ID order
  std::optional<TDateTime> UltimaIntegracao;
  std::vector<std::string> IndicesAusentes;  // recommended, without an equivalent
};

bool LeNaoNegativo(const std::string& pTexto, long long& pValor) {
  const char* const vFim = pTexto.data() + pTexto.size();
  const auto [vPos, vErro] = std::from_chars(pTexto.data(), vFim, pValor);
  return vErro == std::errc() && vPos == vFim && pValor >= 0;
}

bool LeArgsFila(const std::vector<std::string>& pArgs, TArgsFila& pLidos) {
  for (std::size_t i = 0; i < pArgs.size(); ++i) {
    const bool vTemValor = i + 1 < pArgs.size();
    if (pArgs[i] == "--json") {
      pLidos.Json = true;
    } else if (pArgs[i] == "--dir" && vTemValor && !pArgs[i + 1].empty()) {
      pLidos.Pasta = pArgs[++i];
    } else if (pArgs[i] == "--alerta-minutos" && vTemValor) {
      long long vMinutos = 0;
      if (!LeNaoNegativo(pArgs[++i], vMinutos)) return false;
      pLidos.AlertaMinutos = vMinutos;
    } else {
      return false;
    }
  }
  return true;
}

std::optional<TDateTime> MomentoOuNada(TField& pCampo) {
  if (pCampo.IsNull()) return std::nullopt;
  return pCampo.AsDateTime();
}

void LeTotais(TConnection& pConexao, TEstadoFila& pEstado) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT STATUS, COUNT(*) AS TOTAL FROM FILAINTEGOFFLINE "
      "WHERE STATUS BETWEEN 0 AND 3 GROUP BY STATUS");
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    pEstado.Totais[vQry.FieldByName("STATUS").AsInteger()] = vQry.FieldByName("TOTAL").AsInt64();
  }
}

// Pairs with pending or failed rows. The age is taken on the database's clock, the one the
// producers stamp DATA_INCLUSAO with; a row stamped in the future counts as new.
// The engine takes a pair's rows only for pairs of IGFMAQUINA (codes trimmed).
void LePares(TConnection& pConexao, TEstadoFila& pEstado) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT F.CODEMPRESA, F.MAQUINA, "
      "       SUM(CASE WHEN F.STATUS = 0 THEN 1 ELSE 0 END) AS PENDENTES, "
      "       SUM(CASE WHEN F.STATUS = 3 THEN 1 ELSE 0 END) AS FALHAS, "
      "       MAXVALUE(0, DATEDIFF(SECOND FROM MIN(CASE WHEN F.STATUS = 0 "
      "         THEN F.DATA_INCLUSAO END) TO CURRENT_TIMESTAMP)) AS IDADE, "
      "       (SELECT COUNT(*) FROM IGFMAQUINA I "
      "         WHERE TRIM(I.MAQUINA) = F.CODEMPRESA AND TRIM(I.MAQUINAECF) = F.MAQUINA) "
      "         AS LISTADO "
      "  FROM FILAINTEGOFFLINE F WHERE F.STATUS IN (0, 3) "
      " GROUP BY F.CODEMPRESA, F.MAQUINA ORDER BY F.CODEMPRESA, F.MAQUINA");
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    TPar vPar;
    vPar.Filial = vQry.FieldByName("CODEMPRESA").AsString();
    vPar.Maquina = vQry.FieldByName("MAQUINA").AsString();
    vPar.Pendentes = vQry.FieldByName("PENDENTES").AsInt64();
    vPar.Falhas = vQry.FieldByName("FALHAS").AsInt64();
    if (!vQry.FieldByName("IDADE").IsNull()) {
      vPar.MaisAntigoSegundos = vQry.FieldByName("IDADE").AsInt64();
    }
    vPar.Listado = vQry.FieldByName("LISTADO").AsInt64() > 0;
    pEstado.Pares.push_back(std::move(vPar));
  }
}

// A failed row keeps the DATA_EXECUCAO it was read with (NULL becomes the zero date), so the
// time of a failure is the IntegErro row the engine wrote with it in the same transaction, when
// there is one (exempt messages and deadlocks write none).
std::optional<TDateTime> LeDataFalha(TConnection& pConexao, const TFalha& pFalha) {
  try {
    TQuery vQry(pConexao);
    vQry.SetSQL(
        "SELECT MAX(DataErro) AS DATAERRO FROM IntegErro "
        "WHERE CodEmpresa = :FILIAL AND MaquinaECF = :MAQUINA AND MsgErro = :MENSAGEM");
    vQry.ParamByName("FILIAL").AsString(pFalha.Filial);
    vQry.ParamByName("MAQUINA").AsString(pFalha.Maquina);
    vQry.ParamByName("MENSAGEM").AsString(pFalha.Mensagem);
    vQry.Open();
    return MomentoOuNada(vQry.FieldByName("DATAERRO"));
  } catch (const std::exception&) {
    return std::nullopt;  // no IntegErro table here, or a message it cannot hold
  }
}

void LeFalhas(TConnection& pConexao, TEstadoFila& pEstado) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT ID, CODEMPRESA, MAQUINA, TABELA, MSG_ERRO FROM FILAINTEGOFFLINE "
      "WHERE STATUS = 3 ORDER BY ID");
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    pEstado.Falhas.push_back(
        {vQry.FieldByName("ID").AsInteger(), vQry.FieldByName("CODEMPRESA").AsString(),
         vQry.FieldByName("MAQUINA").AsString(), vQry.FieldByName("TABELA").AsString(),
         vQry.FieldByName("MSG_ERRO").AsString(), std::nullopt});
  }
  vQry.Close();
  if (!pEstado.Falhas.empty()) {
    pEstado.Falhas.back().Data = LeDataFalha(pConexao, pEstado.Falhas.back());
  }
}

void LeUltimaIntegracao(TConnection& pConexao, TEstadoFila& pEstado) {
  TQuery vQry(pConexao);
  vQry.SetSQL("SELECT MAX(DATA_EXECUCAO) AS ULTIMA FROM FILAINTEGOFFLINE WHERE STATUS IN (1, 2)");
  vQry.Open();
  pEstado.UltimaIntegracao = MomentoOuNada(vQry.FieldByName("ULTIMA"));
}

TEstadoFila LeEstado(TConnection& pConexao) {
  TEstadoFila vEstado;
  LeTotais(pConexao, vEstado);
  LePares(pConexao, vEstado);
  LeFalhas(pConexao, vEstado);
  LeUltimaIntegracao(pConexao, vEstado);
  const std::vector<TIndiceTabela> vIndices = LeIndicesFila(pConexao);
  for (const TIndiceRecomendado& vIndice : IndicesRecomendados()) {
    if (IndiceEquivalente(vIndice, vIndices).empty())
      vEstado.IndicesAusentes.push_back(vIndice.Nome);
  }
  return vEstado;
}

// Local time of the store, as stored (the table keeps no offset).
std::string Iso8601(TDateTime pMomento) {
  int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
  DecodeDateTime(pMomento, a, m, d, h, n, s, z);
  char vTexto[32];
  std::snprintf(vTexto, sizeof vTexto, "%04d-%02d-%02dT%02d:%02d:%02d", a, m, d, h, n, s);
  return vTexto;
}

nlohmann::ordered_json MomentoJson(const std::optional<TDateTime>& pMomento) {
  return pMomento ? nlohmann::ordered_json(Iso8601(*pMomento)) : nlohmann::ordered_json(nullptr);
}

void MostraJson(const TEstadoFila& pEstado) {
  nlohmann::ordered_json vSaida;
  vSaida["pendentes"] = pEstado.Totais[0];
  vSaida["falhas"] = pEstado.Totais[3];
  vSaida["ultima_integracao"] = MomentoJson(pEstado.UltimaIntegracao);
  vSaida["ultima_falha"] = nullptr;
  if (!pEstado.Falhas.empty()) {
    const TFalha& vUltima = pEstado.Falhas.back();
    vSaida["ultima_falha"] = {
        {"id", vUltima.Id}, {"data", MomentoJson(vUltima.Data)}, {"mensagem", vUltima.Mensagem}};
  }
  vSaida["pares"] = nlohmann::ordered_json::array();
  for (const TPar& vPar : pEstado.Pares) {
    vSaida["pares"].push_back(
        {{"filial", vPar.Filial},
         {"maquina", vPar.Maquina},
         {"pendentes", vPar.Pendentes},
         {"falhas", vPar.Falhas},
         {"pendente_mais_antigo_segundos", vPar.MaisAntigoSegundos
                                               ? nlohmann::ordered_json(*vPar.MaisAntigoSegundos)
                                               : nlohmann::ordered_json(nullptr)}});
  }
  vSaida["indices_ausentes"] = pEstado.IndicesAusentes;
  std::cout << vSaida.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
}

void MostraTexto(const TEstadoFila& pEstado) {
  const char* const vNomes[] = {"pendente", "integrado", "sincronizado", "falhou"};
  std::cout << "Status:\n";
  for (int i = 0; i < 4; ++i) {
    std::cout << "  " << i << " " << vNomes[i] << ": " << pEstado.Totais[i] << "\n";
  }
  std::cout << "Pendentes por filial/máquina:\n";
  for (const TPar& vPar : pEstado.Pares) {
    if (vPar.Pendentes == 0) continue;
    std::cout << "  " << vPar.Filial << "/" << vPar.Maquina << ": " << vPar.Pendentes;
    if (vPar.MaisAntigoSegundos)
      std::cout << " (mais antigo: " << *vPar.MaisAntigoSegundos << " s)";
    if (!vPar.Listado) std::cout << " (fora de IGFMAQUINA: nunca processado)";
    std::cout << "\n";
  }
  std::cout << "Falhas:\n";
  for (const TFalha& vFalha : pEstado.Falhas) {
    std::cout << "  ID " << vFalha.Id << " " << vFalha.Filial << "/" << vFalha.Maquina << " "
              << vFalha.Tabela << ": " << vFalha.Mensagem << "\n";
  }
  std::cout << "Última integração: "
            << (pEstado.UltimaIntegracao ? Iso8601(*pEstado.UltimaIntegracao) : "nenhuma") << "\n";
  if (!pEstado.IndicesAusentes.empty()) {
    std::cout << "Índices ausentes (quenarde-admin indices --criar):";
    for (const std::string& vNome : pEstado.IndicesAusentes) std::cout << " " << vNome;
    std::cout << "\n";
  }
}

bool HaPendenteAntigo(const TEstadoFila& pEstado, long long pMinutos) {
  for (const TPar& vPar : pEstado.Pares) {
    if (vPar.MaisAntigoSegundos && *vPar.MaisAntigoSegundos > pMinutos * 60) return true;
  }
  return false;
}

int MostraFila(const TArgsFila& pArgs) {
  TEstadoFila vEstado;
  try {
    TConnection vConexao;
    AbreConexao(vConexao);
    vEstado = LeEstado(vConexao);
  } catch (const std::exception& E) {
    std::cerr << E.what() << "\n";
    return 1;
  }
  if (pArgs.Json) {
    MostraJson(vEstado);
  } else {
    MostraTexto(vEstado);
  }
  if (pArgs.AlertaMinutos && HaPendenteAntigo(vEstado, *pArgs.AlertaMinutos)) return CodigoAlerta;
  return 0;
}

int Fila(const std::vector<std::string>& pArgs) {
  TArgsFila vArgs;
  if (!LeArgsFila(pArgs, vArgs)) return UsageError("fila");
  if (!vArgs.Pasta.empty()) OverrideExeDir(vArgs.Pasta);
  const int vCodigo = MostraFila(vArgs);
  ShutdownFirebird();
  return vCodigo;
}

const bool vFilaRegistrado =
    RegisterCommand({"fila", "fila [--dir PASTA] [--json] [--alerta-minutos N]", &Fila});

}  // namespace
}  // namespace quenarde::admin
