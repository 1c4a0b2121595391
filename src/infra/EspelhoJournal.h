#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include <quenarde/infra/Tipos.h>

namespace quenarde {

// The log's Alerta and Erro lines also on a file descriptor (the service's stderr, which systemd
// sends to the journal), one line each: "<4>ALERTA [fonte] texto" / "<3>ERRO [fonte] texto", the
// "<N>" syslog priority only when pPrioridade (the descriptor is the journal's stream: the journal
// takes the prefix in and `journalctl -p warning` finds the line). Line breaks of the text become
// blanks.
//
// The same level, source and text is written at most once per pIntervalo; the first line written
// after that says how many were left out meanwhile. A failed write is dropped. Thread-safe.
class TEspelhoJournal {
 public:
  using TRelogio = std::chrono::steady_clock;

  TEspelhoJournal(int pDescritor, bool pPrioridade,
                  std::chrono::seconds pIntervalo = std::chrono::seconds(60));

  void Escreve(TTipoLog pTipo, const std::string& pFonte, const std::string& pTexto) {
    Escreve(pTipo, pFonte, pTexto, TRelogio::now());
  }
  void Escreve(TTipoLog pTipo, const std::string& pFonte, const std::string& pTexto,
               TRelogio::time_point pAgora);

 private:
  struct TVisto {
    TRelogio::time_point Escrita;
    long long Omitidas = 0;
  };
  void EsqueceAntigas(TRelogio::time_point pAgora);

  const int vDescritor;
  const bool vPrioridade;
  const std::chrono::seconds vIntervalo;
  std::mutex vTrava;  // guards vVistas
  std::map<std::string, TVisto> vVistas;
};

}  // namespace quenarde
