/*
 * A reader thread parses the batch's files in ID order into vLidos, pausing under vTrava while the
 * window or the byte budget is full; Campos hands them out in the same order, freeing their bytes
 * and waking the reader. Shared state changes only under vTrava, with vMudou signalled after each
 * change.
 */
#include <quenarde/engine/LeituraAntecipada.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace quenarde {

// vLeitor is declared last, so the thread starts only after every other member, vLidos included,
// is built.
TLeituraAntecipada::TLeituraAntecipada(std::string pPasta, std::vector<int> pIds, TLeitura pLeitura,
                                       std::uintmax_t pOrcamento)
    : vPasta(std::move(pPasta)),
      vIds(std::move(pIds)),
      vLeitura(pLeitura),
      vOrcamento(pOrcamento),
      vLidos(vIds.size()),
      vLeitor([this] { Le(); }) {}

TLeituraAntecipada::~TLeituraAntecipada() {
  {
    const std::lock_guard vGuarda(vTrava);
    vParar = true;
  }
  vMudou.notify_all();
  vLeitor.join();
}

void TLeituraAntecipada::Le() {
  for (std::size_t i = 0; i < vIds.size(); ++i) {
    // Its size on disk, before it is read: what reading it will hold.
    std::error_code vErro;
    const std::uintmax_t vTamanho =
        std::filesystem::file_size(vPasta + std::to_string(vIds[i]) + ".json", vErro);
    const std::uintmax_t vBytes = vErro ? 0 : vTamanho;
    {
      std::unique_lock vGuarda(vTrava);
      // Example with Janela 64: while vProximo is 0, files 0 to 63 are read and file 64 waits;
      // with 700 of a budget of 1000 held, a 400-byte file waits, yet any file is read when
      // nothing is held.
      vMudou.wait(vGuarda, [&] {
        return vParar ||
               (i < vProximo + Janela && (vRetido == 0 || vRetido + vBytes <= vOrcamento));
      });
      if (vParar) return;
      vRetido += vBytes;
      vPico = std::max(vPico, vRetido);
    }
    TLido vLido;
    try {
      vLido.Campos = vLeitura(vPasta, vIds[i]);
    } catch (...) {
      // Left to the worker: it reads the file again and reports what it finds then.
    }
    vLido.Pronto = true;
    {
      const std::lock_guard vGuarda(vTrava);
      if (vLido.Campos) {
        vLido.Bytes = vBytes;
      } else {
        vRetido -= vBytes;
      }
      vLidos[i] = std::move(vLido);
    }
    vMudou.notify_all();
  }
}

std::uintmax_t TLeituraAntecipada::PicoRetido() {
  const std::lock_guard vGuarda(vTrava);
  return vPico;
}

std::unique_ptr<TColCampo> TLeituraAntecipada::Campos(int pId) {
  std::unique_lock vGuarda(vTrava);
  if (vProximo >= vIds.size() || vIds[vProximo] != pId) return nullptr;
  const std::size_t i = vProximo;
  vMudou.wait(vGuarda, [&] { return vLidos[i].Pronto; });
  TLido vLido = std::move(vLidos[i]);
  vRetido -= vLido.Bytes;
  ++vProximo;
  vGuarda.unlock();
  vMudou.notify_all();  // the reader may be waiting for room
  return std::move(vLido.Campos);
}

}  // namespace quenarde
