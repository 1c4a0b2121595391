/*
 * Hands each watched event to PScrollDbGrid. An event it marks handled is consumed, and any other
 * passes on.
 */
#include <quenarde/app/QtRolagemGrade.h>

#include <quenarde/app/UClassFuncoesGrade.h>

namespace quenarde {

bool TQtRolagemGrade::eventFilter(QObject* pObjeto, QEvent* pEvento) {
  bool vTratada = false;
  UClassFuncoes::TFuncoesGrade::PScrollDbGrid(*pObjeto, *pEvento, vTratada);
  return vTratada || QObject::eventFilter(pObjeto, pEvento);
}

}  // namespace quenarde
