/*
 * Builds EFirebirdError from a formatted message, the status vector's error codes, the SQL code
 * and the failing statement text, then classifies it by searching the kept codes. IsConflict and
 * IsConnectionLost each test a fixed list of isc_* codes against the whole vector, so a matching
 * code anywhere in it counts, not only the first. Both run linear searches over short lists.
 */
#include <quenarde/db/DatabaseError.h>

#include <ibase.h>

#include <algorithm>
#include <utility>

namespace quenarde {

EFirebirdError::EFirebirdError(const std::string& Message, std::vector<intptr_t> GdsCodes,
                               int SqlCode, std::string Sql)
    : EDatabaseError(Message),
      vGdsCodes(std::move(GdsCodes)),
      vSqlCode(SqlCode),
      vSql(std::move(Sql)) {}

// This is a linear search over every kept code; an empty vector gives false.
bool EFirebirdError::HasGdsCode(intptr_t Code) const {
  return std::find(vGdsCodes.begin(), vGdsCodes.end(), Code) != vGdsCodes.end();
}

bool EFirebirdError::IsConflict() const {
  static constexpr intptr_t kConflicts[] = {isc_deadlock, isc_update_conflict, isc_lock_conflict,
                                            isc_concurrent_transaction, isc_lock_timeout};
  return std::any_of(std::begin(kConflicts), std::end(kConflicts),
                     [this](intptr_t Code) { return HasGdsCode(Code); });
}

bool EFirebirdError::IsConnectionLost() const {
  static constexpr intptr_t kLost[] = {isc_network_error,      isc_net_read_err, isc_net_write_err,
                                       isc_conn_lost,          isc_att_shutdown, isc_shutdown,
                                       isc_lost_db_connection, isc_bad_db_handle};
  return std::any_of(std::begin(kLost), std::end(kLost),
                     [this](intptr_t Code) { return HasGdsCode(Code); });
}

}  // namespace quenarde
