#pragma once

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

namespace quenarde::test {

// Both registry hives in folders of the test (QUENARDE_REGISTRO_MAQUINA and
// QUENARDE_REGISTRO_USUARIO point at them while the object lives; unset afterwards).
class TRegistroDoTeste {
 public:
  TRegistroDoTeste() {
    ::setenv("QUENARDE_REGISTRO_MAQUINA", vMaquina.Path().c_str(), 1);
    ::setenv("QUENARDE_REGISTRO_USUARIO", vUsuario.Path().c_str(), 1);
  }
  ~TRegistroDoTeste() {
    ::unsetenv("QUENARDE_REGISTRO_MAQUINA");
    ::unsetenv("QUENARDE_REGISTRO_USUARIO");
  }
  TRegistroDoTeste(const TRegistroDoTeste&) = delete;
  TRegistroDoTeste& operator=(const TRegistroDoTeste&) = delete;

  const std::string& Maquina() const { return vMaquina.Path(); }
  const std::string& Usuario() const { return vUsuario.Path(); }

 private:
  TTempDir vMaquina{"quenarde-reg-m"};
  TTempDir vUsuario{"quenarde-reg-u"};
};

}  // namespace quenarde::test
