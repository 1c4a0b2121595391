#pragma once

// Private to the db layer: Firebird messages (the buffers statements read
// their parameters from and write their rows to).

#include <memory>
#include <vector>

#include <quenarde/db/FirebirdApi.h>
#include <quenarde/db/Query.h>

namespace quenarde::fbdetail {

struct TInputMessage {
  TRef<Firebird::IMessageMetadata> Meta;  // null when the statement has no parameter
  std::vector<unsigned char> Buffer;
  unsigned char* Data() { return Buffer.empty() ? nullptr : Buffer.data(); }
};

// Builds the parameter message: each '?' typed after its TParam's value
// (text as VARCHAR of the connection's character set, which the server
// converts to the column's type), NULLs with the statement's own type, blobs
// written now in Transaction.
TInputMessage BuildInput(TConnectionState& Connection, Firebird::IMessageMetadata* Statement,
                         const std::vector<const TParam*>& Values,
                         Firebird::ITransaction* Transaction);

// The field a column of the output metadata becomes.
std::unique_ptr<TField> MakeField(TConnectionState& Connection, Firebird::IMessageMetadata* Meta,
                                  unsigned Index);

// Copies one fetched row into Fields (blobs read now, in Transaction).
void ReadRow(TConnectionState& Connection, Firebird::IMessageMetadata* Meta,
             const unsigned char* Buffer, Firebird::ITransaction* Transaction,
             std::vector<std::unique_ptr<TField>>& Fields);

}  // namespace quenarde::fbdetail
