#include <quenarde/db/FirebirdApi.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <quenarde/db/DatabaseError.h>
#include <quenarde/platform/Text.h>

namespace quenarde::fbdetail {

namespace {

// A parent where no other account can make or replace our folder: a real folder of the
// effective user (or root's) that neither its group nor others may write.
bool PaiSeguro(const std::string& pPasta) {
  struct stat vInfo {};
  return ::lstat(pPasta.c_str(), &vInfo) == 0 && S_ISDIR(vInfo.st_mode) &&
         (vInfo.st_uid == ::geteuid() || vInfo.st_uid == 0) &&
         (vInfo.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string& PastaTemporariaCriada() {
  static std::string vPasta;
  return vPasta;
}

// The folder made by mkdtemp is removed when the process exits normally (with the files the
// engine left in it, which are its own).
void ApagaPastaTemporaria() {
  const std::string& vPasta = PastaTemporariaCriada();
  if (vPasta.empty()) return;
  std::error_code vErro;
  for (const auto& vItem : std::filesystem::directory_iterator(vPasta, vErro)) {
    std::filesystem::remove(vItem.path(), vErro);
  }
  ::rmdir(vPasta.c_str());
}

// The embedded engine's default lock folder, /tmp/firebird, belongs to the firebird group: an
// ordinary user gets a misleading "cannot attach" error. Ours is private to the effective user
// and made where no other account can make it first (a folder planted under a predictable
// name in /tmp would block us, or hold our locks): root's in /run, a session's in
// XDG_RUNTIME_DIR (shared by the user's processes, as the engine expects), otherwise a fresh
// one under TMPDIR.
std::string PastaDeTravasPadrao() {
  constexpr const char* Nome = "/quenarde-fb-lock";
  if (::geteuid() == 0 && PaiSeguro("/run")) return std::string("/run") + Nome;
  const char* vSessao = std::getenv("XDG_RUNTIME_DIR");
  if (vSessao != nullptr && *vSessao == '/' && PaiSeguro(vSessao)) {
    return std::string(vSessao) + Nome;
  }
  const char* vTmp = std::getenv("TMPDIR");
  std::string vModelo = (vTmp != nullptr && *vTmp != '\0') ? vTmp : "/tmp";
  vModelo += std::string(Nome) + "-" + std::to_string(::geteuid()) + "-XXXXXX";
  std::vector<char> vNome(vModelo.begin(), vModelo.end());
  vNome.push_back('\0');
  if (::mkdtemp(vNome.data()) == nullptr) {
    throw EDatabaseError("Não foi possível criar a pasta de travas do Firebird embutido " +
                         vModelo + ": " + std::strerror(errno));
  }
  PastaTemporariaCriada() = vNome.data();
  std::atexit(ApagaPastaTemporaria);
  return vNome.data();
}

// The lock folder, given in FIREBIRD_LOCK (the service's runtime folder) or ours, is checked
// whoever made it. Runs before the client library is first touched.
void PrepareEmbeddedEnvironment() {
  const char* vLock = std::getenv("FIREBIRD_LOCK");
  std::string vDir;
  if (vLock != nullptr && *vLock != '\0') {
    vDir = vLock;
  } else {
    vDir = PastaDeTravasPadrao();
    if (::mkdir(vDir.c_str(), 0700) != 0 && errno != EEXIST) {
      throw EDatabaseError("Não foi possível criar a pasta de travas do Firebird embutido " + vDir +
                           ": " + std::strerror(errno));
    }
  }
  const std::string vProblema = LockFolderProblem(vDir);
  if (!vProblema.empty()) {
    throw EDatabaseError(
        "Pasta de travas do Firebird embutido recusada (FIREBIRD_LOCK=" + vDir + "): " + vProblema +
        "; use uma pasta própria, em que só este usuário possa entrar (modo 0700)");
  }
  ::setenv("FIREBIRD_LOCK", vDir.c_str(), 1);
}

std::vector<intptr_t> ErrorCodes(const intptr_t* Vector) {
  std::vector<intptr_t> vCodes;
  for (std::size_t i = 0; Vector != nullptr && Vector[i] != isc_arg_end;) {
    const intptr_t vType = Vector[i];
    if (vType == isc_arg_gds) vCodes.push_back(Vector[i + 1]);
    i += (vType == isc_arg_cstring) ? 3 : 2;
  }
  return vCodes;
}

bool IsUtf8(const std::string& Text) {
  for (std::size_t i = 0; i < Text.size();) {
    const auto vLead = static_cast<unsigned char>(Text[i]);
    const std::size_t vLength = vLead < 0x80         ? 1
                                : (vLead >> 5) == 6  ? 2
                                : (vLead >> 4) == 14 ? 3
                                : (vLead >> 3) == 30 ? 4
                                                     : 0;
    if (vLength == 0 || i + vLength > Text.size()) return false;
    for (std::size_t k = 1; k < vLength; ++k) {
      if ((static_cast<unsigned char>(Text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += vLength;
  }
  return true;
}

}  // namespace

std::string LockFolderProblem(const std::string& Folder) {
  struct stat vInfo {};
  if (::lstat(Folder.c_str(), &vInfo) != 0) return std::strerror(errno);
  if (S_ISLNK(vInfo.st_mode)) return "é um link simbólico";
  if (!S_ISDIR(vInfo.st_mode)) return "não é uma pasta";
  if (vInfo.st_uid != ::geteuid()) {
    return "pertence ao usuário " + std::to_string(vInfo.st_uid) + ", não ao usuário efetivo " +
           std::to_string(::geteuid());
  }
  // Entering is enough to hold a lock file and freeze the engine.
  if ((vInfo.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    char vModo[8];
    std::snprintf(vModo, sizeof vModo, "%04o", static_cast<unsigned>(vInfo.st_mode & 07777));
    const bool vAlteram = (vInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return std::string("outros usuários podem ") + (vAlteram ? "alterá-la" : "entrar nela") +
           " (modo " + vModo + ")";
  }
  return {};
}

Firebird::IMaster* Master() {
  static Firebird::IMaster* const vMaster = [] {
    PrepareEmbeddedEnvironment();
    return Firebird::fb_get_master_interface();
  }();
  return vMaster;
}

Firebird::IUtil* Util() { return Master()->getUtilInterface(); }

std::string FormatStatus(Firebird::IStatus* Status) {
  std::vector<char> vBuffer(1024);
  for (;;) {
    std::fill(vBuffer.begin(), vBuffer.end(), '\0');
    Util()->formatStatus(vBuffer.data(), static_cast<unsigned>(vBuffer.size()), Status);
    const std::size_t vLength = ::strnlen(vBuffer.data(), vBuffer.size());
    const bool vMayBeCut = vLength == 0 || vLength + 1 >= vBuffer.size();
    if (!vMayBeCut || vBuffer.size() >= 1024 * 1024) {
      return std::string(vBuffer.data(), vLength);
    }
    vBuffer.resize(vBuffer.size() * 4);
  }
}

[[noreturn]] void RaiseStatus(Firebird::IStatus* Status, const std::string& Sql) {
  const intptr_t* vVector = Status->getErrors();
  std::string vText = FormatStatus(Status);
  while (!vText.empty() && (vText.back() == '\n' || vText.back() == '\r')) vText.pop_back();
  // Texts of the server (exception messages, object names) may arrive in the
  // connection's character set: never let invalid UTF-8 into a message.
  if (!IsUtf8(vText)) vText = Cp1252ToUtf8(vText);
  const int vSqlCode = static_cast<int>(isc_sqlcode(vVector));
  throw EFirebirdError(vText, ErrorCodes(vVector), vSqlCode, Sql);
}

unsigned CharSetId(const std::string& Name) {
  static const struct {
    const char* Name;
    unsigned Id;
  } kSets[] = {{"NONE", 0},        {"OCTETS", 1},     {"ASCII", 2},   {"UTF8", 4},
               {"UNICODE_FSS", 3}, {"ISO8859_1", 21}, {"WIN1252", 53}};
  for (const auto& vSet : kSets) {
    if (UpperCase(Name) == vSet.Name) return vSet.Id;
  }
  return 127;  // CS_dynamic: the attachment's character set
}

std::string ToConnectionSql(const TConnectionState& State, const std::string& Sql) {
  if (!State.Win1252) return Sql;
  try {
    return Utf8ToCp1252(Sql);
  } catch (const EConvertError& E) {
    throw EDatabaseError("Statement text: " + E.Message());
  }
}

TRef<Firebird::ITransaction> StartFbTransaction(TConnectionState& State) {
  std::vector<unsigned char> vTpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                     isc_tpb_rec_version, isc_tpb_wait};
  if (State.LockTimeout > 0) {
    const auto vSegundos = static_cast<unsigned>(State.LockTimeout);
    vTpb.insert(vTpb.end(), {isc_tpb_lock_timeout, 4, static_cast<unsigned char>(vSegundos),
                             static_cast<unsigned char>(vSegundos >> 8),
                             static_cast<unsigned char>(vSegundos >> 16),
                             static_cast<unsigned char>(vSegundos >> 24)});
  }
  TRef<Firebird::ITransaction> vTransaction(State.Attachment->startTransaction(
      State.Status(), static_cast<unsigned>(vTpb.size()), vTpb.data()));
  State.Status.Check();
  return vTransaction;
}

void FreeStatement(TRef<Firebird::IStatement>& Statement, TStatus& Status) noexcept {
  EndObject(Statement, Status,
            [](Firebird::IStatement* St, Firebird::CheckStatusWrapper* S) { St->free(S); });
  Statement.reset();
}

void TStatementCache::SetLimit(std::size_t Limit, TStatus& Status) noexcept {
  vLimit = Limit;
  while (vItems.size() > vLimit) {
    FreeStatement(vItems.back().second.Statement, Status);
    vItems.pop_back();
  }
}

TPrepared TStatementCache::Take(const std::string& Sql) {
  for (auto vItem = vItems.begin(); vItem != vItems.end(); ++vItem) {
    if (vItem->first == Sql) {
      TPrepared vPrepared = std::move(vItem->second);
      vItems.erase(vItem);
      return vPrepared;
    }
  }
  return {};
}

void TStatementCache::Give(const std::string& Sql, TPrepared Prepared, TStatus& Status) noexcept {
  if (!Prepared.Statement) return;
  if (vLimit == 0) {
    Prepared.InMeta.reset();
    Prepared.OutMeta.reset();
    FreeStatement(Prepared.Statement, Status);
    return;
  }
  try {
    vItems.emplace_front(Sql, std::move(Prepared));
  } catch (...) {
    return;  // out of memory: the statement was released with Prepared
  }
  SetLimit(vLimit, Status);
}

void TStatementCache::Clear(TStatus& Status) noexcept {
  for (auto& vItem : vItems) {
    vItem.second.InMeta.reset();
    vItem.second.OutMeta.reset();
    FreeStatement(vItem.second.Statement, Status);
  }
  vItems.clear();
}

void RollbackQuietly(TRef<Firebird::ITransaction>& Transaction) noexcept {
  if (!Transaction) return;
  TStatus vStatus;
  EndObject(Transaction, vStatus,
            [](Firebird::ITransaction* T, Firebird::CheckStatusWrapper* S) { T->rollback(S); });
  Transaction.reset();
}

TTransactionScope::TTransactionScope(TConnectionState& State)
    : vState(State), vTransaction(State.Transaction.get()) {
  if (vTransaction == nullptr) {
    vImplicit = StartFbTransaction(State);
    vTransaction = vImplicit.get();
  }
}

TTransactionScope::~TTransactionScope() { RollbackQuietly(vImplicit); }

void TTransactionScope::Commit() {
  if (!EndObject(
          vImplicit, vState.Status,
          [](Firebird::ITransaction* T, Firebird::CheckStatusWrapper* S) { T->commit(S); })) {
    vState.Status.Check();  // the destructor rolls it back
  }
}

}  // namespace quenarde::fbdetail
