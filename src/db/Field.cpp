/*
 * TField holds one column value: a name, a kind and a scale fixed at construction, plus a null
 * flag and four value slots (text, integer, float and moment). Every setter first calls SetNull,
 * so only the slot that matches the last setter holds data. The As readers convert according to
 * the kind. NULL reads as empty, 0 or false, and a kind that cannot convert raises EConvertError.
 * An Integer with a negative scale is a NUMERIC/DECIMAL kept unscaled.
 */
#include <quenarde/db/Query.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/FormatSettings.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

// The loop multiplies Exponent times, so 0 or a negative exponent gives 1.
long double PowerOfTen(int Exponent) {
  long double vValue = 1;
  for (int i = 0; i < Exponent; ++i) vValue *= 10;
  return vValue;
}

}  // namespace

TField::TField(std::string Name, TKind Kind, int Scale)
    : vName(std::move(Name)), vKind(Kind), vScale(Scale) {}

void TField::SetNull() {
  vNull = true;
  vText.clear();
  vInt = 0;
  vFloat = 0;
  vMoment = TDateTime();
}

void TField::SetText(std::string Utf8) {
  SetNull();
  vNull = false;
  vText = std::move(Utf8);
}

void TField::SetInteger(long long Value) {
  SetNull();
  vNull = false;
  vInt = Value;
}

void TField::SetFloat(double Value) {
  SetNull();
  vNull = false;
  vFloat = Value;
}

void TField::SetMoment(TDateTime Value) {
  SetNull();
  vNull = false;
  vMoment = Value;
}

void TField::SetBoolean(bool Value) {
  SetNull();
  vNull = false;
  vInt = Value ? 1 : 0;
}

// Exact text of a NUMERIC/DECIMAL, trailing zeros dropped as Delphi's BCD
// fields show them ("12,5", "12").
std::string TField::ScaledToString() const {
  // With vInt -1250 and scale -3, the digits "1250" split into "1" and "250", trimmed to "25",
  // giving "-1,25" with a comma separator. With 5 and scale -2, the digits pad to "005" and give
  // "0,05".
  const int vPlaces = -vScale;
  const bool vNegative = vInt < 0;
  // The negation is done in unsigned arithmetic, so the magnitude of LLONG_MIN still fits.
  std::string vDigits = std::to_string(vNegative ? -static_cast<unsigned long long>(vInt)
                                                 : static_cast<unsigned long long>(vInt));
  if (static_cast<int>(vDigits.size()) <= vPlaces) {
    vDigits.insert(0, vPlaces + 1 - vDigits.size(), '0');
  }
  std::string vWhole = vDigits.substr(0, vDigits.size() - vPlaces);
  std::string vFraction = vDigits.substr(vDigits.size() - vPlaces);
  while (!vFraction.empty() && vFraction.back() == '0') vFraction.pop_back();
  std::string vText = (vNegative ? "-" : "") + vWhole;
  if (!vFraction.empty()) vText += FormatSettings().DecimalSeparator + vFraction;
  return vText;
}

std::string TField::AsString() const {
  if (vNull) return {};
  switch (vKind) {
    case TKind::Text:
    case TKind::TextBlob:
    case TKind::Blob:
      return vText;
    case TKind::Integer:
      return vScale < 0 ? ScaledToString() : std::to_string(vInt);
    case TKind::Float:
      return FloatToStr(vFloat);
    case TKind::Date:
      return DateToStr(vMoment);
    case TKind::Time:
      return TimeToStr(vMoment);
    case TKind::DateTime:
      return DateTimeToStr(vMoment);
    case TKind::Boolean:
      return vInt != 0 ? "True" : "False";
  }
  return {};
}

long long TField::AsInt64() const {
  if (vNull) return 0;
  switch (vKind) {
    case TKind::Integer:
      // A scaled value is rounded through AsFloat: 1250 with scale -2 gives 12.5, and llround
      // makes that 13 (halves round away from zero).
      return vScale < 0 ? static_cast<long long>(std::llround(AsFloat())) : vInt;
    case TKind::Float:
      return std::llround(vFloat);
    case TKind::Boolean:
      return vInt;
    case TKind::Text:
    case TKind::TextBlob:
      return StrToInt64(Trim(vText));
    default:
      throw EConvertError("Field '" + vName + "' cannot be read as an integer");
  }
}

int TField::AsInteger() const {
  const long long vValue = AsInt64();
  if (vValue < INT32_MIN || vValue > INT32_MAX) {
    throw ERangeError("Field '" + vName + "': " + std::to_string(vValue) +
                      " is out of the integer range");
  }
  return static_cast<int>(vValue);
}

double TField::AsFloat() const {
  if (vNull) return 0;
  switch (vKind) {
    case TKind::Integer:
      // The division runs in long double, then narrows to double.
      return static_cast<double>(static_cast<long double>(vInt) / PowerOfTen(-vScale));
    case TKind::Float:
      return vFloat;
    case TKind::Date:
    case TKind::Time:
    case TKind::DateTime:
      return vMoment.Value;
    case TKind::Boolean:
      return static_cast<double>(vInt);
    case TKind::Text:
    case TKind::TextBlob:
      return StrToFloat(Trim(vText));
    default:
      throw EConvertError("Field '" + vName + "' cannot be read as a number");
  }
}

TDateTime TField::AsDateTime() const {
  if (vNull) return TDateTime();
  switch (vKind) {
    case TKind::Date:
    case TKind::Time:
    case TKind::DateTime:
      return vMoment;
    case TKind::Float:
      return TDateTime(vFloat);
    case TKind::Text:
    case TKind::TextBlob:
      return StrToDateTime(Trim(vText));
    default:
      throw EConvertError("Field '" + vName + "' cannot be read as a date-time");
  }
}

bool TField::AsBoolean() const {
  if (vNull) return false;
  if (vKind == TKind::Text || vKind == TKind::TextBlob) {
    // As Delphi's string fields: the first letter decides.
    const std::string vValue = UpperCase(Trim(vText));
    if (!vValue.empty() && (vValue[0] == 'T' || vValue[0] == 'Y')) return true;
    if (!vValue.empty() && (vValue[0] == 'F' || vValue[0] == 'N')) return false;
    throw EConvertError("'" + vText + "' is not a valid boolean value");
  }
  // Every other kind goes through AsInt64, so Date or Blob raise there.
  return AsInt64() != 0;
}

// This matches AsString except that a NULL is checked first.
std::string TField::AsBytes() const { return vNull ? std::string() : AsString(); }

}  // namespace quenarde
