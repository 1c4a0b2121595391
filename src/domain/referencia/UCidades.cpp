/*
 * Registers TCidades for reflection: TObject parent, default factory, no properties.
 */
#include <quenarde/domain/referencia/UCidades.h>

namespace quenarde {

const TClassInfo& TCidades::StaticClass() {
  static const TClassInfo vInfo("TCidades", &TObject::StaticClass(), NewOf<TCidades>, {});
  return vInfo;
}

}  // namespace quenarde
