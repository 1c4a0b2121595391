/*
 * Runs connection tests against a Firebird server instead of the embedded engine. SetUp first
 * checks QUENARDE_REQUIRE_SERVER and then creates a temporary database on the server, and TearDown
 * drops it. The tests attach through several remote connection-string forms, check that a bad
 * password or path becomes a Firebird error carrying the server's text, make two clients collide
 * on one row, and end an attachment through the monitoring tables. Scalar is the shared helper
 * that reads the first field of the first row.
 */
#include <gtest/gtest.h>
#include <ibase.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/Query.h>

namespace quenarde::test {
namespace {

// Through the server that scripts/test.sh starts on 127.0.0.1.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before the database is created, so its check comes before anything is made on the
    // server.
    QUENARDE_REQUIRE_SERVER();
    vDb = std::make_unique<TTempDatabase>(TTempDatabase::OnServer());
  }
  // The test body's own connections have already gone out of scope by this point, so only the
  // database itself is left to drop.
  void TearDown() override { vDb.reset(); }

  // Each call opens a fresh query on the given connection. An empty result gives the marker "<no
  // row>", which an equality check then prints as a readable mismatch.
  std::string Scalar(TConnection& Connection, const std::string& Sql) {
    TQuery vQuery(Connection);
    vQuery.SetSQL(Sql);
    vQuery.Open();
    return vQuery.Eof() ? "<no row>" : vQuery.Fields(0).AsString();
  }

  std::unique_ptr<TTempDatabase> vDb;
};

// "127.0.0.1/3050" -> host and port.
std::pair<std::string, std::string> HostAndPort() {
  const std::string vHost = TTempDatabase::ServerHost();
  const auto vSlash = vHost.find('/');
  if (vSlash == std::string::npos) return {vHost, "3050"};
  return {vHost.substr(0, vSlash), vHost.substr(vSlash + 1)};
}

TEST_F(ServerTest, RemoteConnectionStringsReachTheSameDatabase) {
  const auto [vHost, vPort] = HostAndPort();
  std::vector<std::string> vForms = {vHost + "/" + vPort + ":" + vDb->Path(),
                                     "localhost/" + vPort + ":" + vDb->Path()};
  // The portless localhost form names no port, so it is only tried when the server's port is 3050.
  if (vPort == "3050") vForms.push_back("localhost:" + vDb->Path());
  auto vWriter = vDb->Connect();
  // Each connection form must read this accented row back unchanged.
  vWriter->ExecuteDirect("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (1, 'Conceição')");
  for (const auto& vForm : vForms) {
    TConnectionParams vParams = vDb->Params();
    // Only the database string changes; the user, the password and the other settings stay those
    // of the temporary database.
    vParams.Database = vForm;
    TConnection vConnection;
    vConnection.Open(vParams);
    EXPECT_EQ("Conceição", Scalar(vConnection, "SELECT NOME FROM CLIENTE")) << vForm;
    // Joins this attachment's own MON$ATTACHMENTS row, found through CURRENT_CONNECTION, to its
    // character set, so every form is checked to attach as WIN1252.
    EXPECT_EQ("WIN1252", Scalar(vConnection,
                                "SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS A "
                                "JOIN RDB$CHARACTER_SETS C ON C.RDB$CHARACTER_SET_ID = "
                                "A.MON$CHARACTER_SET_ID WHERE A.MON$ATTACHMENT_ID = "
                                "CURRENT_CONNECTION"))
        << vForm;
  }
}

TEST_F(ServerTest, WrongPasswordOrPathIsAFirebirdErrorWithItsText) {
  struct TCase {
    std::string Password, Database, Phrase;
  };
  const std::string vRemote = TTempDatabase::ServerHost() + ":";
  for (const TCase& C :
       {TCase{"errada", vRemote + vDb->Path(), "user name and password"},
        TCase{TTempDatabase::ServerPassword(), vRemote + vDb->Folder() + "/nao.fdb",
              "No such file or directory"}}) {
    TConnectionParams vParams = vDb->Params();
    vParams.Password = C.Password;
    vParams.Database = C.Database;
    TConnection vConnection;
    try {
      vConnection.Open(vParams);
      ADD_FAILURE() << "opened " << C.Database;
    } catch (const EFirebirdError& E) {
      EXPECT_NE(std::string::npos, E.Message().find(C.Phrase)) << E.Message();
      EXPECT_FALSE(E.IsConflict());
    }
    // Checked outside the try, so it holds whether Open threw or not.
    EXPECT_FALSE(vConnection.Connected());
  }
}

// Two clients of the server: the second updater waits for the first and,
// when it commits, gets the update conflict ("deadlock") while its own
// transaction stays usable; the first client's change is what stays.
TEST_F(ServerTest, UpdateConflictBetweenTwoClientsSaysDeadlock) {
  auto vFirst = vDb->Connect();
  auto vSecond = vDb->Connect();
  vFirst->ExecuteDirect("INSERT INTO PRODUTO (CODIGO, DESCRICAO, SALDO) VALUES (1, 'p', 10)");
  // The first client's uncommitted update holds the row, so the second client's update of the same
  // row has to wait.
  vFirst->StartTransaction();
  vFirst->ExecuteDirect("UPDATE PRODUTO SET SALDO = SALDO - 1 WHERE CODIGO = 1");
  vSecond->StartTransaction();
  std::optional<EFirebirdError> vError;
  // Runs on its own thread because the update blocks until the first transaction ends. The caught
  // error is copied out and only read after join.
  std::thread vWaiter([&] {
    try {
      vSecond->ExecuteDirect("UPDATE PRODUTO SET SALDO = SALDO - 5 WHERE CODIGO = 1");
    } catch (const EFirebirdError& E) {
      vError = E;
    }
  });
  // Gives the waiter time to start its update and block on the row before the commit releases it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  vFirst->Commit();
  vWaiter.join();
  ASSERT_TRUE(vError.has_value());
  EXPECT_NE(std::string::npos, vError->Message().find("deadlock")) << vError->Message();
  EXPECT_TRUE(vError->IsConflict());
  EXPECT_TRUE(vError->HasGdsCode(isc_update_conflict));
  // The conflict ended only that statement: the second transaction stays open and can retry.
  EXPECT_TRUE(vSecond->InTransaction());
  // 10 minus the first client's 1 gives 9, which the still-open second transaction sees once the
  // first has committed.
  EXPECT_EQ("9", Scalar(*vSecond, "SELECT SALDO FROM PRODUTO WHERE CODIGO = 1"));  // read committed
  vSecond->ExecuteDirect("UPDATE PRODUTO SET SALDO = SALDO - 5 WHERE CODIGO = 1");  // the retry
  vSecond->Commit();
  // Trace: 10 - 1 = 9 from the first client, then 9 - 5 = 4 from the retry, read through the first
  // connection after the second commits.
  EXPECT_EQ("4", Scalar(*vFirst, "SELECT SALDO FROM PRODUTO WHERE CODIGO = 1"));
}

TEST_F(ServerTest, KilledAttachmentReportsConnectionLostAndClosesQuietly) {
  auto vAdmin = vDb->Connect();
  auto vVictim = vDb->Connect();
  // Read as text so it can be spliced straight into the DELETE below.
  const std::string vId = Scalar(*vVictim, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
  vVictim->StartTransaction();
  vVictim->ExecuteDirect("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (7, 'x')");
  // Deleting the victim's MON$ATTACHMENTS row ends that attachment while its insert of 7 is still
  // uncommitted.
  vAdmin->ExecuteDirect("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + vId);
  try {
    vVictim->ExecuteDirect("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (8, 'y')");
    FAIL() << "a killed attachment still answered";
  } catch (const EFirebirdError& E) {
    EXPECT_TRUE(E.IsConnectionLost()) << E.Message();
  }
  try {
    vVictim->Rollback();  // the remote client may report success or the lost link
  } catch (const EFirebirdError& E) {
    EXPECT_TRUE(E.IsConnectionLost()) << E.Message();
  }
  // Whichever way Rollback ended, the connection must no longer count itself in a transaction, and
  // Close after it must not throw.
  EXPECT_FALSE(vVictim->InTransaction());
  vVictim->Close();
  // Neither row survives: 7 was never committed, and 8 was refused.
  EXPECT_EQ("0", Scalar(*vAdmin, "SELECT COUNT(*) FROM CLIENTE"));
}

}  // namespace
}  // namespace quenarde::test
