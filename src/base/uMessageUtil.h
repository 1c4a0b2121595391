#pragma once

#include <string>

#include <quenarde/platform/MessagePresenter.h>

namespace quenarde {

class TControl;

// The one way application code shows modal message boxes. Each box goes to
// the process presenter (platform/MessagePresenter.h); a program without a
// window keeps the console presenter, which shows nothing and answers Yes.
// Afterwards the focus moves to pComponenteFoco (borrowed) when it can take
// it. User-interface thread only.
class TMessageUtil {
 public:
  TMessageUtil() = delete;

  static bool Alerta(const std::string& pAlerta, TControl* pComponenteFoco = nullptr);
  static bool Erro(const std::string& pErro, TControl* pComponenteFoco = nullptr);
  static bool Informacao(const std::string& pInformacao, TControl* pComponenteFoco = nullptr);
  // Yes/No question with mbDefault focused; true when the answer is Yes.
  static bool Pergunta(const std::string& pPergunta, TMsgDlgBtn mbDefault = mbYes,
                       TControl* pComponenteFoco = nullptr);
  static bool Pergunta(const std::string& pPergunta, TControl* pComponenteFoco,
                       TMsgDlgBtn pBotaoFocado);
};

}  // namespace quenarde
