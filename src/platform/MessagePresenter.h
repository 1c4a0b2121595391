#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quenarde {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons of a message box, named as the VCL names them.
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

// Shows modal message boxes. The application installs the presenter of its
// toolkit at start-up; tests install a recording one. Show runs on the
// user-interface thread and returns the button chosen.
class TMessagePresenter {
 public:
  virtual ~TMessagePresenter() = default;
  // pCaption "" = the application's title. pDefault is one of pButtons.
  virtual TMsgDlgBtn Show(TMsgDlgType pType, const std::string& pText,
                          const TMsgDlgButtons& pButtons, TMsgDlgBtn pDefault,
                          const std::string& pCaption) = 0;
};

// For programs without a window: shows nothing; a question with a Yes button
// is answered Yes, anything else OK (or its first button when OK is absent).
class TConsoleMessagePresenter : public TMessagePresenter {
 public:
  TMsgDlgBtn Show(TMsgDlgType pType, const std::string& pText, const TMsgDlgButtons& pButtons,
                  TMsgDlgBtn pDefault, const std::string& pCaption) override;
};

// The process-wide presenter (the console one until another is installed).
// The returned pointer keeps the presenter alive while it is used, even if
// another is installed meanwhile. Thread-safe.
std::shared_ptr<TMessagePresenter> MessagePresenter();
// nullptr restores the console presenter.
void SetMessagePresenter(std::shared_ptr<TMessagePresenter> pPresenter);

}  // namespace quenarde
