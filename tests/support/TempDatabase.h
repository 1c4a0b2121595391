#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include <quenarde/db/Connection.h>

namespace quenarde::test {

// A fresh store database for one test or suite, built from
// tests/fixtures/schema.sql and then from the extra fixture scripts given
// (names relative to the fixtures folder, or absolute paths), in a temporary
// folder removed on destruction. Close every connection to it before the
// object goes away (declare it before them).
//
//   TTempDatabase vDb;                       // embedded engine, no server
//   auto vConn = vDb.Connect();              // an open TConnection
//   auto vSrv = TTempDatabase::OnServer();   // through QUENARDE_TEST_FB_HOST
//
// Failures raise (EDatabaseError, std::runtime_error) with the script
// statement that failed.
class TTempDatabase {
 public:
  explicit TTempDatabase(const std::vector<std::string>& ExtraScripts = {});
  ~TTempDatabase();
  TTempDatabase(TTempDatabase&&) noexcept;
  TTempDatabase& operator=(TTempDatabase&&) = delete;

  // Same, created by the test server named in QUENARDE_TEST_FB_HOST (e.g.
  // "127.0.0.1/3050") with SYSDBA and QUENARDE_TEST_FB_PASSWORD. Raises when
  // those are unset: check ServerConfigured() first, or use
  // QUENARDE_REQUIRE_SERVER() in the test body.
  static TTempDatabase OnServer(const std::vector<std::string>& ExtraScripts = {});
  static bool ServerConfigured();
  static std::string ServerHost();      // QUENARDE_TEST_FB_HOST
  static std::string ServerPassword();  // QUENARDE_TEST_FB_PASSWORD

  const std::string& Path() const { return vPath; }  // the file on disk
  const std::string& Folder() const { return vDir->Path(); }
  bool OnServerSide() const { return !vHost.empty(); }
  // Parameters for a new connection (Database is "host:path" on the server).
  TConnectionParams Params() const;
  std::unique_ptr<TConnection> Connect() const;

  // Runs a script file (format of schema.sql) or one statement.
  void RunScript(const std::string& FileName) const;
  void Execute(const std::string& Sql) const;

  // Statements of a script: ';' ends a statement, "SET TERM x ;" changes the
  // terminator; quotes and comments are respected; COMMIT lines are dropped.
  static std::vector<std::string> SplitScript(const std::string& Text);
  static std::string FixturePath(const std::string& FileName);

 private:
  TTempDatabase(std::string Host, std::string Password,
                const std::vector<std::string>& ExtraScripts);
  void Build(const std::vector<std::string>& ExtraScripts);

  std::unique_ptr<TTempDir> vDir;
  std::string vPath;
  std::string vHost;
  std::string vPassword;
};

}  // namespace quenarde::test

// Skips the current test when no test server is configured.
#define QUENARDE_REQUIRE_SERVER()                                                  \
  do {                                                                             \
    if (!::quenarde::test::TTempDatabase::ServerConfigured())                      \
      GTEST_SKIP() << "QUENARDE_TEST_FB_HOST / QUENARDE_TEST_FB_PASSWORD not set " \
                      "(scripts/test.sh sets them)";                               \
  } while (false)
