/*
 * Thin wrappers that show one modal box through the process presenter and then move the focus;
 * every box goes through Mostra, which passes an empty caption, and only Pergunta turns the answer
 * into its result.
 */
#include <quenarde/base/uMessageUtil.h>

#include <quenarde/platform/EditControl.h>

namespace quenarde {

namespace {

TMsgDlgBtn Mostra(TMsgDlgType pTipo, const std::string& pTexto, const TMsgDlgButtons& pBotoes,
                  TMsgDlgBtn pPadrao, TControl* pComponenteFoco) {
  const TMsgDlgBtn vResposta = MessagePresenter()->Show(pTipo, pTexto, pBotoes, pPadrao, "");
  // The focus moves only after the box closes, and only when a control is given and can take it.
  if (pComponenteFoco != nullptr && pComponenteFoco->CanFocus()) pComponenteFoco->SetFocus();
  return vResposta;
}

}  // namespace

bool TMessageUtil::Alerta(const std::string& pAlerta, TControl* pComponenteFoco) {
  Mostra(TMsgDlgType::mtWarning, pAlerta, {mbOK}, mbOK, pComponenteFoco);
  return true;
}

bool TMessageUtil::Erro(const std::string& pErro, TControl* pComponenteFoco) {
  Mostra(TMsgDlgType::mtError, pErro, {mbOK}, mbOK, pComponenteFoco);
  return true;
}

bool TMessageUtil::Informacao(const std::string& pInformacao, TControl* pComponenteFoco) {
  Mostra(TMsgDlgType::mtInformation, pInformacao, {mbOK}, mbOK, pComponenteFoco);
  return true;
}

bool TMessageUtil::Pergunta(const std::string& pPergunta, TMsgDlgBtn mbDefault,
                            TControl* pComponenteFoco) {
  // Only mbYes counts as true; No or any other button the presenter returns gives false.
  return Mostra(TMsgDlgType::mtConfirmation, pPergunta, {mbYes, mbNo}, mbDefault,
                pComponenteFoco) == mbYes;
}

bool TMessageUtil::Pergunta(const std::string& pPergunta, TControl* pComponenteFoco,
                            TMsgDlgBtn pBotaoFocado) {
  // This overload only reorders its arguments for the first Pergunta.
  return Pergunta(pPergunta, pBotaoFocado, pComponenteFoco);
}

}  // namespace quenarde
