#pragma once

#include <cstdint>
#include <string>

#include <quenarde/platform/StringList.h>

namespace quenarde {

// Numbers kept per module (CTe, MDFe, ...) and, in Core, per form as
// name=value lines. Owned by the session.
class TProcessos {
 public:
  TProcessos() = default;
  TProcessos(const TProcessos&) = delete;
  TProcessos& operator=(const TProcessos&) = delete;

  uint32_t CTe = 0;
  uint32_t MDFe = 0;
  uint32_t LiquidacaoCartoes = 0;
  uint32_t ConciliacaoCartoes = 0;
  uint32_t ConciliacaoBancaria = 0;

  TStringList& Core() { return vCore; }
  const TStringList& Core() const { return vCore; }
  // The integer stored under pForm in Core; 0 when the name is missing or its
  // value is not an integer. Never raises.
  int getCoreProcess(const std::string& pForm) const;

 private:
  TStringList vCore;
};

}  // namespace quenarde
