// The log's alerts and errors mirrored on a descriptor (the service's stderr), as the journal
// takes them: one line each, with the priority prefix when asked, a repeated text once a minute.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/LogDoTeste.h"
#include "support/TempDir.h"
#include <quenarde/infra/EspelhoJournal.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde::test {
namespace {

using namespace std::chrono_literals;
using TRelogio = TEspelhoJournal::TRelogio;

// Gives each test the exact bytes written to the descriptor: the file sits in its own temporary
// folder, is opened truncated on construction and closed on destruction, and Texto rereads the
// whole file on each call.
class TSaidaEmArquivo {
 public:
  TSaidaEmArquivo() : vDir("espelho"), vCaminho(vDir.File("saida")) {
    vDescritor = ::open(vCaminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  ~TSaidaEmArquivo() { ::close(vDescritor); }
  int Descritor() const { return vDescritor; }
  std::string Texto() const { return ReadBinaryFile(vCaminho); }

 private:
  TTempDir vDir;
  std::string vCaminho;
  int vDescritor = -1;
};

// Each case gets a fresh file and mirror, so the expected text is the whole output of one Escreve.
// The last case shows that a CRLF and a bare LF inside the text each become one blank, so the
// entry stays on one line.
TEST(EspelhoJournal, UmaLinhaPorEntradaComAPrioridadeQuandoPedida) {
  const struct {
    bool Prioridade;
    TTipoLog Tipo;
    const char* Texto;
    const char* Linha;
  } vCasos[] = {
      {true, TTipoLog::Erro, "Falha ao processar pendências: x",
       "<3>ERRO [F] Falha ao processar pendências: x\n"},
      {true, TTipoLog::Alerta, "servidor não responde há 70 s",
       "<4>ALERTA [F] servidor não responde há 70 s\n"},
      {false, TTipoLog::Erro, "sem prefixo", "ERRO [F] sem prefixo\n"},
      {true, TTipoLog::Erro, "Não foi possível.\r\nEntre em contato\nagora",
       "<3>ERRO [F] Não foi possível. Entre em contato agora\n"},
  };
  for (const auto& vCaso : vCasos) {
    TSaidaEmArquivo vSaida;
    TEspelhoJournal vEspelho(vSaida.Descritor(), vCaso.Prioridade);
    vEspelho.Escreve(vCaso.Tipo, "F", vCaso.Texto);
    EXPECT_EQ(vSaida.Texto(), vCaso.Linha) << vCaso.Texto;
  }
}

// The times are passed in, so the real clock plays no part. With a 60 s window, the F error at t0
// is written and those at 5 s and 59 s are held back. The alert and the G error differ in level or
// source, so each is written. At 60 s the line is written with the count 2. At 121 s, 61 s after
// that line, it is written plain because nothing was held back.
TEST(EspelhoJournal, TextoRepetidoSaiUmaVezPorMinutoEDizQuantasFaltaram) {
  TSaidaEmArquivo vSaida;
  TEspelhoJournal vEspelho(vSaida.Descritor(), true, 60s);
  const TRelogio::time_point t0 = TRelogio::now();
  vEspelho.Escreve(TTipoLog::Erro, "F", "banco fora", t0);
  vEspelho.Escreve(TTipoLog::Erro, "F", "banco fora", t0 + 5s);
  vEspelho.Escreve(TTipoLog::Erro, "F", "banco fora", t0 + 59s);
  vEspelho.Escreve(TTipoLog::Alerta, "F", "banco fora", t0 + 10s);  // another level: its own line
  vEspelho.Escreve(TTipoLog::Erro, "G", "banco fora", t0 + 10s);    // another source too
  vEspelho.Escreve(TTipoLog::Erro, "F", "banco fora", t0 + 60s);
  vEspelho.Escreve(TTipoLog::Erro, "F", "banco fora", t0 + 121s);
  EXPECT_EQ(vSaida.Texto(),
            "<3>ERRO [F] banco fora\n"
            "<4>ALERTA [F] banco fora\n"
            "<3>ERRO [G] banco fora\n"
            "<3>ERRO [F] banco fora (repetida mais 2 vezes desde a linha anterior igual)\n"
            "<3>ERRO [F] banco fora\n");
}

// The log hands the mirror its alerts and errors only, and only those it logs.
TEST(EspelhoJournal, LogEspelhaAlertasEErros) {
  TLogArquivo& vLog = LogDoTeste();
  std::vector<std::string> vEspelhadas;
  // Records level word, source and text, so the expected list also shows that a null source comes
  // out as * and that the error word is padded with blanks.
  vLog.DefineEspelho([&](TTipoLog pTipo, const std::string& pFonte, const std::string& pTexto) {
    vEspelhadas.push_back(PalavraNivel(pTipo) + "|" + pFonte + "|" + pTexto);
  });
  vLog.Debug(nullptr, "d");
  vLog.Info("TFonte", "i");
  vLog.Alerta("TFonte", "a");
  vLog.Erro(nullptr, "e");
  // Turning the log off silences the mirror too, and a null mirror drops the callback, so neither
  // of the last two errors may appear. Clearing it also releases the callback's reference to the
  // local vector.
  vLog.LogAtivo(false);
  vLog.Erro(nullptr, "desligado");
  vLog.LogAtivo(true);
  vLog.DefineEspelho(nullptr);
  vLog.Erro(nullptr, "sem espelho");
  EXPECT_EQ(vEspelhadas, (std::vector<std::string>{"ALERTA|TFonte|a", "ERRO  |*|e"}));
}

}  // namespace
}  // namespace quenarde::test
