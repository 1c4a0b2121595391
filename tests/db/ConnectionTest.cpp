#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDatabase.h"
#include "support/TempDir.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/FirebirdApi.h>
#include <quenarde/db/Query.h>

namespace quenarde::test {
namespace {

// The embedded engine needs a lock folder it can write; the default
// /tmp/firebird belongs to the firebird group. The layer picks a private one
// unless the environment already names one.
TEST(ConnectionTest, EmbeddedEngineGetsAWritableLockFolder) {
  const char* vBefore = std::getenv("FIREBIRD_LOCK");
  const std::string vGiven = vBefore != nullptr ? vBefore : "";
  TTempDatabase vDb;
  auto vConnection = vDb.Connect();
  const char* vAfter = std::getenv("FIREBIRD_LOCK");
  ASSERT_NE(nullptr, vAfter);
  if (!vGiven.empty()) {
    EXPECT_EQ(vGiven, vAfter);
  } else {
    EXPECT_NE(std::string::npos, std::string(vAfter).find("/quenarde-fb-lock")) << vAfter;
  }
  struct stat vInfo {};
  ASSERT_EQ(0, ::stat(vAfter, &vInfo)) << vAfter;
  EXPECT_TRUE(S_ISDIR(vInfo.st_mode));
  EXPECT_EQ(vInfo.st_mode & 077, 0u) << vAfter;
}

// Whoever else could enter the folder could hold a lock file and freeze the engine, or change one.
TEST(ConnectionTest, LockFolderMustBeOursAndPrivate) {
  TTempDir vDir("quenarde-lockdir");
  const std::string vFile = vDir.File("file");
  std::ofstream(vFile) << "x";
  std::filesystem::create_directory_symlink(vDir.Path(), vDir.File("link"));
  struct TCase {
    std::string Folder;
    unsigned Mode;
    std::string Problem;  // empty: accepted
  } vCases[] = {
      {vDir.File("private"), 0700, ""},
      {vDir.File("readable"), 0755, "outros usuários podem entrar nela (modo 0755)"},
      {vDir.File("group-enters"), 0710, "outros usuários podem entrar nela (modo 0710)"},
      {vDir.File("others-enter"), 0701, "outros usuários podem entrar nela (modo 0701)"},
      {vDir.File("group"), 0770, "outros usuários podem alterá-la (modo 0770)"},
      {vDir.File("world"), 0757, "outros usuários podem alterá-la (modo 0757)"},
      {vDir.File("link"), 0, "é um link simbólico"},
      {vFile, 0, "não é uma pasta"},
      {vDir.File("missing"), 0, "No such file or directory"},
  };
  for (const TCase& vCase : vCases) {
    SCOPED_TRACE(vCase.Folder);
    if (vCase.Mode != 0) {
      std::filesystem::create_directory(vCase.Folder);
      std::filesystem::permissions(vCase.Folder, std::filesystem::perms(vCase.Mode));
    }
    EXPECT_EQ(fbdetail::LockFolderProblem(vCase.Folder), vCase.Problem);
  }
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(vDir.File("private").c_str(), 65534, 65534), 0);
    EXPECT_EQ(fbdetail::LockFolderProblem(vDir.File("private")),
              "pertence ao usuário 65534, não ao usuário efetivo 0");
  }
}

TEST(ConnectionTest, OpenCloseAndMisuse) {
  TTempDatabase vDb;
  TConnection vConnection;
  EXPECT_FALSE(vConnection.Connected());
  vConnection.Open(vDb.Params());
  EXPECT_TRUE(vConnection.Connected());
  EXPECT_EQ(vDb.Path(), vConnection.Params().Database);
  EXPECT_THROW(vConnection.Open(vDb.Params()), EDatabaseError);  // already open
  vConnection.StartTransaction();
  vConnection.Close();  // rolls back, never throws
  EXPECT_FALSE(vConnection.InTransaction());
  EXPECT_FALSE(vConnection.Connected());

  TConnectionParams vMissing = vDb.Params();
  vMissing.Database = vDb.Folder() + "/nao-existe.fdb";
  try {
    vConnection.Open(vMissing);
    FAIL() << "opened a missing database";
  } catch (const EFirebirdError& E) {
    EXPECT_NE(std::string::npos, E.Message().find("nao-existe.fdb")) << E.Message();
  }
  EXPECT_THROW(TConnection::CreateDatabase(vDb.Params()), EFirebirdError);  // exists already
}

// Queries outlive a Close of their connection: their statements are freed
// and they prepare again once the connection is open again.
TEST(ConnectionTest, QueriesSurviveReconnection) {
  TTempDatabase vDb;
  TConnection vConnection;
  vConnection.Open(vDb.Params());
  TQuery vQuery(vConnection);
  vQuery.SetSQL("SELECT COUNT(*) AS N FROM RDB$DATABASE WHERE 1 = :UM");
  vQuery.ParamByName("UM").AsInteger(1);
  vQuery.Open();
  vConnection.Close();
  EXPECT_FALSE(vQuery.Active());
  EXPECT_FALSE(vQuery.Prepared());
  EXPECT_THROW(vQuery.Open(), EDatabaseError);
  vConnection.Open(vDb.Params());
  vQuery.Open();
  EXPECT_EQ(1, vQuery.FieldByName("N").AsInteger());
}

}  // namespace
}  // namespace quenarde::test
