#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <quenarde/platform/DateTime.h>

namespace quenarde {

class TConnection;
class TQuery;

namespace fbdetail {
struct TStatementState;
}

// One named parameter of a statement. Setters store the value until the next
// execution; text is converted to the connection's character set at once, so a
// character Windows-1252 cannot hold raises here (EDatabaseError naming the
// parameter) and the parameter keeps its previous value.
class TParam {
 public:
  enum class TKind {
    Null,
    Text,
    Integer,
    Int64,
    Float,
    Date,
    Time,
    DateTime,
    DateTimeText,
    Blob,
    Boolean
  };

  // Longest text a non-blob parameter can carry (Firebird's VARCHAR limit, in
  // bytes of the connection's character set). A longer text raises
  // EDatabaseError at execution unless the parameter is a blob.
  static constexpr std::size_t MaxTextBytes = 32765;

  TParam(TQuery& Owner, std::string Name);

  const std::string& Name() const { return vName; }
  void Clear();  // NULL (sent with the statement's own type for the parameter)
  // Text is sent as text whatever the column type; the server converts it
  // (how "dd.mm.yyyy hh:mm:ss" reaches date-time columns).
  void AsString(const std::string& Value);
  void AsInteger(int Value);
  void AsInt64(long long Value);
  void AsFloat(double Value);
  void AsDate(TDateTime Value);      // date part only
  void AsDateTime(TDateTime Value);  // timestamp, millisecond precision
  // Raw bytes: into a blob parameter as a blob (never converted), into any
  // other as text of the connection's character set.
  void AsBlob(const std::string& Bytes);
  void AsBoolean(bool Value);  // a BOOLEAN column gets a boolean, others 1/0
  // A date-time written as text: a DATE, TIME or TIMESTAMP parameter receives
  // Moment, any other parameter the text unchanged (converted as AsString does).
  void AsDateTimeText(const std::string& Text, TDateTime Moment);
  // Text of our own (error messages, diagnostics) that must always be
  // writable: what the connection's character set cannot hold becomes '?',
  // and at execution it is cut to the parameter's declared length.
  void AsDiagnostic(const std::string& Text);
  bool IsNull() const { return vKind == TKind::Null; }
  bool FitsDeclaredLength() const { return vFit; }

  TKind Kind() const { return vKind; }
  // The stored value: Bytes() for Text (already in the connection's character
  // set) and Blob; Int() for Integer, Int64, Boolean; Float() for Float;
  // Moment() for Date, Time and DateTime; both Bytes() and Moment() for
  // DateTimeText.
  const std::string& Bytes() const { return vBytes; }
  long long Int() const { return vInt; }
  double Float() const { return vFloat; }
  TDateTime Moment() const { return vMoment; }

 private:
  void Set(TKind Kind);

  TQuery& vOwner;
  std::string vName;
  TKind vKind = TKind::Null;
  bool vFit = false;
  std::string vBytes;
  long long vInt = 0;
  double vFloat = 0;
  TDateTime vMoment;
};

// One column of the current row. Values are copied out of Firebird when the
// row is fetched (blobs included), so a field stays readable until the next
// fetch or Close. Conversions follow the Delphi field classes: AsString of a
// number or date uses the process's FormatSettings; AsInteger of a text parses
// it (EConvertError when it does not); NULL reads as 0 / "" / 0.0.
class TField {
 public:
  enum class TKind { Text, Integer, Float, Date, Time, DateTime, TextBlob, Blob, Boolean };

  TField(std::string Name, TKind Kind, int Scale);

  const std::string& Name() const { return vName; }
  TKind Kind() const { return vKind; }
  bool IsNull() const { return vNull; }
  std::string AsString() const;
  int AsInteger() const;
  long long AsInt64() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  // Raw bytes: a binary blob as stored, text in UTF-8.
  std::string AsBytes() const;

  // Filled by the query on every fetch.
  void SetNull();
  void SetText(std::string Utf8);
  void SetInteger(long long Value);  // scaled by 10^Scale for NUMERIC/DECIMAL
  void SetFloat(double Value);
  void SetMoment(TDateTime Value);
  void SetBoolean(bool Value);

 private:
  std::string ScaledToString() const;

  std::string vName;
  TKind vKind;
  int vScale;  // <= 0: decimal places of a NUMERIC/DECIMAL stored as integer
  bool vNull = true;
  std::string vText;
  long long vInt = 0;
  double vFloat = 0;
  TDateTime vMoment;
};

// What a prepared statement does, as the server classifies it.
enum class TStatementKind {
  Select,
  SelectForUpdate,
  Insert,
  Update,
  Delete,
  ExecProcedure,  // EXECUTE PROCEDURE, and EXECUTE BLOCK without SUSPEND
  Ddl,
  StartTransaction,  // SET TRANSACTION
  Commit,            // COMMIT [RETAIN]
  Rollback,          // ROLLBACK [RETAIN]
  Savepoint,         // SAVEPOINT, RELEASE SAVEPOINT, ROLLBACK TO SAVEPOINT
  SetGenerator,
  Other,  // blob segment statements, and kinds this layer does not know
};

// A statement on a connection, with named parameters written ":NAME". The
// text is parsed, not pattern-replaced: quotes ('', "", q'{...}') and comments
// (--, /* */) are skipped, "::" is no parameter, lookup ignores letter case
// and a name used several times is one parameter bound at every place.
// EXECUTE BLOCK and DDL (CREATE/ALTER/RECREATE/DROP...) are sent untouched:
// their ":name" belong to PSQL.
//
// A prepared statement is kept and re-executed with new parameter values
// until the text changes (SetSQL with another text unprepares it and makes
// new, NULL parameters; the same text keeps both). The text, literals
// included, is sent in the connection's character set: a character it cannot
// hold raises EDatabaseError at Prepare.
// ExecSQL/Open outside an explicit transaction run in an implicit one:
// ExecSQL commits it at once; Open keeps it for the cursor and commits it at
// Close. Not thread-safe; the connection must outlive the query.
class TQuery {
 public:
  explicit TQuery(TConnection& Connection);
  ~TQuery();  // closes and frees; never throws
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  TConnection& Connection() const { return vConnection; }

  void SetSQL(const std::string& Sql);
  const std::string& SQL() const { return vSql; }

  void Prepare();
  bool Prepared() const;
  // Prepares the statement (raising what Prepare raises) and says what it does.
  TStatementKind StatementKind();
  void Unprepare() noexcept;

  // EDatabaseError "Parameter 'X' not found" when the statement has no such
  // parameter.
  TParam& ParamByName(const std::string& Name);
  TParam* FindParam(const std::string& Name);
  int ParamCount() const { return static_cast<int>(vParams.size()); }
  TParam& Params(int Index);
  void ClearParams();  // every parameter back to NULL

  // Executes; returns the affected-row count. A statement returning values
  // (INSERT ... RETURNING, EXECUTE PROCEDURE) fills Fields() as one row.
  int ExecSQL();

  // Runs a SELECT and positions on its first row (Eof() when there is none),
  // or executes an INSERT/UPDATE ... RETURNING or EXECUTE PROCEDURE and shows
  // its single row.
  void Open();
  bool Eof() const { return vEof; }
  void Next();
  void Close() noexcept;
  bool Active() const { return vActive; }

  // Column lookup ignores letter case. EDatabaseError "Field 'X' not found".
  TField& FieldByName(const std::string& Name);
  TField* FindField(const std::string& Name);
  int FieldCount() const { return static_cast<int>(vFields.size()); }
  TField& Fields(int Index);

 private:
  friend class TConnection;
  friend class TParam;
  void CloseCursorFor(const void* Transaction) noexcept;
  std::string ToConnectionText(const std::string& ParamName, const std::string& Utf8) const;
  std::string ToConnectionTextLenient(const std::string& Utf8) const;
  void CheckParamCount();
  void Execute(bool WantRows);
  void FetchRow();
  void BuildFields();
  void FinishImplicit(bool Success);

  TConnection& vConnection;
  std::string vSql;
  std::string vSendSql;
  std::vector<std::unique_ptr<TParam>> vParams;
  std::vector<int> vPlaces;  // parameter index of each '?' sent, in order
  std::vector<std::unique_ptr<TField>> vFields;
  std::unique_ptr<fbdetail::TStatementState> vState;
  bool vActive = false;
  bool vEof = true;
};

}  // namespace quenarde
