/*
 * Turns a statement's parameters into a Firebird input message and a fetched row back into fields.
 * BuildInput plans each value against the type the statement declares for it (PlanMessage,
 * PlanSending), builds metadata that overrides the types of planned values (TypedMetadata), then
 * fills a zeroed buffer with null indicators and values, writing blob columns through WriteBlob
 * first. MakeField maps an output column to a field kind; ReadRow decodes one row buffer into
 * those fields, reading blobs with ReadBlob. Every call goes through the connection's single
 * TStatus and is checked at once, so any failure throws.
 */
#include <quenarde/db/Message.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include <quenarde/db/DatabaseError.h>
#include <quenarde/platform/DateTime.h>
#include <quenarde/platform/Text.h>

namespace quenarde::fbdetail {

using Firebird::IMessageMetadata;
using Firebird::IStatus;
using Firebird::ITransaction;

namespace {

// Id of OCTETS, whose bytes are binary and never converted by ToUtf8.
constexpr unsigned kCsOctets = 1;
// Blob segment size for writing and reading: 70000 bytes are written as 32768, 32768 and 4464.
constexpr std::size_t kSegment = 32768;

// A type, length and character set to set on a metadata builder; CharSet stays 0 for non-text
// types.
struct TWireType {
  unsigned Type;
  unsigned Length;
  unsigned CharSet = 0;
};

// How one '?' is sent: the value's kind once resolved against the type the
// statement declares for it, the bytes of a text, and the wire type (none
// keeps the statement's own).
struct TSending {
  TParam::TKind Kind = TParam::TKind::Null;
  std::string_view Bytes;
  std::optional<TWireType> Wire;
};

// The statement's own description of one parameter.
struct TDeclared {
  unsigned Type = 0;
  unsigned Length = 0;  // bytes, for CHAR and VARCHAR
};

bool IsText(unsigned Type) { return Type == SQL_TEXT || Type == SQL_VARYING; }

// Only DateTimeText takes its kind from the column: into DATE it becomes Date, into TIMESTAMP
// DateTime, into a VARCHAR plain Text.
TParam::TKind ResolveKind(const TParam& Param, unsigned Declared) {
  if (Param.Kind() != TParam::TKind::DateTimeText) return Param.Kind();
  switch (Declared) {
    case SQL_TYPE_DATE:
      return TParam::TKind::Date;
    case SQL_TYPE_TIME:
      return TParam::TKind::Time;
    case SQL_TIMESTAMP:
      return TParam::TKind::DateTime;
    default:
      return TParam::TKind::Text;
  }
}

// Cuts only when the parameter allows it and the column is CHAR/VARCHAR: 12 bytes into a 10-byte
// VARCHAR send the first 10. The size limit is checked after the cut.
std::string_view TextBytes(const TParam& Param, const TDeclared& Declared) {
  std::string_view vBytes = Param.Bytes();
  if (Param.FitsDeclaredLength() && IsText(Declared.Type) && vBytes.size() > Declared.Length) {
    vBytes = vBytes.substr(0, Declared.Length);
  }
  if (vBytes.size() > TParam::MaxTextBytes) {
    throw EDatabaseError("Parameter '" + Param.Name() + "': a text of " +
                         std::to_string(vBytes.size()) + " bytes is longer than the " +
                         std::to_string(TParam::MaxTextBytes) +
                         " a text parameter can carry (only a blob column takes more)");
  }
  return vBytes;
}

// A Null value, or text bound for a blob column, gets no wire type, so the statement's own type
// stays; every other kind is sent as its own type whatever the column declares.
TSending PlanSending(const TParam& Param, const TDeclared& Declared, unsigned CharSet) {
  using K = TParam::TKind;
  TSending vSending;
  vSending.Kind = ResolveKind(Param, Declared.Type);
  switch (vSending.Kind) {
    case K::Null:
      break;
    case K::Text:
    case K::Blob:
      if (Declared.Type == SQL_BLOB) {
        vSending.Bytes = Param.Bytes();
        break;
      }
      vSending.Bytes = TextBytes(Param, Declared);
      // An empty text still declares length 1.
      vSending.Wire = TWireType{
          SQL_VARYING, static_cast<unsigned>(std::max<std::size_t>(1, vSending.Bytes.size())),
          CharSet};
      break;
    case K::Integer:
      vSending.Wire = TWireType{SQL_LONG, 4};
      break;
    case K::Int64:
      vSending.Wire = TWireType{SQL_INT64, 8};
      break;
    case K::Float:
      vSending.Wire = TWireType{SQL_DOUBLE, 8};
      break;
    case K::Date:
      vSending.Wire = TWireType{SQL_TYPE_DATE, 4};
      break;
    case K::Time:
      vSending.Wire = TWireType{SQL_TYPE_TIME, 4};
      break;
    case K::DateTime:
    case K::DateTimeText:
      vSending.Wire = TWireType{SQL_TIMESTAMP, 8};
      break;
    case K::Boolean:
      // A boolean sent to a non-boolean column goes as a 4-byte integer.
      vSending.Wire =
          Declared.Type == SQL_BOOLEAN ? TWireType{SQL_BOOLEAN, 1} : TWireType{SQL_LONG, 4};
      break;
  }
  return vSending;
}

// Value i is parameter i of the statement; its declared type and byte length are read one at a
// time, each checked.
std::vector<TSending> PlanMessage(TConnectionState& C, IMessageMetadata* Statement,
                                  const std::vector<const TParam*>& Values) {
  TStatus& St = C.Status;
  std::vector<TSending> vPlan;
  for (unsigned i = 0; i < Values.size(); ++i) {
    TDeclared vDeclared;
    vDeclared.Type = Statement->getType(St(), i);
    St.Check();
    vDeclared.Length = Statement->getLength(St(), i);
    St.Check();
    vPlan.push_back(PlanSending(*Values[i], vDeclared, C.CharSet));
  }
  return vPlan;
}

// A copy of the statement's metadata where each planned position gets its wire type with subtype
// and scale 0, so an Integer 5 sent to a scaled column travels as the plain integer 5.
TRef<IMessageMetadata> TypedMetadata(TConnectionState& C, IMessageMetadata* Statement,
                                     const std::vector<TSending>& Plan) {
  TStatus& St = C.Status;
  TRef<Firebird::IMetadataBuilder> vBuilder(Statement->getBuilder(St()));
  St.Check();
  for (unsigned i = 0; i < Plan.size(); ++i) {
    const auto& vWire = Plan[i].Wire;
    if (!vWire) continue;
    vBuilder->setType(St(), i, vWire->Type);
    St.Check();
    vBuilder->setSubType(St(), i, 0);
    St.Check();
    vBuilder->setLength(St(), i, vWire->Length);
    St.Check();
    vBuilder->setScale(St(), i, 0);
    St.Check();
    vBuilder->setCharSet(St(), i, vWire->CharSet);
    St.Check();
  }
  TRef<IMessageMetadata> vMeta(vBuilder->getMetadata(St()));
  St.Check();
  return vMeta;
}

// Creates the blob in the statement's transaction and returns its id for the message; empty bytes
// make an empty blob. When close fails, Check throws and vBlob's destructor releases it.
ISC_QUAD WriteBlob(TConnectionState& C, ITransaction* Transaction, std::string_view Bytes) {
  TStatus& St = C.Status;
  ISC_QUAD vId{};
  TRef<Firebird::IBlob> vBlob(C.Attachment->createBlob(St(), Transaction, &vId, 0, nullptr));
  St.Check();
  for (std::size_t vPos = 0; vPos < Bytes.size(); vPos += kSegment) {
    const auto vLength = static_cast<unsigned>(std::min(kSegment, Bytes.size() - vPos));
    vBlob->putSegment(St(), vLength, Bytes.data() + vPos);
    St.Check();
  }
  if (!EndObject(vBlob, St,
                 [](Firebird::IBlob* B, Firebird::CheckStatusWrapper* S) { B->close(S); })) {
    St.Check();
  }
  return vId;
}

// Appends every segment, partial ones included, until the engine reports no more data.
std::string ReadBlob(TConnectionState& C, ITransaction* Transaction, ISC_QUAD Id) {
  TStatus& St = C.Status;
  TRef<Firebird::IBlob> vBlob(C.Attachment->openBlob(St(), Transaction, &Id, 0, nullptr));
  St.Check();
  std::string vBytes;
  char vChunk[kSegment];
  for (;;) {
    unsigned vLength = 0;
    const int vResult = vBlob->getSegment(St(), sizeof(vChunk), vChunk, &vLength);
    // The end of the blob is tested before Check, so it ends the loop instead of being treated as
    // a failure.
    if (vResult == IStatus::RESULT_NO_DATA) break;
    St.Check();
    vBytes.append(vChunk, vLength);
  }
  if (!EndObject(vBlob, St,
                 [](Firebird::IBlob* B, Firebird::CheckStatusWrapper* S) { B->close(S); })) {
    St.Check();
  }
  return vBytes;
}

// memcpy because message offsets need not be aligned for T.
template <class T>
void Put(unsigned char* Target, T Value) {
  std::memcpy(Target, &Value, sizeof(T));
}

template <class T>
T Get(const unsigned char* Source) {
  T vValue;
  std::memcpy(&vValue, Source, sizeof(T));
  return vValue;
}

ISC_DATE ToFbDate(TDateTime Value) {
  int vYear = 0, vMonth = 0, vDay = 0;
  DecodeDate(Value, vYear, vMonth, vDay);
  return Util()->encodeDate(vYear, vMonth, vDay);
}

ISC_TIME ToFbTime(TDateTime Value) {
  int vHour = 0, vMin = 0, vSec = 0, vMSec = 0;
  DecodeTime(Value, vHour, vMin, vSec, vMSec);
  // Firebird's time fraction is in ten-thousandths of a second: 250 ms becomes 2500, and
  // FromFbTime turns 2507 back into 250, dropping the rest.
  return Util()->encodeTime(vHour, vMin, vSec, vMSec * 10);
}

TDateTime FromFbDate(ISC_DATE Date) {
  unsigned vYear = 0, vMonth = 0, vDay = 0;
  Util()->decodeDate(Date, &vYear, &vMonth, &vDay);
  return EncodeDate(static_cast<int>(vYear), static_cast<int>(vMonth), static_cast<int>(vDay));
}

TDateTime FromFbTime(ISC_TIME Time) {
  unsigned vHour = 0, vMin = 0, vSec = 0, vFraction = 0;
  Util()->decodeTime(Time, &vHour, &vMin, &vSec, &vFraction);
  return EncodeTime(static_cast<int>(vHour), static_cast<int>(vMin), static_cast<int>(vSec),
                    static_cast<int>(vFraction / 10));
}

// Date -1.0 (1899-12-29) with time 0.25 (06:00) gives -1.25.
TDateTime Combine(TDateTime Date, TDateTime Time) {
  // Delphi's layout before 1899-12-30: the day, minus the time fraction.
  return TDateTime(Date.Value < 0 ? Date.Value - Time.Value : Date.Value + Time.Value);
}

// Type is the type in the typed metadata, not the declared one, so a blob column gets a blob id
// and a VARYING gets its 2-byte length followed by the bytes.
void WriteValue(TConnectionState& C, const TParam& P, const TSending& Sending, unsigned Type,
                unsigned char* Target, ITransaction* Transaction) {
  switch (Sending.Kind) {
    case TParam::TKind::Text:
    case TParam::TKind::Blob:
      if (Type == SQL_BLOB) {
        Put(Target, WriteBlob(C, Transaction, Sending.Bytes));
      } else {
        // TypedMetadata gave this VARYING a length of Bytes.size() (or 1 when empty), so the copy
        // fits its slot.
        Put(Target, static_cast<uint16_t>(Sending.Bytes.size()));
        std::memcpy(Target + sizeof(uint16_t), Sending.Bytes.data(), Sending.Bytes.size());
      }
      break;
    case TParam::TKind::Integer:
      Put(Target, static_cast<int32_t>(P.Int()));
      break;
    case TParam::TKind::Boolean:
      if (Type == SQL_BOOLEAN) {
        Put(Target, static_cast<FB_BOOLEAN>(P.Int() != 0 ? FB_TRUE : FB_FALSE));
      } else {
        Put(Target, static_cast<int32_t>(P.Int()));
      }
      break;
    case TParam::TKind::Int64:
      Put(Target, static_cast<int64_t>(P.Int()));
      break;
    case TParam::TKind::Float:
      Put(Target, P.Float());
      break;
    case TParam::TKind::Date:
      Put(Target, ToFbDate(P.Moment()));
      break;
    case TParam::TKind::Time:
      Put(Target, ToFbTime(P.Moment()));
      break;
    case TParam::TKind::DateTime:
    case TParam::TKind::DateTimeText:
      // Both halves come from the same moment: its day and its time of day.
      Put(Target, ISC_TIMESTAMP{ToFbDate(P.Moment()), ToFbTime(P.Moment())});
      break;
    case TParam::TKind::Null:
      break;
  }
}

// Only WIN1252 connections convert; OCTETS data stays as raw bytes.
std::string ToUtf8(const TConnectionState& C, std::string Bytes, unsigned CharSet) {
  if (!C.Win1252 || CharSet == kCsOctets) return Bytes;
  return Cp1252ToUtf8(Bytes);
}

}  // namespace

// No values give an empty message with no metadata. Blobs for blob columns are created in
// Transaction while the message is built, before the statement runs.
TInputMessage BuildInput(TConnectionState& C, IMessageMetadata* Statement,
                         const std::vector<const TParam*>& Values, ITransaction* Transaction) {
  TInputMessage vMessage;
  if (Values.empty()) return vMessage;
  TStatus& St = C.Status;
  const std::vector<TSending> vPlan = PlanMessage(C, Statement, Values);
  vMessage.Meta = TypedMetadata(C, Statement, vPlan);
  IMessageMetadata* vMeta = vMessage.Meta.get();
  // The buffer starts zeroed, so positions that write nothing hold zeros.
  vMessage.Buffer.assign(vMeta->getMessageLength(St()), 0);
  St.Check();
  for (unsigned i = 0; i < Values.size(); ++i) {
    const unsigned vType = vMeta->getType(St(), i);
    const unsigned vOffset = vMeta->getOffset(St(), i);
    const unsigned vNullOffset = vMeta->getNullOffset(St(), i);
    St.Check();
    const bool vNull = Values[i]->IsNull();
    // -1 marks a null and 0 a value; a null writes nothing into the data slot.
    Put(vMessage.Buffer.data() + vNullOffset, static_cast<int16_t>(vNull ? -1 : 0));
    if (!vNull) {
      WriteValue(C, *Values[i], vPlan[i], vType, vMessage.Buffer.data() + vOffset, Transaction);
    }
  }
  return vMessage;
}

// The alias is preferred, then the column's name. Types not listed, CHAR and VARCHAR among them,
// stay Text; a blob of subtype 1 is a text blob. The name is passed with character set 0, so it is
// converted whenever the connection is WIN1252.
std::unique_ptr<TField> MakeField(TConnectionState& C, IMessageMetadata* Meta, unsigned Index) {
  TStatus& St = C.Status;
  std::string vName = Meta->getAlias(St(), Index);
  if (vName.empty()) vName = Meta->getField(St(), Index);
  const unsigned vType = Meta->getType(St(), Index);
  const int vSubType = Meta->getSubType(St(), Index);
  const int vScale = Meta->getScale(St(), Index);
  St.Check();
  using K = TField::TKind;
  K vKind = K::Text;
  switch (vType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      vKind = K::Integer;
      break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      vKind = K::Float;
      break;
    case SQL_TYPE_DATE:
      vKind = K::Date;
      break;
    case SQL_TYPE_TIME:
      vKind = K::Time;
      break;
    case SQL_TIMESTAMP:
      vKind = K::DateTime;
      break;
    case SQL_BLOB:
      vKind = vSubType == 1 ? K::TextBlob : K::Blob;
      break;
    case SQL_BOOLEAN:
      vKind = K::Boolean;
      break;
    default:
      break;
  }
  return std::make_unique<TField>(ToUtf8(C, vName, 0), vKind, vScale);
}

// Fields[i] is column i of Meta. Any nonzero null indicator sets the field null, and its data is
// not read.
void ReadRow(TConnectionState& C, IMessageMetadata* Meta, const unsigned char* Buffer,
             ITransaction* Transaction, std::vector<std::unique_ptr<TField>>& Fields) {
  TStatus& St = C.Status;
  for (unsigned i = 0; i < Fields.size(); ++i) {
    TField& F = *Fields[i];
    const unsigned vType = Meta->getType(St(), i);
    const unsigned vCharSet = Meta->getCharSet(St(), i);
    const unsigned vLength = Meta->getLength(St(), i);
    const unsigned char* vData = Buffer + Meta->getOffset(St(), i);
    const bool vNull = Get<int16_t>(Buffer + Meta->getNullOffset(St(), i)) != 0;
    St.Check();
    if (vNull) {
      F.SetNull();
      continue;
    }
    switch (vType) {
      case SQL_TEXT:
        // CHAR takes its full declared byte length, trailing padding included.
        F.SetText(ToUtf8(C, std::string(reinterpret_cast<const char*>(vData), vLength), vCharSet));
        break;
      case SQL_VARYING:
        // VARYING data starts with a 2-byte length, followed by that many bytes.
        F.SetText(ToUtf8(C,
                         std::string(reinterpret_cast<const char*>(vData) + sizeof(uint16_t),
                                     Get<uint16_t>(vData)),
                         vCharSet));
        break;
      case SQL_SHORT:
        F.SetInteger(Get<int16_t>(vData));
        break;
      case SQL_LONG:
        F.SetInteger(Get<int32_t>(vData));
        break;
      case SQL_INT64:
        F.SetInteger(Get<int64_t>(vData));
        break;
      case SQL_FLOAT:
        F.SetFloat(Get<float>(vData));
        break;
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        F.SetFloat(Get<double>(vData));
        break;
      case SQL_TYPE_DATE:
        F.SetMoment(FromFbDate(Get<ISC_DATE>(vData)));
        break;
      case SQL_TYPE_TIME:
        F.SetMoment(FromFbTime(Get<ISC_TIME>(vData)));
        break;
      case SQL_TIMESTAMP: {
        const auto vStamp = Get<ISC_TIMESTAMP>(vData);
        F.SetMoment(Combine(FromFbDate(vStamp.timestamp_date), FromFbTime(vStamp.timestamp_time)));
        break;
      }
      case SQL_BOOLEAN:
        F.SetBoolean(Get<FB_BOOLEAN>(vData) != FB_FALSE);
        break;
      case SQL_BLOB: {
        // Blobs are read in the given transaction; only text blobs are converted, binary ones are
        // kept byte for byte.
        std::string vBytes = ReadBlob(C, Transaction, Get<ISC_QUAD>(vData));
        F.SetText(F.Kind() == TField::TKind::TextBlob ? ToUtf8(C, std::move(vBytes), vCharSet)
                                                      : std::move(vBytes));
        break;
      }
      default:
        F.SetNull();  // arrays and other types this layer does not read
        break;
    }
  }
}

}  // namespace quenarde::fbdetail
