#pragma once

#include <QPointer>

#include <quenarde/platform/EditControl.h>

class QLineEdit;
class QTabWidget;
class QWidget;

namespace quenarde {

// A page of a QTabWidget.
class TQtTabPage : public TTabPage {
 public:
  TQtTabPage() = default;
  TQtTabPage(QTabWidget* pTabs, QWidget* pPage) : vTabs(pTabs), vPage(pPage) {}
  void BringToFront() override;

 private:
  QPointer<QTabWidget> vTabs;
  QPointer<QWidget> vPage;
};

// TEditControl over a QLineEdit, masked ("99/99/9999") or not. Text() reads
// the displayed text with the mask's blank character shown as a blank, so an
// untouched date field reads "  /  /    ". The widget is borrowed; once it is
// destroyed the adapter reads as an empty, disabled field. Main thread only.
class TQtEditControl : public TEditControl {
 public:
  explicit TQtEditControl(QLineEdit* pEdit);

  bool Enabled() const override;
  bool CanFocus() const override;
  void SetFocus() override;
  std::string Text() const override;
  void SetText(const std::string& pText) override;
  void Clear() override;
  // The page when the field's parent is a page of a QTabWidget.
  TTabPage* ParentTabPage() override;

 private:
  QPointer<QLineEdit> vEdit;
  TQtTabPage vPage;
};

}  // namespace quenarde
