// Machine facts and services.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/VariavelAmbiente.h"
#include <quenarde/platform/Machine.h>
#include <quenarde/platform/Services.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde {
namespace {

// Shortcut to the object TFuncoes::get() returns; every instance call in these tests goes through
// it.
Util::Funcoes::TFuncoes& F() { return Util::Funcoes::TFuncoes::get(); }

using test::TVariavel;

// Each reading is taken twice: it must be non-empty and give the same text both times, so a value
// rebuilt differently on each call fails. After the loop come the cross-checks: the instance and
// static versions of NomeComputador and SerialNumHd must agree, the application path must end in
// '/', the CPU model must not be the error text, and the local address must look like a dotted
// IPv4 address.
TEST(InformacoesDaMaquina, ValoresPreenchidosEEstaveis) {
  using Leitura = std::string (*)();
  // Captureless lambdas convert to the plain function pointer Leitura. This lets one table mix
  // calls through F() with the static UClassFuncoes ones. The memory total is turned into text to
  // fit the same shape, and its range is checked in MemoriaECpuEmFaixasPossiveis.
  const std::pair<const char*, Leitura> vFatos[] = {
      {"NomeComputador", [] { return F().NomeComputador(); }},
      {"UClassFuncoes::NomeComputador", [] { return UClassFuncoes::TFuncoes::NomeComputador(); }},
      {"RetornaNomeMaquina", [] { return F().RetornaNomeMaquina(); }},
      {"UsuarioLogadoWindows", [] { return F().UsuarioLogadoWindows(); }},
      {"RetornaCaminhoAplicacaoAtual", [] { return F().RetornaCaminhoAplicacaoAtual(); }},
      {"RetornaModeloCPU", [] { return F().RetornaModeloCPU(); }},
      {"RetornaSistemaOperacionalMaquina", [] { return F().RetornaSistemaOperacionalMaquina(); }},
      {"RetornaIPLocalMaquina", [] { return F().RetornaIPLocalMaquina(); }},
      {"SerialNumHd", [] { return F().SerialNumHd(); }},
      {"UClassFuncoes::SerialNumHd", [] { return UClassFuncoes::TFuncoes::SerialNumHd(); }},
      {"Total de memória", [] { return std::to_string(F().RetornaTotalMemoriaRAMEmMegabytes()); }},
  };
  for (const auto& [vNome, vLe] : vFatos) {
    const std::string vPrimeira = vLe();
    EXPECT_FALSE(vPrimeira.empty()) << vNome;
    // The second call is compared with the first, so the value must be stable across calls.
    EXPECT_EQ(vLe(), vPrimeira) << vNome;
  }
  // Both entry points must answer alike, not merely each be stable.
  EXPECT_EQ(F().NomeComputador(), UClassFuncoes::TFuncoes::NomeComputador());
  EXPECT_EQ(F().SerialNumHd(), UClassFuncoes::TFuncoes::SerialNumHd());
  // A directory form such as "/opt/app/" passes; "/opt/app" fails.
  EXPECT_EQ(F().RetornaCaminhoAplicacaoAtual().back(), '/');
  EXPECT_NE(F().RetornaModeloCPU(), "Erro ao obter informações da CPU");
  EXPECT_TRUE(std::regex_match(F().RetornaIPLocalMaquina(),
                               std::regex(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})")));
}

TEST(InformacoesDaMaquina, EnderecoLocalPulaORetornoAMesmaMaquina) {
  const struct {
    std::vector<std::string> Resolvidos, Interfaces;
    const char* Esperado;
  } vCasos[] = {
      {{"127.0.1.1"}, {"127.0.0.1", "192.168.0.5"}, "192.168.0.5"},  // Debian's default
      {{"127.0.0.1", "10.0.0.2"}, {"192.168.0.5"}, "10.0.0.2"},
      {{"10.0.0.2"}, {}, "10.0.0.2"},
      {{"127.0.1.1"}, {"127.0.0.1"}, "127.0.1.1"},  // nothing else to give
      {{}, {"127.0.0.1", "172.16.1.1"}, "172.16.1.1"},
      {{}, {}, ""},
  };
  for (const auto& c : vCasos) {
    // The message is the expected value, since the cases carry no names.
    EXPECT_EQ(ChooseLocalAddress(c.Resolvidos, c.Interfaces), c.Esperado) << c.Esperado;
  }
  // This machine: with a route out through an interface other than lo, the
  // answer is never the loopback one, whatever the host name resolves to.
  std::ifstream vRotas("/proc/net/route");
  std::string vInterface, vResto;
  bool vTemRota = false;
  std::getline(vRotas, vResto);  // header
  while (vRotas >> vInterface && std::getline(vRotas, vResto)) vTemRota |= vInterface != "lo";
  // Without such a route the machine may legitimately have only loopback, so the check is skipped
  // rather than failed.
  if (!vTemRota) GTEST_SKIP() << "sem rede além do lo";
  const std::string vEndereco = F().RetornaIPLocalMaquina();
  // rfind(prefix, 0) returns 0 only when the string starts with "127."; any other result passes.
  EXPECT_NE(vEndereco.rfind("127.", 0), 0u) << vEndereco;
}

// Memory is in megabytes: the total and the used amount are both positive, and used never exceeds
// total. CPU usage is a percentage from 0 to 100 inclusive.
TEST(InformacoesDaMaquina, MemoriaECpuEmFaixasPossiveis) {
  const int64_t vTotal = F().RetornaTotalMemoriaRAMEmMegabytes();
  const int64_t vUsada = F().RetornaUsoMemoriaRAMEmMegabytes();
  EXPECT_GT(vTotal, 0);
  EXPECT_GT(vUsada, 0);
  EXPECT_LE(vUsada, vTotal);
  const int vCpu = F().RetornaPorcetagemUsoCPU();
  EXPECT_GE(vCpu, 0);
  EXPECT_LE(vCpu, 100);
}

TEST(InformacoesDaMaquina, IdentificadorDoVolumeTemOitoDigitosHexadecimais) {
  // The fallback of SerialNumHd when the disk exposes no serial.
  const std::string vId = RootVolumeId();
  // Exactly eight uppercase hex digits: "1A2B3C4D" passes, while "1a2b3c4d" or a nine-digit value
  // fails. A second call must repeat it.
  EXPECT_TRUE(std::regex_match(vId, std::regex("[0-9A-F]{8}"))) << vId;
  EXPECT_EQ(RootVolumeId(), vId);
  // The equality is checked only when the disk exposes no serial; with a serial, SerialNumHd may
  // return that instead.
  if (RootDiskSerial().empty()) {
    EXPECT_EQ(F().SerialNumHd(), vId);
  }
}

// Each case sits in its own block, so its TVariavel objects end before the next case starts; a
// nullptr value stands for an absent variable. The expected precedence is COMPUTERNAME over
// HOSTNAME, then HOSTNAME, then HostName(); for the user it is USERNAME over USER.
TEST(InformacoesDaMaquina, VariaveisDeAmbienteNaOrdemCerta) {
  {
    TVariavel a("COMPUTERNAME", "CAIXA01"), b("HOSTNAME", "outro");
    EXPECT_EQ(F().RetornaNomeMaquina(), "CAIXA01");
  }
  {
    TVariavel a("COMPUTERNAME", nullptr), b("HOSTNAME", "servidor-loja");
    EXPECT_EQ(F().RetornaNomeMaquina(), "servidor-loja");
  }
  {
    TVariavel a("COMPUTERNAME", nullptr), b("HOSTNAME", nullptr);
    // With both variables absent, the name must equal HostName(), the platform's own lookup.
    EXPECT_EQ(F().RetornaNomeMaquina(), HostName());
  }
  {
    TVariavel a("USERNAME", "operador"), b("USER", "root");
    EXPECT_EQ(F().RetornaNomeUsuarioMaquina(), "operador");
  }
  {
    TVariavel a("USERNAME", nullptr), b("USER", "caixa");
    EXPECT_EQ(F().RetornaNomeUsuarioMaquina(), "caixa");
  }
}

TEST(InformacoesDaMaquina, SemWindowsNaoHaBuild) {
  // Even a build number as high as 999999 is answered false on this platform.
  EXPECT_FALSE(UClassFuncoes::TFuncoes::VerificaBuildWindows(999999));
  // Includes the trailing slash, like the application path above.
  EXPECT_EQ(F().PathSystem(), "/usr/bin/");
}

// UnitStatus maps a unit's load state and active state. "active" is running, while "inactive" and
// "failed" are both stopped. Transitional states are undefined, and "maintenance" or a "not-found"
// load state is not installed. A masked unit that is inactive still counts as stopped, not as
// absent.
TEST(Servicos, EstadosDaUnidadeViramTStatusServico) {
  struct {
    const char* Carga;
    const char* Atividade;
    TStatusServico Esperado;
  } const vCasos[] = {
      {"loaded", "active", ssEmExecucao},
      {"loaded", "inactive", ssParado},
      {"loaded", "failed", ssParado},
      {"loaded", "activating", ssIndefinido},
      {"loaded", "deactivating", ssIndefinido},
      {"loaded", "reloading", ssIndefinido},
      {"loaded", "maintenance", ssNaoInstalado},
      {"not-found", "inactive", ssNaoInstalado},
      {"masked", "inactive", ssParado},
  };
  for (const auto& c : vCasos) {
    EXPECT_EQ(UnitStatus(c.Carga, c.Atividade), c.Esperado) << c.Carga << "/" << c.Atividade;
  }
}

// The service manager cannot exist here (no systemd, no system bus): a fake
// plays its answers, job results included.
class TGerenteFalso : public TServiceManager {
 public:
  // The script the fake follows: what State and Queue answer, the unit state copied out, and the
  // job result. It also records what the fake saw: the calls in order and the time left before the
  // deadline.
  struct TRoteiro {
    TAnswer Consulta = TAnswer::Ok;
    TUnitState Estado{"loaded", "active", "running"};
    TAnswer Fila = TAnswer::Ok;
    std::string Resultado = "done";  // "" = not finished in time
    // One entry per call, in order: "State <unit>", "<method> <unit>" or "JobResult <job>".
    std::vector<std::string> Chamadas;
    // The time left until the deadline when JobResult was called, so the test can check that the
    // wait is bounded.
    std::chrono::steady_clock::duration Espera{};
  };
  // Only a reference is kept, so the script must outlive the fake; the fixture's vRoteiro does for
  // the length of each test.
  explicit TGerenteFalso(TRoteiro& pRoteiro) : r(pRoteiro) {}
  TAnswer State(const std::string& pUnit, TUnitState& pState) override {
    r.Chamadas.push_back("State " + pUnit);
    pState = r.Estado;
    return r.Consulta;
  }
  TAnswer Queue(const std::string& pMethod, const std::string& pUnit, std::string& pJob) override {
    r.Chamadas.push_back(pMethod + " " + pUnit);
    // Always the same job path, so the log can be checked for "JobResult /job/1".
    pJob = "/job/1";
    return r.Fila;
  }
  std::string JobResult(const std::string& pJob,
                        std::chrono::steady_clock::time_point pDeadline) override {
    r.Chamadas.push_back("JobResult " + pJob);
    // The deadline minus now: with a 90-second deadline this is about 90 s, and it is negative if
    // the deadline has already passed.
    r.Espera = pDeadline - std::chrono::steady_clock::now();
    return r.Resultado;
  }

 private:
  TRoteiro& r;
};

class ServicosGerenteFalso : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every manager created during a test is a fresh fake bound to the same vRoteiro. Script
    // changes made after SetUp therefore still apply, and calls from all instances land in one
    // log.
    SetServiceManagerFactory([this] { return std::make_unique<TGerenteFalso>(vRoteiro); });
  }
  // Cleared after each test so no later test gets a fake bound to this fixture's destroyed
  // vRoteiro.
  void TearDown() override { SetServiceManagerFactory(nullptr); }
  TGerenteFalso::TRoteiro vRoteiro;
};

// IniciarServico is true only when the job is queued, finishes "done", and the unit is then active
// and not frozen. A "failed" result, an empty result (timeout), a unit inactive after "done", a
// frozen unit and a refused queue all give false.
TEST_F(ServicosGerenteFalso, IniciarEsperaOResultadoDoTrabalho) {
  using A = TServiceManager::TAnswer;
  struct {
    const char* Caso;
    A Fila;
    std::string Resultado;
    const char* Atividade;
    const char* Congelamento;
    bool Esperado;
  } const vCasos[] = {
      {"rodando", A::Ok, "done", "active", "running", true},
      {"falhou ao iniciar", A::Ok, "failed", "failed", "running", false},
      {"não terminou a tempo", A::Ok, "", "activating", "running", false},
      {"caiu logo depois", A::Ok, "done", "inactive", "running", false},
      {"congelada", A::Ok, "done", "active", "frozen", false},
      {"trabalho recusado", A::Failed, "done", "active", "running", false},
  };
  for (const auto& c : vCasos) {
    vRoteiro.Fila = c.Fila;
    vRoteiro.Resultado = c.Resultado;
    vRoteiro.Estado = {"loaded", c.Atividade, c.Congelamento};
    EXPECT_EQ(F().IniciarServico("quenarde"), c.Esperado) << c.Caso;
  }
  // The log accumulates over all six cases. Its first entries come from "rodando": StartUnit with
  // ".service" appended to the name, then JobResult on the queued job.
  ASSERT_GE(vRoteiro.Chamadas.size(), 3u);
  EXPECT_EQ(vRoteiro.Chamadas[0], "StartUnit quenarde.service");
  EXPECT_EQ(vRoteiro.Chamadas[1], "JobResult /job/1");
  // Espera holds the value from the last call that reached JobResult; it must be positive and at
  // most two minutes.
  EXPECT_GT(vRoteiro.Espera, std::chrono::seconds(0));
  EXPECT_LE(vRoteiro.Espera, std::chrono::minutes(2)) << "espera limitada";

  // Resets to the defaults (queue Ok) with an empty log. Stopping must succeed with a single
  // StopUnit call: no state query and no JobResult wait.
  vRoteiro = {};
  EXPECT_TRUE(F().PararServico("quenarde"));
  EXPECT_EQ(vRoteiro.Chamadas, std::vector<std::string>{"StopUnit quenarde.service"});
  // When the stop job is refused, PararServico returns false.
  vRoteiro.Fila = TServiceManager::TAnswer::Failed;
  EXPECT_FALSE(F().PararServico("quenarde"));
}

// VerificaServico combines the query answer with the freeze state. Active and running is running,
// active and frozen is paused, and "freezing" or "thawing" is undefined. A query answered
// InvalidName means not installed, while Failed means undefined.
TEST_F(ServicosGerenteFalso, EstadosCongelamentoENomeInvalido) {
  using A = TServiceManager::TAnswer;
  struct {
    A Consulta;
    const char* Atividade;
    const char* Congelamento;
    TStatusServico Esperado;
  } const vCasos[] = {
      {A::Ok, "active", "running", ssEmExecucao},  {A::Ok, "active", "frozen", ssPausado},
      {A::Ok, "active", "freezing", ssIndefinido}, {A::Ok, "active", "thawing", ssIndefinido},
      {A::InvalidName, "", "", ssNaoInstalado},    {A::Failed, "", "", ssIndefinido},
  };
  for (const auto& c : vCasos) {
    vRoteiro.Consulta = c.Consulta;
    vRoteiro.Estado = {"loaded", c.Atividade, c.Congelamento};
    EXPECT_EQ(F().VerificaServico("quenarde"), c.Esperado) << c.Atividade << "/" << c.Congelamento;
  }
  // Names no unit can have are not even asked about.
  vRoteiro = {};
  // An empty name, a slash, a path climbing up, a space and 300 characters are all rejected. The
  // query says not installed, start and stop give false, and the fake is never called.
  const std::string vNomes[] = {"", "a/b", "../x", "um nome", std::string(300, 'a')};
  for (const std::string& vNome : vNomes) {
    EXPECT_EQ(F().VerificaServico(vNome), ssNaoInstalado) << vNome;
    EXPECT_FALSE(F().IniciarServico(vNome)) << vNome;
    EXPECT_FALSE(F().PararServico(vNome)) << vNome;
  }
  EXPECT_TRUE(vRoteiro.Chamadas.empty());
}

TEST(Servicos, SemBarramentoDoSistema) {
  // The system bus points at a socket that does not exist, with no fake factory set. The query
  // must give undefined rather than not installed, and start and stop must fail.
  TVariavel vBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quenarde-bus");
  EXPECT_EQ(F().VerificaServico("quenarde"), ssIndefinido);
  EXPECT_FALSE(F().IniciarServico("quenarde"));
  EXPECT_FALSE(F().PararServico("quenarde"));
}

// With no display, the process id and the window handles for this very process are 0. The focus
// and Caps Lock calls only need to return.
TEST(Janelas, SemTelaRespondemNada) {
  EXPECT_EQ(UClassFuncoes::TFuncoes::RetornaIdProcesso(), 0);
  EXPECT_EQ(F().GetHWNDFromPID(::getpid()), 0u);
  EXPECT_EQ(UClassFuncoes::TFuncoes::GetHWNDFromPID(::getpid()), 0u);
  F().SetaFocoProcessoExterno(0);
  F().LigaDesligaCapsLock(true);
}

}  // namespace
}  // namespace quenarde
