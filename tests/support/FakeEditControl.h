#pragma once

#include <string>
#include <vector>

#include <quenarde/platform/EditControl.h>

namespace quenarde::test {

// A tab page that counts how often it was brought to the front.
class TFakeTabPage : public TTabPage {
 public:
  void BringToFront() override { ++BroughtToFront; }
  int BroughtToFront = 0;
};

// An edit field in memory. A masked date field starts as "  /  /    " and
// is cleared back to it; an unmasked one clears to "".
class TFakeEditControl : public TEditControl {
 public:
  explicit TFakeEditControl(std::string pText = "", std::string pEmpty = "")
      : vText(std::move(pText)), vEmpty(std::move(pEmpty)) {}
  static TFakeEditControl Date(const std::string& pText) {
    return TFakeEditControl(pText, "  /  /    ");
  }

  bool Enabled() const override { return IsEnabled; }
  bool CanFocus() const override { return IsEnabled && Focusable; }
  void SetFocus() override { ++FocusCount; }
  std::string Text() const override { return vText; }
  void SetText(const std::string& pText) override { vText = pText; }
  void Clear() override {
    vText = vEmpty;
    ++ClearCount;
  }
  TTabPage* ParentTabPage() override { return OnTabPage ? &Page : nullptr; }

  bool IsEnabled = true;
  bool Focusable = true;
  bool OnTabPage = false;
  int FocusCount = 0;
  int ClearCount = 0;
  TFakeTabPage Page;

 private:
  std::string vText;
  std::string vEmpty;
};

}  // namespace quenarde::test
