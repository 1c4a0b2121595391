#pragma once

#include <string>

namespace quenarde {

// One row of CST_CFOP: a fiscal-operation code admitted for a tax-situation code.
class TCst_cfop {
 public:
  const std::string& Codtribut() const { return vCodtribut; }
  void SetCodtribut(const std::string& pValue) { vCodtribut = pValue; }
  const std::string& Cfop() const { return vCfop; }
  void SetCfop(const std::string& pValue) { vCfop = pValue; }

 private:
  std::string vCodtribut;
  std::string vCfop;
};

}  // namespace quenarde
