#pragma once

#include <stdlib.h>

#include <string>

namespace quenarde::test {

// Sets (or, with nullptr, removes) an environment variable for the lifetime
// of the object, then restores what was there.
class TVariavel {
 public:
  TVariavel(const char* pNome, const char* pValor) : vNome(pNome) {
    const char* v = ::getenv(pNome);
    vTinha = v != nullptr;
    if (vTinha) vAntigo = v;
    if (pValor != nullptr) {
      ::setenv(pNome, pValor, 1);
    } else {
      ::unsetenv(pNome);
    }
  }
  ~TVariavel() {
    if (vTinha) {
      ::setenv(vNome.c_str(), vAntigo.c_str(), 1);
    } else {
      ::unsetenv(vNome.c_str());
    }
  }
  TVariavel(const TVariavel&) = delete;
  TVariavel& operator=(const TVariavel&) = delete;

 private:
  std::string vNome, vAntigo;
  bool vTinha = false;
};

}  // namespace quenarde::test
