#include <quenarde/db/Transaction.h>

#include <quenarde/db/Connection.h>

namespace quenarde {

TTransaction::TTransaction(TConnection& Connection) : vConnection(Connection) {
  vConnection.StartTransaction();
  vActive = true;
}

TTransaction::~TTransaction() {
  if (!vActive || !vConnection.InTransaction()) return;
  try {
    vConnection.Rollback();
  } catch (...) {
    // The transaction is over either way (Rollback releases it on failure).
  }
}

void TTransaction::Commit() {
  vConnection.Commit();
  vActive = false;
}

void TTransaction::Rollback() {
  vActive = false;
  vConnection.Rollback();
}

bool TTransaction::Active() const { return vActive && vConnection.InTransaction(); }

}  // namespace quenarde
