/*
 * Adapts a borrowed QLineEdit to TEditControl. Every call does nothing, or returns empty or false,
 * once the widget is gone. ParentTabPage looks two parents up for a QTabWidget and stores the
 * found page in vPage, so the returned pointer lives inside this adapter and is overwritten by the
 * next call.
 */
#include <quenarde/app/QtEditControl.h>

#include <QLineEdit>
#include <QTabWidget>

namespace quenarde {

void TQtTabPage::BringToFront() {
  if (vTabs && vPage) vTabs->setCurrentWidget(vPage);
}

TQtEditControl::TQtEditControl(QLineEdit* pEdit) : vEdit(pEdit) {}

bool TQtEditControl::Enabled() const { return vEdit && vEdit->isEnabled(); }

bool TQtEditControl::CanFocus() const {
  return vEdit && vEdit->isEnabled() && vEdit->isVisible() && vEdit->focusPolicy() != Qt::NoFocus;
}

void TQtEditControl::SetFocus() {
  if (vEdit) vEdit->setFocus(Qt::OtherFocusReason);
}

std::string TQtEditControl::Text() const {
  if (!vEdit) return "";
  // displayText includes the mask's literal characters and its blank characters.
  QString vTexto = vEdit->displayText();
  const QString vMascara = vEdit->inputMask();
  if (!vMascara.isEmpty()) {
    // The blank character follows the last ';' of the mask (a blank by default).
    const int vSeparador = vMascara.lastIndexOf(';');
    // With mask "99/99/9999;_", the blank is '_', so an untouched "__/__/____" reads "  /  /    ".
    // With no ';' or nothing after it, the blank is ' '.
    const QChar vBranco = vSeparador >= 0 && vSeparador + 1 < vMascara.size()
                              ? vMascara.at(vSeparador + 1)
                              : QChar(' ');
    vTexto.replace(vBranco, QChar(' '));
  }
  return vTexto.toStdString();
}

void TQtEditControl::SetText(const std::string& pText) {
  if (vEdit) vEdit->setText(QString::fromStdString(pText));
}

void TQtEditControl::Clear() {
  if (vEdit) vEdit->clear();
}

TTabPage* TQtEditControl::ParentTabPage() {
  if (!vEdit) return nullptr;
  QWidget* vPagina = vEdit->parentWidget();
  // A QTabWidget keeps its pages in an inner stacked widget.
  QWidget* vPilha = vPagina != nullptr ? vPagina->parentWidget() : nullptr;
  auto* vAbas = vPilha != nullptr ? qobject_cast<QTabWidget*>(vPilha->parentWidget()) : nullptr;
  // This rejects a widget that merely sits two levels under a QTabWidget without being one of its
  // pages.
  if (vAbas == nullptr || vAbas->indexOf(vPagina) < 0) return nullptr;
  // The page is rebuilt on every call, so callers must not hold the pointer across calls expecting
  // an earlier page.
  vPage = TQtTabPage(vAbas, vPagina);
  return &vPage;
}

}  // namespace quenarde
