#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde {

// Reads and parses the script files of a batch on a thread of its own, in the batch's order,
// while the worker executes the rows before them (or commits the batch before): the file system's
// time leaves the database's path. The worker takes each row's entries once, in order; a file
// whose read failed is left to the worker, which reads it again and reports what it finds then.
// At most Janela files, and at most pOrcamento bytes of script files (by their size on disk), wait
// read and not taken; a single file larger than that is still read, alone.
class TLeituraAntecipada {
 public:
  static constexpr std::size_t Janela = 64;

  // pLeitura reads and parses the file of one ID (raising when it cannot).
  using TLeitura = std::unique_ptr<TColCampo> (*)(const std::string& pPasta, int pId);

  TLeituraAntecipada(std::string pPasta, std::vector<int> pIds, TLeitura pLeitura,
                     std::uintmax_t pOrcamento = UINTMAX_MAX);
  ~TLeituraAntecipada();  // stops the reading and waits for it
  TLeituraAntecipada(const TLeituraAntecipada&) = delete;
  TLeituraAntecipada& operator=(const TLeituraAntecipada&) = delete;

  const std::vector<int>& Ids() const { return vIds; }
  // The most bytes of script files held read and not taken at any moment so far.
  std::uintmax_t PicoRetido();

  // The entries of pId when it is the next ID of the batch not yet taken (waiting for its read);
  // nullptr for any other ID and when its read failed (the caller reads it itself).
  std::unique_ptr<TColCampo> Campos(int pId);

 private:
  struct TLido {
    std::unique_ptr<TColCampo> Campos;  // null when the read failed
    std::uintmax_t Bytes = 0;           // counted in vRetido until taken
    bool Pronto = false;
  };

  void Le();

  const std::string vPasta;
  const std::vector<int> vIds;
  const TLeitura vLeitura;
  const std::uintmax_t vOrcamento;
  std::vector<TLido> vLidos;   // one per ID, guarded by vTrava
  std::size_t vProximo = 0;    // the next ID the worker takes
  std::uintmax_t vRetido = 0;  // bytes read (or being read) and not taken, guarded by vTrava
  std::uintmax_t vPico = 0;
  bool vParar = false;
  std::mutex vTrava;
  std::condition_variable vMudou;
  std::thread vLeitor;
};

}  // namespace quenarde
