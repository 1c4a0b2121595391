#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

// A failure reported by Firebird. The message is the client's formatted status
// text, unchanged (lines joined by '\n'), so phrases such as "deadlock" or
// "violation of FOREIGN KEY constraint" reach the callers as the server wrote
// them. The whole status vector's error codes are kept, not only the first.
// ClassName() stays "EDatabaseError" on purpose: logs print that name.
class EFirebirdError : public EDatabaseError {
 public:
  EFirebirdError(const std::string& Message, std::vector<intptr_t> GdsCodes, int SqlCode,
                 std::string Sql = {});

  int SqlCode() const { return vSqlCode; }
  // Every error code of the status vector in order (isc_* values); the
  // arguments of the vector are not included.
  const std::vector<intptr_t>& GdsCodes() const { return vGdsCodes; }
  bool HasGdsCode(intptr_t Code) const;
  // The statement text that failed, when the failure came from a statement.
  const std::string& Sql() const { return vSql; }

  // An update or lock conflict with a concurrent transaction (isc_deadlock,
  // isc_update_conflict, isc_lock_conflict, isc_concurrent_transaction,
  // isc_lock_timeout). The failed statement was undone; the transaction is
  // still usable and may retry or roll back.
  bool IsConflict() const;
  // The attachment is gone (network error, shutdown, attachment killed): the
  // connection is no longer usable; only Close() makes sense.
  bool IsConnectionLost() const;

  [[noreturn]] void RaiseWithMessage(const std::string& pMessage) const override {
    throw EFirebirdError(pMessage, vGdsCodes, vSqlCode, vSql);
  }

 private:
  std::vector<intptr_t> vGdsCodes;
  int vSqlCode;
  std::string vSql;
};

}  // namespace quenarde
