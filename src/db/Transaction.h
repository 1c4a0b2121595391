#pragma once

namespace quenarde {

class TConnection;

// Scope guard for the connection's explicit transaction: starts it on
// construction, rolls it back in the destructor unless Commit() or Rollback()
// ended it. The destructor never throws (a failed rollback is swallowed: the
// transaction is over either way). Not copyable.
class TTransaction {
 public:
  explicit TTransaction(TConnection& Connection);
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  // Raise as TConnection::Commit / Rollback do. After a failed Commit the
  // guard still rolls back at scope end.
  void Commit();
  void Rollback();
  bool Active() const;

 private:
  TConnection& vConnection;
  bool vActive = false;
};

}  // namespace quenarde
