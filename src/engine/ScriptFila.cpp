#include <quenarde/engine/ScriptFila.h>

#include <cerrno>
#include <exception>
#include <new>
#include <vector>

#include <quenarde/db/ParamParser.h>
#include <quenarde/db/Query.h>
#include <quenarde/engine/FalhaDaMaquina.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/RegularFile.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>
#include <quenarde/queue/UFilaintegoffline.h>

namespace quenarde {

namespace {

constexpr const char* DataZero = "30.12.1899 00:00:00";

std::string NomeDoTipo(TRegularFileRead::TKind pTipo) {
  switch (pTipo) {
    case TRegularFileRead::TKind::Directory:
      return "uma pasta";
    case TRegularFileRead::TKind::Fifo:
      return "um FIFO";
    case TRegularFileRead::TKind::CharDevice:
      return "um dispositivo de caracteres";
    case TRegularFileRead::TKind::BlockDevice:
      return "um dispositivo de blocos";
    case TRegularFileRead::TKind::Socket:
      return "um socket";
    default:
      return "um arquivo especial";
  }
}

// A file the system cannot read (I/O, memory, descriptors) is a fault of the machine; so is a
// missing file or a refused one when the queue folder itself is gone or unreadable. A file refused
// by its own mode, in a readable folder, is the row's.
TRegularFileRead LeComoArquivoComum(const std::string& pPasta, const std::string& pCaminho,
                                    std::uintmax_t pLimite) {
  try {
    return ReadRegularFile(pCaminho, pLimite);
  } catch (const EFileReadError& E) {
    if (E.Errno() != EACCES && E.Errno() != EPERM) throw EFalhaDaMaquina("arquivo", E.what());
    VerificaPastaFila(pPasta);
    throw;
  }
}

std::string LeArquivo(const std::string& pPasta, const std::string& pCaminho,
                      std::uintmax_t pLimite) {
  using TResult = TRegularFileRead::TResult;
  const TRegularFileRead vLido = LeComoArquivoComum(pPasta, pCaminho, pLimite);
  switch (vLido.Result) {
    case TResult::Read:
      return DecodeText(vLido.Bytes);
    case TResult::Missing:
      VerificaPastaFila(pPasta);
      throw Exception("Arquivo não encontrado.");
    case TResult::Link:
      throw Exception("O script é um link simbólico; só um arquivo comum é lido.");
    case TResult::NotRegular:
      throw Exception("O script é " + NomeDoTipo(vLido.Kind) + ", não um arquivo comum.");
    case TResult::TooLarge:
      throw Exception("O script tem " + std::to_string(vLido.Size) + " bytes, acima do limite de " +
                      std::to_string(pLimite) + " bytes ([QUENARDE] LIMITE_SCRIPT_KB).");
  }
  throw Exception("Arquivo não encontrado.");
}

// "dd.mm.yyyy hh:nn:ss", the producers' date-time text, read strictly.
bool LeDataProdutor(const std::string& pTexto, TDateTime& pData) {
  if (pTexto.size() != 19) return false;
  for (std::size_t i = 0; i < pTexto.size(); ++i) {
    const char c = pTexto[i];
    const char vSeparador = i == 2 || i == 5 ? '.' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : 0;
    if (vSeparador != 0 ? c != vSeparador : (c < '0' || c > '9')) return false;
  }
  auto vNumero = [&](std::size_t pDe, std::size_t pTamanho) {
    return std::stoi(pTexto.substr(pDe, pTamanho));
  };
  TDateTime vData, vHora;
  if (!TryEncodeDate(vNumero(6, 4), vNumero(3, 2), vNumero(0, 2), vData) ||
      !TryEncodeTime(vNumero(11, 2), vNumero(14, 2), vNumero(17, 2), 0, vHora)) {
    return false;
  }
  pData = TDateTime(vData.Value + vHora.Value);
  return true;
}

// Kinds a script may run: they change rows inside the transaction they are given and nothing
// else. The others would end, restart or cut the pair's transaction, or (DDL) change metadata
// whose failure shows only at the pair's commit and would undo the whole pair on every pass.
const char* ComandoRecusado(TStatementKind pTipo) {
  switch (pTipo) {
    case TStatementKind::Select:
    case TStatementKind::SelectForUpdate:
    case TStatementKind::Insert:
    case TStatementKind::Update:
    case TStatementKind::Delete:
    case TStatementKind::ExecProcedure:
      return nullptr;
    case TStatementKind::StartTransaction:
      return "início de transação (SET TRANSACTION)";
    case TStatementKind::Commit:
      return "confirmação de transação (COMMIT)";
    case TStatementKind::Rollback:
      return "cancelamento de transação (ROLLBACK)";
    case TStatementKind::Savepoint:
      return "ponto de salvamento (SAVEPOINT, RELEASE SAVEPOINT, ROLLBACK TO SAVEPOINT)";
    case TStatementKind::SetGenerator:
      return "alteração de gerador (SET GENERATOR)";
    case TStatementKind::Ddl:
      return "alteração de metadados (DDL)";
    case TStatementKind::Other:
      break;
  }
  return "comando de tipo não permitido";
}

// The queue's statuses are the engine's bookkeeping: a script that changed them under a batch
// would make the batch's rows lost or applied twice.
constexpr const char* TabelaDaFila = "FILAINTEGOFFLINE";

// The queue table as the target of an UPDATE, a DELETE FROM or an INTO (INSERT, MERGE, UPDATE OR
// INSERT), in the statement or in a block's body; reading it is no write.
bool EscreveNaTabelaDaFila(const std::string& pSQL) {
  const std::vector<std::string> vNomes = fbdetail::CodeNames(pSQL);
  for (std::size_t i = 1; i < vNomes.size(); ++i) {
    if (vNomes[i] != TabelaDaFila) continue;
    const std::string& vAntes = vNomes[i - 1];
    if (vAntes == "UPDATE" || vAntes == "INTO") return true;
    if (vAntes == "FROM" && i >= 2 && vNomes[i - 2] == "DELETE") return true;
  }
  return false;
}

}  // namespace

std::string CarregaScript(const std::string& pPasta, int pId, std::uintmax_t pLimite) {
  const std::string vCaminho = pPasta + IntToStr(pId) + ".json";
  try {
    return LeArquivo(pPasta, vCaminho, pLimite);
  } catch (const EFalhaDaMaquina&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& E) {
    throw Exception("Erro ao carregar arquivo de script: " + vCaminho + " Motivo: " + E.what());
  }
}

std::unique_ptr<TColCampo> LeCamposScript(const std::string& pPasta, int pId,
                                          std::uintmax_t pLimite) {
  return LeScript(CarregaScript(pPasta, pId, pLimite), pId);
}

std::string ComandoRecusadoPeloTexto(const std::string& pSQL) {
  const std::vector<std::string> vPalavras = fbdetail::CodeTokens(pSQL);
  for (std::size_t i = 0; i + 1 < vPalavras.size(); ++i) {
    if (vPalavras[i] == "AUTONOMOUS" && vPalavras[i + 1] == "TRANSACTION") {
      return "transação autônoma (AUTONOMOUS TRANSACTION)";
    }
    if (vPalavras[i] == "EXECUTE" && vPalavras[i + 1] == "STATEMENT") {
      return "comando dinâmico (EXECUTE STATEMENT)";
    }
  }
  return "";
}

void VerificaComandoDoScript(TQuery& pQry) {
  std::string vMotivo = ComandoRecusadoPeloTexto(pQry.SQL());
  if (vMotivo.empty()) {
    if (const char* vTipo = ComandoRecusado(pQry.StatementKind())) vMotivo = vTipo;
  }
  if (vMotivo.empty() && EscreveNaTabelaDaFila(pQry.SQL())) {
    vMotivo = "escrita na tabela da fila (" + std::string(TabelaDaFila) +
              ", que só o integrador escreve)";
  }
  if (vMotivo.empty()) return;
  throw Exception("Comando recusado: " + vMotivo +
                  " não pode ser executado dentro da transação da fila.");
}

void VinculaCampo(TQuery& pQry, const TCampo& pCampo, std::string& pNomes, std::string& pValores) {
  const std::string& vTipo = pCampo.tipo();
  const std::string& vValor = pCampo.valor();
  if (vTipo == "S" || vTipo == "C") {
    pQry.ParamByName(pCampo.nome()).AsString(vValor);
    pValores += QuotedStr(vValor) + ", ";
  } else if (vTipo == "D") {
    TParam& vParam = pQry.ParamByName(pCampo.nome());
    if (vValor == DataZero || vValor.empty()) {
      vParam.Clear();
    } else {
      // A date, time or timestamp parameter gets the date-time the producers'
      // text names (the server refuses that text for DATE columns); a text
      // parameter gets the text unchanged.
      TDateTime vData;
      if (LeDataProdutor(vValor, vData)) {
        vParam.AsDateTimeText(vValor, vData);
      } else {
        vParam.AsString(vValor);
      }
    }
    pValores += QuotedStr(vValor) + ", ";
  } else if (vTipo == "F") {
    double vNumero = 0;
    if (!TryStrToFloat(vValor, vNumero)) vNumero = 0;
    pQry.ParamByName(pCampo.nome()).AsFloat(vNumero);
    pValores += vValor + ", ";
  } else if (vTipo == "I") {
    int vNumero = 0;
    if (!TryStrToInt(vValor, vNumero)) vNumero = 0;
    pQry.ParamByName(pCampo.nome()).AsInteger(vNumero);
    pValores += vValor + ", ";
  } else if (vTipo == "B") {
    pQry.ParamByName(pCampo.nome()).AsBlob(Utf8ToAnsi(vValor));
    pValores += QuotedStr(vValor) + ", ";
  } else if (vTipo == "BI") {
    pQry.ParamByName(pCampo.nome()).AsBlob(TCriptografia::get().DecriptaBase64(vValor));
    pValores += QuotedStr(vValor) + ", ";
  } else {
    return;
  }
  pNomes += ", " + pCampo.nome();
}

}  // namespace quenarde
