// Processos, servicos e informacoes da maquina (UClassFuncoes). The
// operating system is reached only through platform/; routines both classes
// offer behave alike because this one forwards to Util.Funcoes.
#include <algorithm>
#include <filesystem>
#include <vector>

#include <quenarde/base/uMessageUtil.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Http.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/Printer.h>
#include <quenarde/platform/Processes.h>
#include <quenarde/platform/Resources.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/platform/Zip.h>
#include <quenarde/util/UClassFuncoes.h>
#include <quenarde/util/Util.Funcoes.h>

namespace quenarde::UClassFuncoes {

namespace {

namespace fs = std::filesystem;

// Grace period in milliseconds handed to TerminateProcesses.
const int cCarenciaFinalizacaoMs = 2000;

// Shared Util::Funcoes instance that the one-line wrappers below forward to.
Util::Funcoes::TFuncoes& Funcoes() { return Util::Funcoes::TFuncoes::get(); }

// Resource type names for FindResource; a value outside the enum falls back to RCDATA.
const char* TipoDoRecurso(TTipoRecurso pTipo) {
  switch (pTipo) {
    case tpTXT:
      return "TEXT";
    case tpEXE:
      return "EXEFILE";
    case tpDLL:
      return "DLLFILE";
    case tpOUTROS:
      return "RCDATA";
  }
  return "RCDATA";
}

// Document name inside the printer alert; CT-e, MDF-e and other values give an empty name.
std::string NomeDocumento(TTipoDiretorio pTipo) {
  switch (pTipo) {
    case tDirNFe:
      return "NF-e";
    case tDirNFCe:
      return "NFC-e";
    case tDirNFSe:
      return "NFS-e";
    default:
      return "";
  }
}

// Reason paragraph for the alert, ending in a blank line; Available gives an empty reason.
std::string MotivoImpressora(TPrinterCheck pResultado) {
  switch (pResultado) {
    case TPrinterCheck::AccessDenied:
      return "O acesso à impressora padrão foi negado.\r\r";
    case TPrinterCheck::NotAvailable:
      return "A impressora padrão não está disponível no computador.\r\r";
    case TPrinterCheck::InvalidName:
      return "O nome da impressora padrão é inválido.\r\r";
    case TPrinterCheck::Available:
      break;
  }
  return "";
}

// Trailing spaces pad the alert's lines to a common width, and \r breaks them.
std::string MensagemImpressora(TTipoDiretorio pTipo, const std::string& pMotivo) {
  return "Não foi possível acessar a impressora padrão necessária para   \rprosseguir com a "
         "emissão/impressão da " +
         NomeDocumento(pTipo) + ".      " + "\r\r" + pMotivo +
         "Antes de continuar, verifique os seguintes itens:              " + "\r\r" +
         "- Se há uma impressora padrão instalada.                       " + "\r" +
         "- Se há permissão do usuário para usar a impressora.           " + "\r" +
         "- Se a impressora está corretamente conectada e configurada.   " + "\r\r" +
         "Defina uma outra impressora como padrão e saia do sistema para " + "\r" +
         "validar a mudança.                                             ";
}

}  // namespace

pid_t TFuncoes::CriaProcesso(const std::string& pCommand) {
  return Funcoes().CriaProcesso(pCommand);
}

bool TFuncoes::ProcessoExiste(const std::string& pExeName, int pIDProcesso) {
  return Funcoes().ProcessoExiste(pExeName, pIDProcesso);
}

TWindowHandle TFuncoes::GetHWNDFromPID(pid_t pId) { return Funcoes().GetHWNDFromPID(pId); }

void TFuncoes::SetaFocoProcessoExterno(TWindowHandle pHandle) {
  Funcoes().SetaFocoProcessoExterno(pHandle);
}

std::string TFuncoes::NomeComputador() { return Funcoes().NomeComputador(); }

std::string TFuncoes::SerialNumHd() { return Funcoes().SerialNumHd(); }

void TFuncoes::FinalizaProcesso(const std::string& pNomeExe) {
  // One snapshot, all matches ended together: each is signalled only while
  // it still is the process the snapshot saw.
  const std::string vProcurado = AnsiLowerCase(pNomeExe);
  // Matches by full path or by bare file name, both lower-cased, so "app" finds "/opt/x/APP", and
  // a caller passing the full path finds it too.
  std::vector<TProcessEntry> vAchados;
  for (const TProcessEntry& p : ListProcesses()) {
    const std::string vCaminho = AnsiLowerCase(p.ExePath);
    if (vCaminho == vProcurado || AnsiLowerCase(ExtractFileName(p.ExePath)) == vProcurado) {
      vAchados.push_back(p);
    }
  }
  TerminateProcesses(vAchados, cCarenciaFinalizacaoMs, false);
}

// Centers on the reference area with integer division: a 400-wide form in a 1000-wide area at Left
// 0 goes to 300. A form larger than the area gets a position before the area's edge, and no area
// leaves the form where it is.
void TFuncoes::CentralizaForm(TPlaceable& pForm) {
  const std::optional<TRect> vArea = pForm.ReferenceArea();
  if (!vArea) return;
  const TRect b = pForm.Bounds();
  pForm.MoveTo(vArea->Left + (vArea->Width - b.Width) / 2,
               vArea->Top + (vArea->Height - b.Height) / 2);
}

pid_t TFuncoes::RetornaIdProcesso() { return WindowSystem()->ActiveWindowProcess(); }

// Ignores its argument and always answers false.
bool TFuncoes::VerificaBuildWindows(int) { return false; }

// With pMostraMsg set the method never returns false: a missing network raises an Exception
// instead.
bool TFuncoes::conectadoInternet(bool pMostraMsg) {
  if (Funcoes().VerificaRedeConfigurada()) return true;
  if (pMostraMsg) {
    throw Exception(
        "Não foi encontrada conexão com a internet!             \rVerifique as configurações de "
        "seus adaptadores de rede \rou seu provedor de acesso à internet.");
  }
  return false;
}

bool TFuncoes::ValidaLink(const std::string& pUrl) {
  // A URL that already names http:// or https:// keeps it; putting "http://"
  // in front of "https://..." would make a host named "https".
  const std::string vMinusculo = AnsiLowerCase(pUrl);
  // The scheme is searched anywhere in the text, not only at its start.
  const bool vTemEsquema = vMinusculo.find("http://") != std::string::npos ||
                           vMinusculo.find("https://") != std::string::npos;
  const std::string vUrl = vTemEsquema ? pUrl : "http://" + pUrl;
  const int vCodigo = HttpStatus(vUrl, "InetURL:/1.0", 15000, 15000);
  // Only 200 and 302 count as reachable; any other code, 301 included, gives false.
  return vCodigo == 200 || vCodigo == 302;
}

bool TFuncoes::AbrirLink(const std::string& pURL) {
  // Success is any nonzero result of StartDetachedProgram.
  return StartDetachedProgram("xdg-open", {pURL}) != 0;
}

// An existing target file is left as it is, even when its content differs from the resource; a
// blank pCaminho means the executable's folder, and the last argument of the write is true only
// for tpEXE.
void TFuncoes::ExtraiRecurso(const std::string& pIDRecurso, const std::string& pNomeArquivo,
                             TTipoRecurso pTipoRecurso, const std::string& pCaminho) {
  const std::string vPasta = Trim(pCaminho).empty() ? ExeDir() : pCaminho;
  const std::string vDestino = IncludeTrailingPathDelimiter(vPasta) + pNomeArquivo;
  if (FileExists(vDestino)) return;
  const TResource* vRecurso = FindResource(TipoDoRecurso(pTipoRecurso), pIDRecurso);
  if (vRecurso == nullptr) {
    throw Exception("Recurso " + pIDRecurso + " do tipo " + TipoDoRecurso(pTipoRecurso) +
                    " não encontrado no programa");
  }
  // Whole or absent: a failed write leaves no truncated file that a later
  // call would take as present, and a link at the target is replaced.
  ReplaceFileAtomically(vDestino, vRecurso->Data, pTipoRecurso == tpEXE);
}

// Lists one level only: pSubDir adds directory names but never descends. An unreadable directory
// gives an empty list, and entries whose type cannot be read are listed as non-directories. Names
// are sorted and prefixed with pDiretorio plus "/".
std::unique_ptr<TStringList> TFuncoes::ListarArquivos(const std::string& pDiretorio, bool pSubDir) {
  std::vector<std::string> vNomes;
  std::error_code vErro;
  for (const auto& e : fs::directory_iterator(pDiretorio, vErro)) {
    std::error_code vErroTipo;
    if (e.is_directory(vErroTipo) && !pSubDir) continue;
    vNomes.push_back(e.path().filename().string());
  }
  std::sort(vNomes.begin(), vNomes.end());
  auto vLista = std::make_unique<TStringList>();
  for (const std::string& vNome : vNomes) {
    vLista->Add(ExcludeTrailingPathDelimiter(pDiretorio) + "/" + vNome);
  }
  return vLista;
}

// Removes plain files and symbolic links, links to directories included, at the top level only;
// subdirectories stay, and every error is ignored.
void TFuncoes::DeletaTodosArquivosNoDiretorio(const std::string& pPasta) {
  std::error_code vErro;
  for (const auto& e : fs::directory_iterator(pPasta, vErro)) {
    std::error_code vErroTipo;
    if (!e.is_directory(vErroTipo) || e.is_symlink(vErroTipo)) fs::remove(e.path(), vErroTipo);
  }
}

// ExeDir() and pNomePasta are joined as they are, with no delimiter added; ForceDirectories
// creates any missing parents.
void TFuncoes::CriaPastaNoFilePath(const std::string& pNomePasta) {
  const std::string vPasta = ExeDir() + pNomePasta;
  if (!DirectoryExists(vPasta)) ForceDirectories(vPasta);
}

bool TFuncoes::ShellUnzip(const std::string& pArquivoZip, const std::string& pPastaDestino,
                          const std::string& pFiltro) {
  return ExtractArchive(pArquivoZip, pPastaDestino, pFiltro);
}

// The alert appears only when the printer is unavailable and pMostraMensagem is set.
bool TFuncoes::ImpressoraPadraoDisponivel(bool pMostraMensagem, TTipoDiretorio pTipo) {
  const TPrinterCheck vResultado = CheckDefaultPrinter();
  const bool vDisponivel = vResultado == TPrinterCheck::Available;
  if (!vDisponivel && pMostraMensagem) {
    TMessageUtil::Alerta(MensagemImpressora(pTipo, MotivoImpressora(vResultado)));
  }
  return vDisponivel;
}

}  // namespace quenarde::UClassFuncoes
