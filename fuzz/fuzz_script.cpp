// Raw bytes of a FILA/<ID>.json script, decoded as the worker does (BOM UTF-8,
// UTF-16 LE/BE, or the ANSI code page) and mapped to TColCampo; then every
// entry goes through the conversions the worker applies before the database.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include <quenarde/db/ParamParser.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/queue/UFilaintegoffline.h>

using namespace quenarde;

namespace {

void ConverteValor(const TCampo& pCampo) {
  const std::string& vTipo = pCampo.tipo();
  const std::string& vValor = pCampo.valor();
  if (vTipo == "F") {
    double vNumero = 0;
    (void)TryStrToFloat(vValor, vNumero);
  } else if (vTipo == "I") {
    int vNumero = 0;
    (void)TryStrToInt(vValor, vNumero);
  } else if (vTipo == "B") {
    (void)Utf8ToAnsi(vValor);
  } else if (vTipo == "BI") {
    (void)TCriptografia::get().DecriptaBase64(vValor);
  }
  // Texts reach a WIN1252 connection; the diagnostic form never fails.
  try {
    (void)Utf8ToCp1252(vValor);
  } catch (const std::exception&) {
  }
  const std::string vDiagnostico = Utf8ToCp1252Lenient(QuotedStr(vValor));
  FUZZ_EXIGE(Utf8ToCp1252(Cp1252ToUtf8(vDiagnostico)) == vDiagnostico);
}

void VerificaComando(const std::string& pSQL) {
  const fbdetail::TParsedSql vParsed = fbdetail::ParseParams(pSQL);
  for (const int vIndice : vParsed.Places) {
    FUZZ_EXIGE(vIndice >= 0 && vIndice < static_cast<int>(vParsed.Names.size()));
  }
}

// The file a producer writes from these entries, read as the worker reads
// files, gives the same entries.
void VerificaIdaEVolta(const TColCampo& pCampos) {
  const std::unique_ptr<TColCampo> vRelidos = LeScript(DecodeText(GeraScript(pCampos)), 1);
  int k = 0;
  for (int i = 0; i < pCampos.Count(); ++i) {
    const TCampo* vCampo = pCampos.Retorna(i);
    if (vCampo == nullptr) continue;
    FUZZ_EXIGE(k < vRelidos->Count());
    const TCampo* vRelido = vRelidos->Retorna(k++);
    FUZZ_EXIGE(vRelido != nullptr);
    FUZZ_EXIGE(vRelido->nome() == vCampo->nome());
    FUZZ_EXIGE(vRelido->tipo() == vCampo->tipo());
    FUZZ_EXIGE(vRelido->valor() == vCampo->valor());
  }
  FUZZ_EXIGE(k == vRelidos->Count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string vBytes(reinterpret_cast<const char*>(Data), Size);
  // A site may read files without a BOM as UTF-8 instead of Windows-1252.
  SetAnsiCodePage(TAnsiCodePage::Utf8);
  FUZZ_EXIGE(fuzz::Utf8Valido(DecodeText(vBytes)));
  SetAnsiCodePage(TAnsiCodePage::Windows1252);
  const std::string vTexto = DecodeText(vBytes);
  FUZZ_EXIGE(fuzz::Utf8Valido(vTexto));

  std::unique_ptr<TColCampo> vCampos;
  try {
    vCampos = LeScript(vTexto, 1);
  } catch (const std::exception&) {
    return 0;  // the worker records it as the row's failure
  }
  FUZZ_EXIGE(vCampos != nullptr);
  for (int i = 0; i < vCampos->Count(); ++i) {
    const TCampo* vCampo = vCampos->Retorna(i);
    if (vCampo == nullptr) continue;
    FUZZ_EXIGE(fuzz::Utf8Valido(vCampo->nome()) && fuzz::Utf8Valido(vCampo->valor()) &&
               fuzz::Utf8Valido(vCampo->tipo()));
    if (vCampo->nome() == NomeCampoSQL) VerificaComando(vCampo->valor());
    ConverteValor(*vCampo);
  }
  VerificaIdaEVolta(*vCampos);
  return 0;
}
