#pragma once

#include <QPointer>
#include <QWidget>

#include <quenarde/platform/MessagePresenter.h>

namespace quenarde {

// Shows each box as a modal QMessageBox: the icon of its type, Portuguese
// button texts, the given default button, and the caption or, when none, the
// application's name. Main (GUI) thread only.
class TQtMessagePresenter : public TMessagePresenter {
 public:
  // pParent (borrowed, may be null) centres the boxes over a window.
  explicit TQtMessagePresenter(QWidget* pParent = nullptr);
  TMsgDlgBtn Show(TMsgDlgType pType, const std::string& pText, const TMsgDlgButtons& pButtons,
                  TMsgDlgBtn pDefault, const std::string& pCaption) override;

 private:
  QPointer<QWidget> vParent;
};

// Makes the Qt presenter the process presenter; the program calls it once
// the QApplication exists.
void InstallQtMessagePresenter(QWidget* pParent = nullptr);

}  // namespace quenarde
