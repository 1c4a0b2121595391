#pragma once

#include <string>
#include <variant>
#include <vector>

#include <quenarde/platform/DateTime.h>

namespace quenarde {

enum class TVarType { Empty, Null, Integer, Int64, Double, DateTime, Boolean, String, Array };

// A tagged value, as published properties and query columns hand them around.
// The As... conversions follow one table:
//  - to a whole number: numbers truncate toward zero, outside the target's
//    range is ERangeError; text must be a decimal integer (EConvertError);
//    booleans are 1/0;
//  - to a floating value: text is read in the locale's number format
//    (EConvertError when it is no number);
//  - to text: numbers in the locale's text form (decimal comma), date-times by
//    DateTimeToStr, booleans "True"/"False", empty and null as "";
//  - to a boolean: numbers are true when not zero, text "True"/"False"
//    (case ignored) or a number.
// Null (and arrays) into a number, date or boolean is EVariantError.
// Values are plain data: copyable, thread-compatible.
class Variant {
 public:
  Variant() = default;  // empty
  Variant(int pValue) : vType(TVarType::Integer), vValue(static_cast<long long>(pValue)) {}
  Variant(long pValue) : vType(TVarType::Int64), vValue(static_cast<long long>(pValue)) {}
  Variant(long long pValue) : vType(TVarType::Int64), vValue(pValue) {}
  Variant(double pValue) : vType(TVarType::Double), vValue(pValue) {}
  Variant(TDateTime pValue) : vType(TVarType::DateTime), vValue(pValue.Value) {}
  Variant(bool pValue) : vType(TVarType::Boolean), vValue(pValue) {}
  Variant(std::string pValue) : vType(TVarType::String), vValue(std::move(pValue)) {}
  Variant(const char* pValue) : Variant(std::string(pValue)) {}
  Variant(std::vector<Variant> pValue) : vType(TVarType::Array), vValue(std::move(pValue)) {}

  static Variant Null();

  TVarType VarType() const { return vType; }
  bool IsEmpty() const { return vType == TVarType::Empty; }
  bool IsNull() const { return vType == TVarType::Null; }
  bool IsNumeric() const;  // integer, 64-bit, floating or date-time
  bool IsText() const { return vType == TVarType::String; }

  int AsInteger() const;
  long long AsInt64() const;
  double AsDouble() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  std::string AsString() const;
  const std::vector<Variant>& AsArray() const;  // EVariantError for any other type

  // Name of the type as error messages print it ("Integer", "String", ...).
  static const char* TypeName(TVarType pType);

 private:
  TVarType vType = TVarType::Empty;
  std::variant<std::monostate, long long, double, bool, std::string, std::vector<Variant>> vValue;
};

// Comparison as the property helpers need it: numbers by value (1 equals
// 1.0), texts exactly, a text against a number by the number the text reads
// as, null equals null only, empty equals empty or "".
bool VarSameValue(const Variant& A, const Variant& B);

}  // namespace quenarde
