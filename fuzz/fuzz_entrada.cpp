// The engine's entrance as the worker runs it, short of the database: the bytes of a
// FILA/<ID>.json file on disk, read by the script reader (regular file, size limit, byte-order
// mark), mapped to entries, the statement checked and parsed, and every entry bound by its type
// code to the parameters of a real statement object (on a connection that is never opened).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/ScriptFila.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/queue/UFilaintegoffline.h>

using namespace quenarde;

namespace {

constexpr std::uintmax_t Limite = 16384;

std::string gPasta;                     // a folder of this run, with a trailing separator
std::unique_ptr<TConnection> gConexao;  // never opened: parameters only

bool Comeca(const std::string& pTexto, const std::string& pInicio) {
  return pTexto.compare(0, pInicio.size(), pInicio) == 0;
}

// What binding an entry left in its parameter, for the type codes whose effect is exact.
void VerificaParametro(TQuery& pQry, const TCampo& pCampo) {
  const TParam* vParam = pQry.FindParam(pCampo.nome());
  FUZZ_EXIGE(vParam != nullptr);
  const std::string& vTipo = pCampo.tipo();
  const std::string& vValor = pCampo.valor();
  if (vTipo == "S" || vTipo == "C") {
    FUZZ_EXIGE(vParam->Kind() == TParam::TKind::Text && vParam->Bytes() == Utf8ToCp1252(vValor));
  } else if (vTipo == "I") {
    int vNumero = 0;
    if (!TryStrToInt(vValor, vNumero)) vNumero = 0;
    FUZZ_EXIGE(vParam->Kind() == TParam::TKind::Integer && vParam->Int() == vNumero);
  } else if (vTipo == "D" && (vValor.empty() || vValor == "30.12.1899 00:00:00")) {
    FUZZ_EXIGE(vParam->IsNull());
  } else if (vTipo == "B" || vTipo == "BI") {
    FUZZ_EXIGE(vParam->Kind() == TParam::TKind::Blob);
  }
}

// The statement entry's text, as the worker takes it (first "SQLMORVANEOFFLINE").
std::string Comando(const TColCampo& pCampos) {
  for (int i = 0; i < pCampos.Count(); ++i) {
    const TCampo* vCampo = pCampos.Retorna(i);
    if (vCampo != nullptr && vCampo->nome() == NomeCampoSQL) return vCampo->valor();
  }
  return "";
}

void VinculaTudo(const TColCampo& pCampos) {
  TQuery vQry(*gConexao);
  vQry.SetSQL(Comando(pCampos));
  (void)ComandoRecusadoPeloTexto(vQry.SQL());
  std::string vNomes, vValores;
  for (int i = 0; i < pCampos.Count(); ++i) {
    const TCampo* vCampo = pCampos.Retorna(i);
    if (vCampo == nullptr || vCampo->nome() == NomeCampoSQL) continue;
    const std::string vNomesAntes = vNomes;
    try {
      VinculaCampo(vQry, *vCampo, vNomes, vValores);
    } catch (const std::exception&) {
      FUZZ_EXIGE(vNomes == vNomesAntes);  // a refused entry is not listed as bound
      continue;
    }
    if (vNomes == vNomesAntes) {
      const std::string& t = vCampo->tipo();
      FUZZ_EXIGE(t != "S" && t != "C" && t != "D" && t != "F" && t != "I" && t != "B" && t != "BI");
      continue;
    }
    FUZZ_EXIGE(vNomes == vNomesAntes + ", " + vCampo->nome());
    VerificaParametro(vQry, *vCampo);
  }
  // The failure log quotes both lists: they must always be writable as a diagnostic.
  const std::string vDiagnostico = Utf8ToCp1252Lenient(vNomes + "\r" + vValores);
  FUZZ_EXIGE(Utf8ToCp1252(Cp1252ToUtf8(vDiagnostico)) == vDiagnostico);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char vModelo[] = "/tmp/quenarde-fuzz-entrada-XXXXXX";
  if (::mkdtemp(vModelo) == nullptr) std::abort();
  gPasta = std::string(vModelo) + "/";
  gConexao = std::make_unique<TConnection>();
  RegistraClassesFila();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string vCaminho = gPasta + "1.json";
  WriteBinaryFile(vCaminho, std::string(reinterpret_cast<const char*>(Data), Size));

  std::unique_ptr<TColCampo> vCampos;
  try {
    vCampos = LeCamposScript(gPasta, 1, Limite);
  } catch (const std::exception& E) {
    const std::string vMensagem = E.what();
    // A file over the limit is refused, whatever it holds; one within it only when its text is
    // not a script (the mapper's or the reader's own messages).
    if (Size > Limite) {
      FUZZ_EXIGE(Comeca(
          vMensagem, "Erro ao carregar arquivo de script: " + vCaminho + " Motivo: O script tem "));
    } else {
      FUZZ_EXIGE(!Comeca(vMensagem, "Erro ao carregar arquivo de script: "));
    }
    return 0;
  }
  FUZZ_EXIGE(Size <= Limite && vCampos != nullptr);
  VinculaTudo(*vCampos);
  return 0;
}
