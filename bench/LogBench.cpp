// Log lines per second through TLogArquivo, next to plain appending loops on
// the same disk in the same run.
//
//   LogBench [LINES] [THREADS]     (defaults 200000 lines, 1 thread)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "support/TempDir.h"
#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/Paths.h>

namespace {

using namespace quenarde;
using TRelogio = std::chrono::steady_clock;

double Segundos(TRelogio::time_point pInicio) {
  return std::chrono::duration<double>(TRelogio::now() - pInicio).count();
}

std::string Linha(int i) {
  return "2026-12-11 14:59:12 v.29.07ri0 00001A2C INFO   : [TThreadFila                     ] "
         "Registro " +
         std::to_string(i) + " integrado com sucesso.\r\n";
}

void Relata(const char* pNome, int pLinhas, double pSegundos) {
  std::printf("%-44s %10.0f lines/s  (%.3f s)\n", pNome, pLinhas / pSegundos, pSegundos);
}

// One open file, one write() per line: the floor the disk allows.
void LacoSimples(const std::string& pArquivo, int pLinhas) {
  const auto vInicio = TRelogio::now();
  const int f = ::open(pArquivo.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  for (int i = 0; i < pLinhas; ++i) {
    const std::string l = Linha(i);
    if (::write(f, l.data(), l.size()) < 0) std::abort();
  }
  ::close(f);
  Relata("plain loop: open once, write per line", pLinhas, Segundos(vInicio));
}

// Open, append, close per line: what a writer that never keeps the file open
// pays per entry (without the thread per entry).
void AbreFechaPorLinha(const std::string& pArquivo, int pLinhas) {
  const auto vInicio = TRelogio::now();
  for (int i = 0; i < pLinhas; ++i) {
    const int f = ::open(pArquivo.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    const std::string l = Linha(i);
    if (::write(f, l.data(), l.size()) < 0) std::abort();
    ::close(f);
  }
  Relata("plain loop: open/write/close per line", pLinhas, Segundos(vInicio));
}

void PeloLog(int pLinhas, int pThreads) {
  TLogArquivo vLog("Bench");
  const auto vInicio = TRelogio::now();
  {
    std::vector<std::jthread> vThreads;
    for (int t = 0; t < pThreads; ++t) {
      vThreads.emplace_back([&, t] {
        for (int i = t; i < pLinhas; i += pThreads) {
          vLog.Info("TThreadFila", "Registro " + std::to_string(i) + " integrado com sucesso.");
        }
      });
    }
  }
  const double vEnfileirar = Segundos(vInicio);
  vLog.Flush();
  const double vTotal = Segundos(vInicio);
  Relata("TLogArquivo: caller side (queued)", pLinhas, vEnfileirar);
  Relata("TLogArquivo: until on disk (Flush)", pLinhas, vTotal);
}

}  // namespace

int main(int argc, char** argv) {
  const int vLinhas = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int vThreads = argc > 2 ? std::atoi(argv[2]) : 1;
  if (vLinhas <= 0 || vThreads <= 0) {
    std::fprintf(stderr, "uso: LogBench [LINHAS] [THREADS]\n");
    return 2;
  }
  const test::TTempDir vPasta("quenarde-logbench");
  OverrideExeDir(vPasta.Path());
  std::printf("%d lines, %d thread(s), folder %s\n", vLinhas, vThreads, vPasta.Path().c_str());
  LacoSimples(vPasta.File("simples.txt"), vLinhas);
  AbreFechaPorLinha(vPasta.File("abrefecha.txt"), vLinhas);
  PeloLog(vLinhas, vThreads);
  OverrideExeDir("");
  return 0;
}
