#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <quenarde/platform/MessagePresenter.h>

namespace quenarde::test {

// Records every box instead of showing it and answers from a queue (then
// with the box's default button). Install it for one test with
// TPresenterScope.
class TFakeMessagePresenter : public TMessagePresenter {
 public:
  struct TBox {
    TMsgDlgType Type;
    std::string Text;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Default;
    std::string Caption;
  };

  TMsgDlgBtn Show(TMsgDlgType pType, const std::string& pText, const TMsgDlgButtons& pButtons,
                  TMsgDlgBtn pDefault, const std::string& pCaption) override {
    Boxes.push_back({pType, pText, pButtons, pDefault, pCaption});
    if (Answers.empty()) return pDefault;
    const TMsgDlgBtn vAnswer = Answers.front();
    Answers.pop_front();
    return vAnswer;
  }

  std::vector<TBox> Boxes;
  std::deque<TMsgDlgBtn> Answers;
};

// Installs a fake presenter for the lifetime of the object, then restores the
// console presenter.
class TPresenterScope {
 public:
  TPresenterScope() : vFake(std::make_shared<TFakeMessagePresenter>()) {
    SetMessagePresenter(vFake);
  }
  ~TPresenterScope() { SetMessagePresenter(nullptr); }
  TPresenterScope(const TPresenterScope&) = delete;
  TPresenterScope& operator=(const TPresenterScope&) = delete;

  TFakeMessagePresenter& operator*() const { return *vFake; }
  TFakeMessagePresenter* operator->() const { return vFake.get(); }

 private:
  std::shared_ptr<TFakeMessagePresenter> vFake;
};

}  // namespace quenarde::test
