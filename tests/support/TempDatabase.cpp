/*
 * Creates and removes a throwaway Firebird database for tests. The constructor creates it, then
 * runs schema.sql and any extra fixture scripts; SplitScript splits each into statements, which
 * run one by one on a single connection. Params gives either the bare file path for the embedded
 * engine or "host:path" for a server, always as SYSDBA. The destructor drops the database through
 * a new connection and swallows any failure, leaving the folder to TTempDir. A moved-from object
 * has no folder and does nothing on destruction.
 */
#include "support/TempDatabase.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <quenarde/db/Query.h>
#include <quenarde/platform/Exceptions.h>

namespace quenarde::test {

namespace {

std::string Env(const char* Name) {
  const char* vValue = std::getenv(Name);
  // An unset variable reads as empty, which ServerConfigured treats as not configured.
  return vValue != nullptr ? vValue : "";
}

std::string ReadAll(const std::string& Path) {
  std::ifstream vIn(Path, std::ios::binary);
  if (!vIn) throw std::runtime_error("cannot read fixture " + Path);
  std::ostringstream vText;
  vText << vIn.rdbuf();
  return vText.str();
}

std::string Upper(std::string Text) {
  for (char& C : Text) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Text;
}

std::string Trimmed(const std::string& Text) {
  const auto vBegin = Text.find_first_not_of(" \t\r\n");
  // All-blank text gives an empty string.
  if (vBegin == std::string::npos) return {};
  return Text.substr(vBegin, Text.find_last_not_of(" \t\r\n") - vBegin + 1);
}

// "SET TERM x" (the old terminator already cut off): the new terminator.
bool IsSetTerm(const std::string& Statement, std::string& Terminator) {
  std::istringstream vWords(Statement);
  std::string vSet, vTerm, vNew, vRest;
  vWords >> vSet >> vTerm >> vNew;
  // Exactly three words are required: "SET TERM ^" sets Terminator to "^", while "SET TERM" or
  // "SET TERM ^ x" do not match.
  if (Upper(vSet) != "SET" || Upper(vTerm) != "TERM" || vNew.empty() || (vWords >> vRest)) {
    return false;
  }
  Terminator = vNew;
  return true;
}

}  // namespace

std::vector<std::string> TTempDatabase::SplitScript(const std::string& Text) {
  std::vector<std::string> vStatements;
  std::string vTerminator = ";";
  std::string vCurrent;
  bool vHasCode = false;
  // One pass over the text; comments and quoted text are copied into the current statement
  // unchanged, so a terminator inside them does not end it.
  for (std::size_t i = 0; i < Text.size();) {
    const char C = Text[i];
    if (Text.compare(i, 2, "--") == 0) {
      const std::size_t vEnd = std::min(Text.find('\n', i), Text.size());
      // Comments do not set vHasCode, so a statement made only of comments is dropped.
      vCurrent.append(Text, i, vEnd - i);
      i = vEnd;
    } else if (Text.compare(i, 2, "/*") == 0) {
      // An unclosed block comment runs to the end of the text.
      const std::size_t vEnd = std::min(Text.find("*/", i + 2), Text.size() - 2) + 2;
      vCurrent.append(Text, i, vEnd - i);
      i = vEnd;
    } else if (C == '\'' || C == '"') {
      std::size_t vEnd = i + 1;
      while (vEnd < Text.size() && Text[vEnd] != C) ++vEnd;
      // An unclosed quote also runs to the end; a doubled quote as in 'it''s' closes and reopens,
      // which keeps the whole literal in one statement.
      vEnd = std::min(vEnd + 1, Text.size());
      vCurrent.append(Text, i, vEnd - i);
      vHasCode = true;
      i = vEnd;
    } else if (Text.compare(i, vTerminator.size(), vTerminator) == 0) {
      i += vTerminator.size();
      const std::string vStatement = Trimmed(vCurrent);
      const std::string vUpper = Upper(vStatement);
      std::string vNewTerminator;
      if (IsSetTerm(vStatement, vNewTerminator)) {
        vTerminator = vNewTerminator;
      } else if (vHasCode && vUpper != "COMMIT" && vUpper != "COMMIT WORK") {
        vStatements.push_back(vStatement);
      }
      vCurrent.clear();
      vHasCode = false;
    } else {
      vCurrent += C;
      if (std::isspace(static_cast<unsigned char>(C)) == 0) vHasCode = true;
      ++i;
    }
  }
  // A last statement without a terminator is still kept.
  if (vHasCode) vStatements.push_back(Trimmed(vCurrent));
  return vStatements;
}

std::string TTempDatabase::FixturePath(const std::string& FileName) {
  // Absolute paths are used as given; anything else is relative to the fixtures folder.
  if (!FileName.empty() && FileName[0] == '/') return FileName;
  return std::string(QUENARDE_FIXTURES_DIR) + "/" + FileName;
}

bool TTempDatabase::ServerConfigured() {
  return !Env("QUENARDE_TEST_FB_HOST").empty() && !Env("QUENARDE_TEST_FB_PASSWORD").empty();
}

std::string TTempDatabase::ServerHost() { return Env("QUENARDE_TEST_FB_HOST"); }

std::string TTempDatabase::ServerPassword() { return Env("QUENARDE_TEST_FB_PASSWORD"); }

TTempDatabase::TTempDatabase(const std::vector<std::string>& ExtraScripts)
    : TTempDatabase("", "", ExtraScripts) {}

TTempDatabase::TTempDatabase(std::string Host, std::string Password,
                             const std::vector<std::string>& ExtraScripts)
    : vDir(std::make_unique<TTempDir>("quenarde-db")),
      vPath(vDir->File("store.fdb")),
      vHost(std::move(Host)),
      vPassword(std::move(Password)) {
  // The server may run under another user than the tests.
  if (!vHost.empty()) ::chmod(vDir->Path().c_str(), 0777);
  // The folder exists by now, which CreateDatabase needs to write store.fdb inside it.
  Build(ExtraScripts);
}

TTempDatabase TTempDatabase::OnServer(const std::vector<std::string>& ExtraScripts) {
  if (!ServerConfigured()) {
    throw std::runtime_error("QUENARDE_TEST_FB_HOST / QUENARDE_TEST_FB_PASSWORD are not set");
  }
  return TTempDatabase(ServerHost(), ServerPassword(), ExtraScripts);
}

TTempDatabase::TTempDatabase(TTempDatabase&& Other) noexcept = default;

TTempDatabase::~TTempDatabase() {
  if (!vDir) return;
  try {
    // Through the engine that has the file, so no server keeps it open.
    TConnection vConnection;
    vConnection.Open(Params());
    // A failure here, such as a server that is down, is swallowed because an exception leaving a
    // destructor would end the process.
    vConnection.DropDatabase();
  } catch (...) {
    // The folder goes anyway.
  }
}

TConnectionParams TTempDatabase::Params() const {
  TConnectionParams vParams;
  vParams.Database = vHost.empty() ? vPath : vHost + ":" + vPath;
  vParams.UserName = "SYSDBA";
  vParams.Password = vPassword;
  return vParams;
}

std::unique_ptr<TConnection> TTempDatabase::Connect() const {
  auto vConnection = std::make_unique<TConnection>();
  vConnection->Open(Params());
  return vConnection;
}

void TTempDatabase::Build(const std::vector<std::string>& ExtraScripts) {
  // Forced writes off keeps the tests fast; a benchmark may ask for a store's setting.
  TConnection::CreateDatabase(Params(), 8192, Env("QUENARDE_TEST_FORCED_WRITES") == "1");
  RunScript("schema.sql");
  for (const auto& vScript : ExtraScripts) RunScript(vScript);
}

void TTempDatabase::RunScript(const std::string& FileName) const {
  const std::string vPath = FixturePath(FileName);
  auto vConnection = Connect();
  // The first failing statement stops the script; the error names the file, the engine's message
  // and the statement text.
  for (const auto& vStatement : SplitScript(ReadAll(vPath))) {
    try {
      vConnection->ExecuteDirect(vStatement);
    } catch (const Exception& E) {
      throw std::runtime_error(vPath + ": " + E.Message() + "\nin statement:\n" + vStatement);
    }
  }
}

// A new connection for this one statement, destroyed at the end of the expression.
void TTempDatabase::Execute(const std::string& Sql) const { Connect()->ExecuteDirect(Sql); }

}  // namespace quenarde::test
