#pragma once

#include <QPointer>
#include <QWidget>

#include <quenarde/platform/Captioned.h>

namespace quenarde {

// A Qt window's title as the caption of a form. The widget is borrowed; once
// it is gone the caption reads empty and writes are dropped. GUI thread only.
class TQtCaptioned : public TCaptioned {
 public:
  explicit TQtCaptioned(QWidget* pWidget) : vWidget(pWidget) {}
  std::string Caption() const override;
  void SetCaption(const std::string& pCaption) override;

 private:
  QPointer<QWidget> vWidget;
};

}  // namespace quenarde
