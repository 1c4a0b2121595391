// Throughput of the db layer on the embedded engine: the queue engine runs
// one statement per queue row, 50 rows per transaction, and keeps the
// prepared statement while the text stays the same. This compares that with
// preparing the statement again for every row.
//
//   ninja -C build DbBench && build/bench/DbBench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/platform/DateTime.h>

namespace {

using quenarde::TConnection;
using quenarde::TQuery;

constexpr int kRowsPerTransaction = 50;
constexpr const char* kInsert =
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, PRECO, SALDO, CADASTRO, ALTERACAO) "
    "VALUES (:CODIGO, :DESCRICAO, :PRECO, :SALDO, :CADASTRO, :ALTERACAO)";

struct TBenchDatabase {
  quenarde::test::TTempDatabase Db;
  std::unique_ptr<TConnection> Connection = Db.Connect();
  int NextCode = 1;
};

TBenchDatabase& Database() {
  static TBenchDatabase vDatabase;
  return vDatabase;
}

void Bind(TQuery& Query, int Code) {
  Query.ParamByName("CODIGO").AsInteger(Code);
  Query.ParamByName("DESCRICAO").AsString("Produto nº " + std::to_string(Code) + " ação");
  Query.ParamByName("PRECO").AsFloat(Code * 0.25);
  Query.ParamByName("SALDO").AsInt64(Code);
  Query.ParamByName("CADASTRO").AsString("05.03.2024");
  Query.ParamByName("ALTERACAO").AsDateTime(quenarde::EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
}

void Report(benchmark::State& State) {
  const auto vRows = static_cast<double>(State.iterations()) * kRowsPerTransaction;
  State.counters["rows/s"] = benchmark::Counter(vRows, benchmark::Counter::kIsRate);
}

// One prepared statement re-executed with new values (what the engine does).
void BM_PreparedOnce(benchmark::State& State) {
  auto& vBench = Database();
  TQuery vQuery(*vBench.Connection);
  vQuery.SetSQL(kInsert);
  vQuery.Prepare();
  for (auto _ : State) {
    vBench.Connection->StartTransaction();
    for (int i = 0; i < kRowsPerTransaction; ++i) {
      Bind(vQuery, vBench.NextCode++);
      vQuery.ExecSQL();
    }
    vBench.Connection->Commit();
  }
  Report(State);
}

// A statement prepared again for every row.
void BM_PreparedEveryRow(benchmark::State& State) {
  auto& vBench = Database();
  for (auto _ : State) {
    vBench.Connection->StartTransaction();
    for (int i = 0; i < kRowsPerTransaction; ++i) {
      TQuery vQuery(*vBench.Connection);
      vQuery.SetSQL(kInsert);
      Bind(vQuery, vBench.NextCode++);
      vQuery.ExecSQL();
    }
    vBench.Connection->Commit();
  }
  Report(State);
}

BENCHMARK(BM_PreparedOnce)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PreparedEveryRow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
