#include <quenarde/engine/EstadoFila.h>

#include <array>
#include <cstdio>

#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/db/Transaction.h>
#include <quenarde/engine/IndicesFila.h>

namespace quenarde {

namespace {

using TJson = nlohmann::ordered_json;

std::optional<TDateTime> MomentoOuNada(TField& pCampo) {
  if (pCampo.IsNull()) return std::nullopt;
  return pCampo.AsDateTime();
}

// The one count that reads every row: asked for by hand (fila --completo), never on a schedule.
void LePorStatus(TConnection& pConexao, TEstadoFila& pEstado) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT STATUS, COUNT(*) AS TOTAL FROM FILAINTEGOFFLINE "
      "WHERE STATUS BETWEEN 0 AND 3 GROUP BY STATUS");
  std::array<long long, 4> vTotais{};
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    vTotais[vQry.FieldByName("STATUS").AsInteger()] = vQry.FieldByName("TOTAL").AsInt64();
  }
  pEstado.PorStatus = vTotais;
}

// Pairs with pending or failed rows. The age is taken on the database's clock, the one the
// producers stamp DATA_INCLUSAO with; a row stamped in the future counts as new.
// The engine takes a pair's rows only for pairs of IGFMAQUINA (codes trimmed). The rows come
// through the STATUS index; grouped on plain columns, Firebird would rather walk the pair index
// in its order, every finished row's entry with it, so the groups are of expressions.
void LePares(TConnection& pConexao, TEstadoFila& pEstado) {
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT P.CODEMPRESA, P.MAQUINA, P.PENDENTES, P.FALHAS, P.IDADE, "
      "       (SELECT COUNT(*) FROM IGFMAQUINA I "
      "         WHERE TRIM(I.MAQUINA) = P.CODEMPRESA AND TRIM(I.MAQUINAECF) = P.MAQUINA) "
      "         AS LISTADO "
      "  FROM (SELECT F.CODEMPRESA || '' AS CODEMPRESA, F.MAQUINA || '' AS MAQUINA, "
      "               SUM(CASE WHEN F.STATUS = 0 THEN 1 ELSE 0 END) AS PENDENTES, "
      "               SUM(CASE WHEN F.STATUS = 3 THEN 1 ELSE 0 END) AS FALHAS, "
      "               MAXVALUE(0, DATEDIFF(SECOND FROM MIN(CASE WHEN F.STATUS = 0 "
      "                 THEN F.DATA_INCLUSAO END) TO CURRENT_TIMESTAMP)) AS IDADE "
      "          FROM FILAINTEGOFFLINE F WHERE F.STATUS IN (0, 3) GROUP BY 1, 2) P "
      " ORDER BY 1, 2");
  for (vQry.Open(); !vQry.Eof(); vQry.Next()) {
    TEstadoFila::TPar vPar;
    vPar.Filial = vQry.FieldByName("CODEMPRESA").AsString();
    vPar.Maquina = vQry.FieldByName("MAQUINA").AsString();
    vPar.Pendentes = vQry.FieldByName("PENDENTES").AsInt64();
    vPar.Falhas = vQry.FieldByName("FALHAS").AsInt64();
    if (!vQry.FieldByName("IDADE").IsNull()) {
      vPar.MaisAntigoSegundos = vQry.FieldByName("IDADE").AsInt64();
    }
    vPar.Listado = vQry.FieldByName("LISTADO").AsInt64() > 0;
    pEstado.TotalPendentes += vPar.Pendentes;
    pEstado.TotalFalhas += vPar.Falhas;
    pEstado.Pares.push_back(std::move(vPar));
  }
}

// A failed row keeps the DATA_EXECUCAO it was read with (NULL becomes the zero date), so the
// time of a failure is the IntegErro row the engine wrote with it in the same transaction, when
// there is one (exempt messages and deadlocks write none).
std::optional<TDateTime> LeDataFalha(TConnection& pConexao, const TEstadoFila::TFalha& pFalha) {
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
      "WHERE STATUS = 3 ORDER BY ID + 0");  // sorted: not a walk of the whole primary key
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

// The smallest DATA_EXECUCAO from pDesde on: one descent of the column's ascending index.
class TPrimeiraExecucao {
 public:
  explicit TPrimeiraExecucao(TConnection& pConexao) : vQry(pConexao) {
    vQry.SetSQL(
        "SELECT FIRST 1 DATA_EXECUCAO AS PRIMEIRA FROM FILAINTEGOFFLINE "
        "WHERE DATA_EXECUCAO >= :DESDE ORDER BY DATA_EXECUCAO");
  }
  std::optional<double> operator()(double pDesde) {
    vQry.ParamByName("DESDE").AsDateTime(TDateTime(pDesde));
    vQry.Open();
    std::optional<double> vPrimeira;
    if (!vQry.Eof()) vPrimeira = vQry.FieldByName("PRIMEIRA").AsDateTime().Value;
    vQry.Close();
    return vPrimeira;
  }

 private:
  TQuery vQry;
};

struct TExecucoes {
  double Menor = 0, Maior = 0;
};

// The oldest and the newest DATA_EXECUCAO of the table, the newest to within a second. Firebird
// serves MAX only from a descending index, which would cost the drain one more entry per row
// written; the ascending index answers "the first value from X on", so the newest is searched by
// halves (about forty descents).
std::optional<TExecucoes> Execucoes(TConnection& pConexao) {
  constexpr double UmSegundo = 1.0 / 86400;
  TQuery vMinimo(pConexao);
  vMinimo.SetSQL("SELECT MIN(DATA_EXECUCAO) AS MENOR FROM FILAINTEGOFFLINE");
  vMinimo.Open();
  if (vMinimo.FieldByName("MENOR").IsNull()) return std::nullopt;
  const double vMenor = vMinimo.FieldByName("MENOR").AsDateTime().Value;
  double vAbaixo = vMenor;                             // a value of the table
  double vAcima = EncodeDate(9999, 12, 31).Value + 1;  // above every value
  TPrimeiraExecucao vPrimeira(pConexao);
  while (vAcima - vAbaixo > UmSegundo) {
    const double vMeio = (vAbaixo + vAcima) / 2;
    if (const std::optional<double> vAchada = vPrimeira(vMeio)) {
      vAbaixo = *vAchada;
    } else {
      vAcima = vMeio;
    }
  }
  return TExecucoes{vMenor, vAbaixo};
}

// The last integrated row: the newest DATA_EXECUCAO among the finished rows, looked for in
// widening spans before the table's newest DATA_EXECUCAO, so that only the rows of the span are
// read (a failed row keeps the DATA_EXECUCAO it was read with: the newest may be of no finished
// row). STATUS + 0 keeps the STATUS index out: it would bring in every finished row. Without an
// index on DATA_EXECUCAO (reported in IndicesAusentes) every way reads the whole table: once.
void LeUltimaIntegracao(TConnection& pConexao, TEstadoFila& pEstado,
                        const std::vector<TIndiceTabela>& pIndices) {
  if (IndiceUsavel({"", {"DATA_EXECUCAO"}}, pIndices).empty()) {
    TQuery vQry(pConexao);
    vQry.SetSQL("SELECT MAX(DATA_EXECUCAO) AS ULTIMA FROM FILAINTEGOFFLINE WHERE STATUS IN (1, 2)");
    vQry.Open();
    pEstado.UltimaIntegracao = MomentoOuNada(vQry.FieldByName("ULTIMA"));
    return;
  }
  const std::optional<TExecucoes> vExecucoes = Execucoes(pConexao);
  if (!vExecucoes) return;
  TQuery vQry(pConexao);
  vQry.SetSQL(
      "SELECT MAX(DATA_EXECUCAO) AS ULTIMA FROM FILAINTEGOFFLINE "
      "WHERE DATA_EXECUCAO >= :DESDE AND STATUS + 0 IN (1, 2)");
  constexpr double UmaHora = 1.0 / 24;
  for (const double vJanela : {UmaHora, 1.0, 31.0, 366.0, 0.0}) {
    vQry.ParamByName("DESDE").AsDateTime(
        TDateTime(vJanela > 0 ? vExecucoes->Maior - vJanela : vExecucoes->Menor));
    vQry.Open();
    pEstado.UltimaIntegracao = MomentoOuNada(vQry.FieldByName("ULTIMA"));
    vQry.Close();
    if (pEstado.UltimaIntegracao) return;
  }
}

TJson MomentoJson(const std::optional<TDateTime>& pMomento) {
  return pMomento ? TJson(Iso8601(*pMomento)) : TJson(nullptr);
}

std::optional<TDateTime> MomentoDeJson(const nlohmann::json& pValor) {
  if (pValor.is_null()) return std::nullopt;
  int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  if (std::sscanf(pValor.get<std::string>().c_str(), "%d-%d-%dT%d:%d:%d", &a, &m, &d, &h, &n, &s) !=
      6) {
    return std::nullopt;
  }
  TDateTime vMomento;
  if (!TryEncodeDateTime(a, m, d, h, n, s, 0, vMomento)) return std::nullopt;
  return vMomento;
}

TJson FalhaJson(const TEstadoFila::TFalha& pFalha) {
  return {
      {"id", pFalha.Id},         {"filial", pFalha.Filial},          {"maquina", pFalha.Maquina},
      {"tabela", pFalha.Tabela}, {"data", MomentoJson(pFalha.Data)}, {"mensagem", pFalha.Mensagem}};
}

TEstadoFila::TFalha FalhaDeJson(const nlohmann::json& pJson) {
  TEstadoFila::TFalha vFalha;
  vFalha.Id = pJson.at("id").get<int>();
  vFalha.Filial = pJson.value("filial", "");
  vFalha.Maquina = pJson.value("maquina", "");
  vFalha.Tabela = pJson.value("tabela", "");
  vFalha.Data = MomentoDeJson(pJson.at("data"));
  vFalha.Mensagem = pJson.at("mensagem").get<std::string>();
  return vFalha;
}

}  // namespace

TEstadoFila LeEstadoFila(TConnection& pConexao, TLeituraFila pLeitura) {
  // One transaction for the whole reading: a statement run alone starts and commits its own, and
  // each start writes the database's header page (at once, with forced writes).
  std::optional<TTransaction> vTransacao;
  if (!pConexao.InTransaction()) vTransacao.emplace(pConexao);
  TEstadoFila vEstado;
  if (pLeitura.PorStatus) LePorStatus(pConexao, vEstado);
  LePares(pConexao, vEstado);
  LeFalhas(pConexao, vEstado);
  const std::vector<TIndiceTabela> vIndices = LeIndicesFila(pConexao);
  if (pLeitura.UltimaIntegracao) LeUltimaIntegracao(pConexao, vEstado, vIndices);
  for (const TIndiceRecomendado& vIndice : IndicesRecomendados()) {
    if (IndiceEquivalente(vIndice, vIndices).empty())
      vEstado.IndicesAusentes.push_back(vIndice.Nome);
  }
  if (vTransacao) vTransacao->Commit();
  return vEstado;
}

std::string Iso8601(TDateTime pMomento) {
  int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
  DecodeDateTime(pMomento, a, m, d, h, n, s, z);
  char vTexto[32];
  std::snprintf(vTexto, sizeof vTexto, "%04d-%02d-%02dT%02d:%02d:%02d", a, m, d, h, n, s);
  return vTexto;
}

nlohmann::ordered_json EstadoFilaJson(const TEstadoFila& pEstado, bool pPublicacao) {
  TJson vSaida;
  vSaida["pendentes"] = pEstado.TotalPendentes;
  vSaida["falhas"] = pEstado.TotalFalhas;
  vSaida["ultima_integracao"] = MomentoJson(pEstado.UltimaIntegracao);
  vSaida["ultima_falha"] = nullptr;
  if (!pEstado.Falhas.empty()) {
    const TEstadoFila::TFalha& vUltima = pEstado.Falhas.back();
    vSaida["ultima_falha"] = {
        {"id", vUltima.Id}, {"data", MomentoJson(vUltima.Data)}, {"mensagem", vUltima.Mensagem}};
  }
  vSaida["pares"] = TJson::array();
  for (const TEstadoFila::TPar& vPar : pEstado.Pares) {
    TJson vItem = {{"filial", vPar.Filial},
                   {"maquina", vPar.Maquina},
                   {"pendentes", vPar.Pendentes},
                   {"falhas", vPar.Falhas},
                   {"pendente_mais_antigo_segundos",
                    vPar.MaisAntigoSegundos ? TJson(*vPar.MaisAntigoSegundos) : TJson(nullptr)}};
    if (pPublicacao) vItem["listado"] = vPar.Listado;
    vSaida["pares"].push_back(std::move(vItem));
  }
  vSaida["indices_ausentes"] = pEstado.IndicesAusentes;
  if (pEstado.PorStatus) vSaida["por_status"] = *pEstado.PorStatus;
  if (pPublicacao) {
    vSaida["falhas_recentes"] = TJson::array();
    const std::size_t vInicio =
        pEstado.Falhas.size() > FalhasGuardadas ? pEstado.Falhas.size() - FalhasGuardadas : 0;
    for (std::size_t i = vInicio; i < pEstado.Falhas.size(); ++i) {
      vSaida["falhas_recentes"].push_back(FalhaJson(pEstado.Falhas[i]));
    }
  }
  return vSaida;
}

TEstadoFila EstadoFilaDeJson(const nlohmann::json& pJson) {
  TEstadoFila vEstado;
  vEstado.TotalPendentes = pJson.at("pendentes").get<long long>();
  vEstado.TotalFalhas = pJson.at("falhas").get<long long>();
  vEstado.UltimaIntegracao = MomentoDeJson(pJson.at("ultima_integracao"));
  for (const auto& vPar : pJson.at("pares")) {
    TEstadoFila::TPar vLido;
    vLido.Filial = vPar.at("filial").get<std::string>();
    vLido.Maquina = vPar.at("maquina").get<std::string>();
    vLido.Pendentes = vPar.at("pendentes").get<long long>();
    vLido.Falhas = vPar.at("falhas").get<long long>();
    if (!vPar.at("pendente_mais_antigo_segundos").is_null()) {
      vLido.MaisAntigoSegundos = vPar.at("pendente_mais_antigo_segundos").get<long long>();
    }
    vLido.Listado = vPar.value("listado", true);
    vEstado.Pares.push_back(std::move(vLido));
  }
  for (const auto& vFalha : pJson.at("falhas_recentes")) {
    vEstado.Falhas.push_back(FalhaDeJson(vFalha));
  }
  vEstado.IndicesAusentes = pJson.at("indices_ausentes").get<std::vector<std::string>>();
  return vEstado;
}

namespace {

template <class T>
TJson OuNulo(const std::optional<T>& pValor) {
  return pValor ? TJson(*pValor) : TJson(nullptr);
}

std::optional<std::string> TextoOuNada(const nlohmann::json& pValor) {
  if (pValor.is_null()) return std::nullopt;
  return pValor.get<std::string>();
}

TJson PassagemJson(const TEstadoServico::TPassagem& pPassagem) {
  return {{"fim", Iso8601(pPassagem.Fim)},
          {"fim_unix", pPassagem.FimUnix},
          {"duracao_segundos", pPassagem.DuracaoSegundos},
          {"integrados", pPassagem.Integrados},
          {"falhados", pPassagem.Falhados},
          {"interrompida", OuNulo(pPassagem.Interrompida)}};
}

TEstadoServico::TPassagem PassagemDeJson(const nlohmann::json& pJson) {
  TEstadoServico::TPassagem vPassagem;
  vPassagem.Fim = MomentoDeJson(pJson.at("fim")).value_or(TDateTime());
  vPassagem.FimUnix = pJson.at("fim_unix").get<long long>();
  vPassagem.DuracaoSegundos = pJson.at("duracao_segundos").get<double>();
  vPassagem.Integrados = pJson.at("integrados").get<long long>();
  vPassagem.Falhados = pJson.at("falhados").get<long long>();
  vPassagem.Interrompida = TextoOuNada(pJson.at("interrompida"));
  return vPassagem;
}

}  // namespace

nlohmann::ordered_json EstadoServicoJson(const TEstadoServico& pEstado) {
  TJson vServico;
  vServico["pid"] = pEstado.Pid;
  vServico["caminho"] = pEstado.Caminho;
  vServico["publicado_em"] = Iso8601(pEstado.PublicadoEm);
  vServico["publicado_em_unix"] = pEstado.PublicadoEmUnix;
  vServico["estado_lido_em"] = Iso8601(pEstado.EstadoLidoEm);
  vServico["estado_lido_em_unix"] = pEstado.EstadoLidoEmUnix;
  vServico["status"] = pEstado.Status;
  vServico["banco_acessivel"] = pEstado.BancoAcessivel;
  vServico["erro_banco"] = OuNulo(pEstado.ErroBanco);
  vServico["erro_banco_desde"] = MomentoJson(pEstado.ErroBancoDesde);
  vServico["servidor_sem_resposta_desde"] = MomentoJson(pEstado.ServidorSemRespostaDesde);
  vServico["falhas_hoje"] = pEstado.FalhasHoje;
  vServico["sincronizacao_impossivel"] = OuNulo(pEstado.SincronizacaoImpossivel);
  vServico["integrados_total"] = pEstado.IntegradosTotal;
  vServico["falhados_total"] = pEstado.FalhadosTotal;
  vServico["ultima_passagem"] =
      pEstado.UltimaPassagem ? PassagemJson(*pEstado.UltimaPassagem) : TJson(nullptr);
  return vServico;
}

TEstadoServico EstadoServicoDeJson(const nlohmann::json& pJson) {
  TEstadoServico vEstado;
  vEstado.Pid = pJson.at("pid").get<long long>();
  vEstado.Caminho = pJson.at("caminho").get<std::string>();
  vEstado.PublicadoEm = MomentoDeJson(pJson.at("publicado_em")).value_or(TDateTime());
  vEstado.PublicadoEmUnix = pJson.at("publicado_em_unix").get<long long>();
  vEstado.EstadoLidoEm = MomentoDeJson(pJson.at("estado_lido_em")).value_or(TDateTime());
  vEstado.EstadoLidoEmUnix = pJson.at("estado_lido_em_unix").get<long long>();
  vEstado.Status = pJson.at("status").get<std::string>();
  vEstado.BancoAcessivel = pJson.at("banco_acessivel").get<bool>();
  vEstado.ErroBanco = TextoOuNada(pJson.at("erro_banco"));
  vEstado.ErroBancoDesde = MomentoDeJson(pJson.at("erro_banco_desde"));
  vEstado.ServidorSemRespostaDesde = MomentoDeJson(pJson.at("servidor_sem_resposta_desde"));
  vEstado.FalhasHoje = pJson.at("falhas_hoje").get<long long>();
  if (pJson.contains("sincronizacao_impossivel")) {
    vEstado.SincronizacaoImpossivel = TextoOuNada(pJson.at("sincronizacao_impossivel"));
  }
  vEstado.IntegradosTotal = pJson.at("integrados_total").get<long long>();
  vEstado.FalhadosTotal = pJson.at("falhados_total").get<long long>();
  if (!pJson.at("ultima_passagem").is_null()) {
    vEstado.UltimaPassagem = PassagemDeJson(pJson.at("ultima_passagem"));
  }
  return vEstado;
}

}  // namespace quenarde
