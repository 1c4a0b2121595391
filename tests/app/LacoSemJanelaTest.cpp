/*
 * Tests of TLacoSemJanela. Tasks posted with Posta from another thread run on the thread that
 * calls Executa, a task that throws goes to the error callback without stopping the loop, and Para
 * ends Executa, which then returns 0. The tick callback runs once per interval, the first time
 * only after a full interval.
 */
#include <quenarde/app/LacoSemJanela.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quenarde {
namespace {

using namespace std::chrono_literals;

TEST(LacoSemJanela, TarefasPostadasDeOutraThreadRodamNaThreadDoLacoEFalhasNaoParamOLaco) {
  TLacoSemJanela vLaco;
  const std::thread::id vThreadDoLaco = std::this_thread::get_id();
  std::vector<std::string> vOcorrencias;
  std::thread vProdutor([&vLaco, vThreadDoLaco, &vOcorrencias] {
    vLaco.Posta([] { throw std::runtime_error("falhou"); });
    vLaco.Posta([&vLaco, vThreadDoLaco, &vOcorrencias] {
      vOcorrencias.push_back(std::this_thread::get_id() == vThreadDoLaco ? "no laco" : "fora");
      vLaco.Para();
    });
  });
  // The 10 s interval never elapses before Para, so no "tick" may appear; "falhou" must come
  // first, in posting order.
  const int vSinal = vLaco.Executa(
      10s, [&vOcorrencias] { vOcorrencias.push_back("tick"); },
      [&vOcorrencias](const std::exception& E) { vOcorrencias.push_back(E.what()); });
  vProdutor.join();
  EXPECT_EQ(vSinal, 0);
  EXPECT_EQ(vOcorrencias, (std::vector<std::string>{"falhou", "no laco"}));
}

TEST(LacoSemJanela, TickACadaIntervaloEOPrimeiroSoDepoisDeUmIntervalo) {
  TLacoSemJanela vLaco;
  const auto vInicio = std::chrono::steady_clock::now();
  std::vector<std::chrono::steady_clock::duration> vTicks;
  // A 60 ms interval, stopped from inside the third tick.
  vLaco.Executa(60ms, [&] {
    vTicks.push_back(std::chrono::steady_clock::now() - vInicio);
    if (vTicks.size() == 3) vLaco.Para();
  });
  ASSERT_EQ(vTicks.size(), 3u);
  EXPECT_GE(vTicks[0], 60ms);
  EXPECT_GE(vTicks[2] - vTicks[1], 60ms);
}

}  // namespace
}  // namespace quenarde
