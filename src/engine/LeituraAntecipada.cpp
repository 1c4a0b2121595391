#include <quenarde/engine/LeituraAntecipada.h>

#include <utility>

namespace quenarde {

TLeituraAntecipada::TLeituraAntecipada(std::string pPasta, std::vector<int> pIds, TLeitura pLeitura)
    : vPasta(std::move(pPasta)),
      vIds(std::move(pIds)),
      vLeitura(pLeitura),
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
    {
      std::unique_lock vGuarda(vTrava);
      vMudou.wait(vGuarda, [&] { return vParar || i < vProximo + Janela; });
      if (vParar) return;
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
      vLidos[i] = std::move(vLido);
    }
    vMudou.notify_all();
  }
}

std::unique_ptr<TColCampo> TLeituraAntecipada::Campos(int pId) {
  std::unique_lock vGuarda(vTrava);
  if (vProximo >= vIds.size() || vIds[vProximo] != pId) return nullptr;
  const std::size_t i = vProximo;
  vMudou.wait(vGuarda, [&] { return vLidos[i].Pronto; });
  TLido vLido = std::move(vLidos[i]);
  ++vProximo;
  vGuarda.unlock();
  vMudou.notify_all();  // the reader may be waiting for room
  return std::move(vLido.Campos);
}

}  // namespace quenarde
