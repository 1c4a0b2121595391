/*
 * Reads and writes the guarded widget's title, doing nothing once QPointer has become null.
 */
#include <quenarde/app/QtCaptioned.h>

namespace quenarde {

std::string TQtCaptioned::Caption() const {
  return vWidget ? vWidget->windowTitle().toStdString() : std::string();
}

void TQtCaptioned::SetCaption(const std::string& pCaption) {
  if (vWidget) vWidget->setWindowTitle(QString::fromStdString(pCaption));
}

}  // namespace quenarde
