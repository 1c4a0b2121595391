#include <gtest/gtest.h>
#include <ibase.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "StoreFixture.h"
#include <quenarde/db/DatabaseError.h>
#include <quenarde/db/Query.h>
#include <quenarde/db/Transaction.h>

namespace quenarde::test {
namespace {

using TransactionTest = StoreFixture;

void InsertClient(TConnection& Connection, int Code, const std::string& Name) {
  TQuery vQuery(Connection);
  vQuery.SetSQL("INSERT INTO CLIENTE (CODIGO, NOME) VALUES (:COD, :NOME)");
  vQuery.ParamByName("COD").AsInteger(Code);
  vQuery.ParamByName("NOME").AsString(Name);
  vQuery.ExecSQL();
}

TEST_F(TransactionTest, StatementsOutsideATransactionCommitAtOnce) {
  auto vOther = vDb->Connect();
  InsertClient(*vConn, 1, "A");
  EXPECT_FALSE(vConn->InTransaction());
  EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM CLIENTE", vOther.get()));
  // a failing statement leaves no implicit transaction behind
  EXPECT_THROW(InsertClient(*vConn, 1, "duplicate"), EFirebirdError);
  EXPECT_FALSE(vConn->InTransaction());
  InsertClient(*vConn, 2, "B");
  EXPECT_EQ("2", Scalar("SELECT COUNT(*) FROM CLIENTE", vOther.get()));
}

TEST_F(TransactionTest, ExplicitTransactionCommitsOrRollsBackTogether) {
  auto vOther = vDb->Connect();
  vConn->StartTransaction();
  InsertClient(*vConn, 1, "A");
  InsertClient(*vConn, 2, "B");
  EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM CLIENTE", vOther.get()));  // not yet
  vConn->Rollback();
  EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM CLIENTE", vOther.get()));
  vConn->StartTransaction();
  InsertClient(*vConn, 3, "C");
  vConn->Commit();
  EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM CLIENTE", vOther.get()));
}

// Read committed: inside an open transaction, a row another connection
// committed meanwhile is seen (a snapshot would not see it).
TEST_F(TransactionTest, OpenTransactionSeesRowsCommittedMeanwhile) {
  auto vOther = vDb->Connect();
  vConn->StartTransaction();
  EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM CLIENTE"));
  InsertClient(*vOther, 1, "A");
  EXPECT_EQ("1", Scalar("SELECT COUNT(*) FROM CLIENTE"));
  vConn->Commit();
}

// Two attachments in one process (the embedded engine): the second updater
// waits for the first; when the first commits, the second gets an update
// conflict whose text says "deadlock", and its transaction stays usable.
TEST_F(TransactionTest, UpdateConflictRaisesDeadlockAndLeavesTransactionUsable) {
  InsertClient(*vConn, 1, "original");
  InsertClient(*vConn, 2, "outro");
  auto vOther = vDb->Connect();
  vConn->StartTransaction();
  TQuery vFirst(*vConn);
  vFirst.SetSQL("UPDATE CLIENTE SET NOME = 'primeiro' WHERE CODIGO = 1");
  vFirst.ExecSQL();

  vOther->StartTransaction();
  std::optional<EFirebirdError> vError;
  std::thread vSecond([&] {
    TQuery vUpdate(*vOther);
    vUpdate.SetSQL("UPDATE CLIENTE SET NOME = 'segundo' WHERE CODIGO = 1");
    try {
      vUpdate.ExecSQL();
    } catch (const EFirebirdError& E) {
      vError = E;
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let it wait on the lock
  vConn->Commit();
  vSecond.join();

  ASSERT_TRUE(vError.has_value()) << "the second update did not conflict";
  EXPECT_NE(std::string::npos, vError->Message().find("deadlock")) << vError->Message();
  EXPECT_NE(std::string::npos, vError->Message().find("update conflicts with concurrent update"))
      << vError->Message();
  EXPECT_TRUE(vError->IsConflict());
  EXPECT_TRUE(vError->HasGdsCode(isc_update_conflict));
  EXPECT_FALSE(vError->IsConnectionLost());

  ASSERT_TRUE(vOther->InTransaction());
  TQuery vAfter(*vOther);
  vAfter.SetSQL("UPDATE CLIENTE SET NOME = 'segundo' WHERE CODIGO = 2");
  EXPECT_EQ(1, vAfter.ExecSQL());
  vOther->Commit();
  EXPECT_EQ("primeiro", Scalar("SELECT NOME FROM CLIENTE WHERE CODIGO = 1"));
  EXPECT_EQ("segundo", Scalar("SELECT NOME FROM CLIENTE WHERE CODIGO = 2"));
}

TEST_F(TransactionTest, SavepointsUndoPartOfTheTransaction) {
  vConn->StartTransaction();
  InsertClient(*vConn, 1, "fica");
  vConn->Savepoint("SP1");
  InsertClient(*vConn, 2, "sai");
  vConn->RollbackToSavepoint("SP1");
  vConn->Savepoint("SP2");
  InsertClient(*vConn, 3, "fica também");
  vConn->ReleaseSavepoint("SP2");
  EXPECT_THROW(vConn->RollbackToSavepoint("SP2"), EFirebirdError);  // released
  EXPECT_THROW(vConn->Savepoint("SP1; DELETE FROM CLIENTE"), EDatabaseError);
  vConn->Commit();
  EXPECT_EQ("1,3", Scalar("SELECT LIST(CODIGO, ',') FROM (SELECT CODIGO FROM CLIENTE ORDER BY 1)"));
  EXPECT_THROW(vConn->Savepoint("SP3"), EDatabaseError);  // no transaction
}

TEST_F(TransactionTest, OddSequencesAreClearErrorsNotCrashes) {
  EXPECT_THROW(vConn->Commit(), EDatabaseError);
  EXPECT_THROW(vConn->Rollback(), EDatabaseError);
  vConn->StartTransaction();
  EXPECT_THROW(vConn->StartTransaction(), EDatabaseError);
  vConn->Commit();
  try {
    vConn->Commit();
    FAIL() << "second commit accepted";
  } catch (const EFirebirdError&) {
    FAIL() << "a misuse must not look like a server error";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string::npos, E.Message().find("no active transaction")) << E.Message();
  }
  TConnection vClosed;
  EXPECT_THROW(vClosed.StartTransaction(), EDatabaseError);
  EXPECT_THROW(vClosed.ExecuteDirect("SELECT 1 FROM RDB$DATABASE"), EDatabaseError);
  TQuery vQuery(vClosed);
  vQuery.SetSQL("SELECT 1 FROM RDB$DATABASE");
  EXPECT_THROW(vQuery.Open(), EDatabaseError);
  vClosed.Close();  // closing a closed connection does nothing
}

TEST_F(TransactionTest, GuardRollsBackUnlessCommitted) {
  {
    TTransaction vGuard(*vConn);
    InsertClient(*vConn, 1, "perdido");
  }
  EXPECT_FALSE(vConn->InTransaction());
  {
    TTransaction vGuard(*vConn);
    InsertClient(*vConn, 2, "gravado");
    vGuard.Commit();
    EXPECT_FALSE(vGuard.Active());
  }
  EXPECT_EQ("2", Scalar("SELECT LIST(CODIGO) FROM CLIENTE"));
}

// Committing closes the cursors opened in the transaction; their queries
// can be opened again afterwards.
TEST_F(TransactionTest, CommitClosesOpenCursorsOfTheTransaction) {
  InsertClient(*vConn, 1, "A");
  InsertClient(*vConn, 2, "B");
  vConn->StartTransaction();
  TQuery vQuery(*vConn);
  vQuery.SetSQL("SELECT CODIGO FROM CLIENTE ORDER BY CODIGO");
  vQuery.Open();
  vConn->Commit();
  EXPECT_FALSE(vQuery.Active());
  vQuery.Open();  // implicit transaction now, kept until Close
  EXPECT_EQ(1, vQuery.FieldByName("CODIGO").AsInteger());
  vQuery.Next();
  EXPECT_EQ(2, vQuery.FieldByName("CODIGO").AsInteger());
  vQuery.Close();
}

// An attachment killed from outside: every further call fails cleanly, the
// transaction can be abandoned, and Close/destruction do not throw.
TEST_F(TransactionTest, DeadConnectionFailsCleanlyAndCanBeClosed) {
  auto vVictim = vDb->Connect();
  const std::string vId = Scalar("SELECT CURRENT_CONNECTION FROM RDB$DATABASE", vVictim.get());
  vVictim->StartTransaction();
  InsertClient(*vVictim, 1, "nunca");
  vConn->ExecuteDirect("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + vId);

  TQuery vQuery(*vVictim);
  vQuery.SetSQL("SELECT COUNT(*) FROM CLIENTE");
  try {
    vQuery.Open();
    FAIL() << "a killed attachment still answered";
  } catch (const EFirebirdError& E) {
    EXPECT_TRUE(E.IsConnectionLost()) << E.Message();
  }
  EXPECT_THROW(vVictim->Commit(), EFirebirdError);
  EXPECT_TRUE(vVictim->InTransaction());  // a failed commit leaves it to roll back
  EXPECT_THROW(vVictim->Rollback(), EFirebirdError);
  EXPECT_FALSE(vVictim->InTransaction());  // over, even though the rollback failed
  vVictim->Close();
  EXPECT_FALSE(vVictim->Connected());
  EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM CLIENTE"));
  vVictim->Open(vDb->Params());  // the object is reusable
  EXPECT_EQ("0", Scalar("SELECT COUNT(*) FROM CLIENTE", vVictim.get()));
}

}  // namespace
}  // namespace quenarde::test
