/*
 * Holds one parameter's value until execution. Every setter first calls Set, which empties all
 * value slots, and then fills only the slot its kind is read from, so no earlier value survives a
 * change of kind. The text setters convert through the owning query before calling Set, so a
 * failed conversion leaves the previous kind and value untouched.
 */
#include <quenarde/db/Query.h>

#include <utility>

namespace quenarde {

TParam::TParam(TQuery& Owner, std::string Name) : vOwner(Owner), vName(std::move(Name)) {}

void TParam::Set(TKind Kind) {
  vKind = Kind;
  // Set resets vFit along with the values, so only AsDiagnostic, which sets it after calling Set,
  // ends with vFit true.
  vFit = false;
  vBytes.clear();
  vInt = 0;
  vFloat = 0;
  vMoment = TDateTime();
}

void TParam::Clear() { Set(TKind::Null); }

void TParam::AsString(const std::string& Value) {
  std::string vConverted = vOwner.ToConnectionText(vName, Value);  // may raise: keep old value
  // Set runs only after the conversion succeeded.
  Set(TKind::Text);
  vBytes = std::move(vConverted);
}

void TParam::AsInteger(int Value) {
  Set(TKind::Integer);
  vInt = Value;
}

void TParam::AsInt64(long long Value) {
  Set(TKind::Int64);
  vInt = Value;
}

void TParam::AsFloat(double Value) {
  Set(TKind::Float);
  vFloat = Value;
}

void TParam::AsDate(TDateTime Value) {
  Set(TKind::Date);
  vMoment = Value;
}

void TParam::AsDateTime(TDateTime Value) {
  Set(TKind::DateTime);
  vMoment = Value;
}

void TParam::AsBlob(const std::string& Bytes) {
  Set(TKind::Blob);
  // The bytes are stored as given, with no character-set conversion, unlike AsString.
  vBytes = Bytes;
}

void TParam::AsDateTimeText(const std::string& Text, TDateTime Moment) {
  std::string vConverted = vOwner.ToConnectionText(vName, Text);  // may raise: keep old value
  Set(TKind::DateTimeText);
  vBytes = std::move(vConverted);
  vMoment = Moment;
}

void TParam::AsDiagnostic(const std::string& Text) {
  Set(TKind::Text);
  // The lenient conversion does not raise, so this setter does not convert before calling Set as
  // AsString does.
  vBytes = vOwner.ToConnectionTextLenient(Text);
  vFit = true;
}

void TParam::AsBoolean(bool Value) {
  Set(TKind::Boolean);
  // The flag is kept as 1 or 0 in the integer slot, which Int() reads back.
  vInt = Value ? 1 : 0;
}

}  // namespace quenarde
