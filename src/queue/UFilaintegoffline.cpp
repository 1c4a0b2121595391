#include <quenarde/queue/UFilaintegoffline.h>

#include <quenarde/platform/Format.h>
#include <quenarde/platform/Paths.h>

namespace quenarde {

const TClassInfo& TFilaintegoffline::StaticClass() {
  using T = TFilaintegoffline;
  static const TClassInfo vInfo(
      "TFilaintegoffline", &TPersistent::StaticClass(), NewOf<T>,
      {prop::Field("Id", &T::vId), prop::Field("Id_origem", &T::vId_origem),
       prop::Field("Codempresa", &T::vCodempresa), prop::Field("Maquina", &T::vMaquina),
       prop::Field("Acao", &T::vAcao), prop::Field("Status", &T::vStatus),
       prop::Field("Tabela", &T::vTabela), prop::Field("Script", &T::vScript),
       prop::Field("Data_inclusao", &T::vData_inclusao),
       prop::Field("Data_execucao", &T::vData_execucao), prop::Field("Msg_erro", &T::vMsg_erro)});
  return vInfo;
}

const TClassInfo& TColFilaintegoffline::StaticClass() {
  static const TClassInfo vInfo("TColFilaintegoffline", &TObjectList::StaticClass(),
                                NewOf<TColFilaintegoffline>, {});
  return vInfo;
}

const TClassInfo& TCampo::StaticClass() {
  static const TClassInfo vInfo(
      "TCampo", &TClassJson::StaticClass(), NewOf<TCampo>,
      {prop::Field("nome", &TCampo::FNome), prop::Field("tipo", &TCampo::FTipo),
       prop::Field("valor", &TCampo::FValor)});
  return vInfo;
}

const TClassInfo& TColCampo::StaticClass() {
  static const TClassInfo vInfo("TColCampo", &TObjectList::StaticClass(), NewOf<TColCampo>, {});
  return vInfo;
}

void RegistraClassesFila() { RegisterClass(TCampo::StaticClass()); }

namespace {
// Linked in with the list classes that need it, so a program that maps
// scripts finds TCampo even before it calls RegistraClassesFila.
const bool vCampoRegistrado = (RegistraClassesFila(), true);
}  // namespace

std::string CaminhoScript(int pId) { return ExeDir() + "FILA/" + IntToStr(pId) + ".json"; }

std::unique_ptr<TColCampo> LeScript(const std::string& pTexto, int pId) {
  RegistraClassesFila();
  const std::unique_ptr<TJson> vJson = ParseJson(pTexto);
  if (!vJson) {
    throw Exception("Não foi possível ler o script SQL do registro de ID: " + IntToStr(pId));
  }
  return TFuncoesJson::JsonToObject<TColCampo>(vJson.get());
}

// Written with a strict JSON writer: the mapper's writer leaves backslashes
// and tabs raw, which JSON readers reject.
std::string GeraScript(const TColCampo& pCampos) {
  TJson vScript = TJson::array();
  for (int i = 0; i < pCampos.Count(); ++i) {
    const TCampo* vCampo = pCampos.Retorna(i);
    if (!vCampo) continue;
    vScript.push_back(
        TJson{{"nome", vCampo->nome()}, {"tipo", vCampo->tipo()}, {"valor", vCampo->valor()}});
  }
  // The byte-order mark makes the reader take the file as UTF-8 (without one it
  // reads the ANSI code page).
  return "\xEF\xBB\xBF" + vScript.dump(1, '\t');
}

bool TipoCampoValido(const std::string& pTipo) {
  for (const char* vTipo : {"S", "C", "D", "F", "I", "B", "BI"}) {
    if (pTipo == vTipo) return true;
  }
  return false;
}

}  // namespace quenarde
