/*
 * Looks up pForm in Core and converts its value with StrToIntDef, catching any exception as 0.
 */
#include <quenarde/domain/sessao/UProcessos.h>

#include <exception>

#include <quenarde/platform/Format.h>

namespace quenarde {

int TProcessos::getCoreProcess(const std::string& pForm) const {
  try {
    return StrToIntDef(vCore.Values(pForm), 0);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace quenarde
