/*
 * Conversions between the Variant kinds and comparison of two Variants. Each As* method switches
 * on vType and reads the matching alternative from vValue. Integer and Int64 share long long,
 * while Double and DateTime share double. Null and Array have no conversion to scalars and raise
 * EVariantError through CastError. Numbers outside the target range raise ERangeError. AsInteger,
 * AsDateTime and AsBoolean fall back on AsInt64 or AsDouble for the kinds they do not handle
 * themselves. VarSameValue builds on these methods to compare values across kinds.
 */
#include <quenarde/platform/Variant.h>

#include <cmath>
#include <limits>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

[[noreturn]] void CastError(TVarType pFrom, const char* pTo) {
  throw EVariantError(std::string("Could not convert variant of type (") +
                      Variant::TypeName(pFrom) + ") into type (" + pTo + ")");
}

[[noreturn]] void RangeError() { throw ERangeError("Range check error"); }

long long TruncateChecked(double pValue, long long pMin, long long pMax) {
  // NaN fails the range check below, since no comparison with it is true, so it is raised as a
  // range error explicitly.
  if (std::isnan(pValue)) RangeError();
  // The value is truncated toward zero, so 2.9 gives 2 and -2.9 gives -2.
  const double vTruncated = std::trunc(pValue);
  if (vTruncated < static_cast<double>(pMin) || vTruncated > static_cast<double>(pMax)) {
    RangeError();
  }
  return static_cast<long long>(vTruncated);
}

long long CheckRange(long long pValue, long long pMin, long long pMax) {
  if (pValue < pMin || pValue > pMax) RangeError();
  return pValue;
}

}  // namespace

Variant Variant::Null() {
  Variant vResult;
  vResult.vType = TVarType::Null;
  return vResult;
}

const char* Variant::TypeName(TVarType pType) {
  switch (pType) {
    case TVarType::Empty:
      return "Empty";
    case TVarType::Null:
      return "Null";
    case TVarType::Integer:
      return "Integer";
    case TVarType::Int64:
      return "Int64";
    case TVarType::Double:
      return "Double";
    case TVarType::DateTime:
      return "Date";
    case TVarType::Boolean:
      return "Boolean";
    case TVarType::String:
      return "String";
    case TVarType::Array:
      return "Array";
  }
  return "Unknown";
}

bool Variant::IsNumeric() const {
  return vType == TVarType::Integer || vType == TVarType::Int64 || vType == TVarType::Double ||
         vType == TVarType::DateTime;
}

long long Variant::AsInt64() const {
  constexpr long long vMin = std::numeric_limits<long long>::min();
  constexpr long long vMax = std::numeric_limits<long long>::max();
  switch (vType) {
    case TVarType::Empty:
      // An unassigned value reads as 0, but Null reaches the default case and raises.
      return 0;
    case TVarType::Integer:
    case TVarType::Int64:
      return std::get<long long>(vValue);
    case TVarType::Double:
    case TVarType::DateTime:
      return TruncateChecked(std::get<double>(vValue), vMin, vMax);
    case TVarType::Boolean:
      return std::get<bool>(vValue) ? 1 : 0;
    case TVarType::String:
      return StrToInt64(std::get<std::string>(vValue));
    default:
      CastError(vType, "Int64");
  }
}

int Variant::AsInteger() const {
  constexpr long long vMin = std::numeric_limits<int>::min();
  constexpr long long vMax = std::numeric_limits<int>::max();
  switch (vType) {
    case TVarType::Double:
    case TVarType::DateTime:
      return static_cast<int>(TruncateChecked(std::get<double>(vValue), vMin, vMax));
    case TVarType::String: {
      const std::string& vText = std::get<std::string>(vValue);
      long long vNumber = 0;
      // A whole number too large for 32 bits is a range error, not a bad number.
      if (TryStrToInt64(vText, vNumber)) return static_cast<int>(CheckRange(vNumber, vMin, vMax));
      return StrToInt(vText);
    }
    case TVarType::Null:
    case TVarType::Array:
      CastError(vType, "Integer");
    default:
      // This case covers Empty, Integer, Int64 and Boolean. For example, an Int64 of 3000000000
      // raises a range error here.
      return static_cast<int>(CheckRange(AsInt64(), vMin, vMax));
  }
}

double Variant::AsDouble() const {
  switch (vType) {
    case TVarType::Empty:
      return 0;
    case TVarType::Integer:
    case TVarType::Int64:
      return static_cast<double>(std::get<long long>(vValue));
    case TVarType::Double:
    case TVarType::DateTime:
      return std::get<double>(vValue);
    case TVarType::Boolean:
      return std::get<bool>(vValue) ? 1 : 0;
    case TVarType::String:
      return StrToFloat(std::get<std::string>(vValue));
    default:
      CastError(vType, "Double");
  }
}

TDateTime Variant::AsDateTime() const {
  if (vType == TVarType::String) {
    const std::string& vText = std::get<std::string>(vValue);
    double vNumber = 0;
    // Numeric text is taken directly as the date's number. Any other text goes to StrToDateTime.
    if (TryStrToFloat(vText, vNumber)) return TDateTime(vNumber);
    return StrToDateTime(vText);
  }
  if (vType == TVarType::Null || vType == TVarType::Array) CastError(vType, "Date");
  // Empty gives a date of 0, and the numeric kinds and Boolean pass their AsDouble value.
  return TDateTime(AsDouble());
}

bool Variant::AsBoolean() const {
  switch (vType) {
    case TVarType::Empty:
      return false;
    case TVarType::Boolean:
      return std::get<bool>(vValue);
    case TVarType::String: {
      const std::string& vText = std::get<std::string>(vValue);
      // The words are matched ignoring ASCII case, so "TRUE" is accepted. Otherwise, numeric text
      // counts as true when it is non-zero, so "0.0" gives false.
      if (SameText(vText, "True")) return true;
      if (SameText(vText, "False")) return false;
      double vNumber = 0;
      if (TryStrToFloat(vText, vNumber)) return vNumber != 0;
      throw EConvertError("'" + vText + "' is not a valid boolean value");
    }
    case TVarType::Null:
    case TVarType::Array:
      CastError(vType, "Boolean");
    default:
      // This is reached for Integer, Int64, Double and DateTime, where any non-zero value is true.
      return AsDouble() != 0;
  }
}

std::string Variant::AsString() const {
  switch (vType) {
    case TVarType::Empty:
    case TVarType::Null:
      return "";
    case TVarType::Integer:
    case TVarType::Int64:
      return IntToStr(std::get<long long>(vValue));
    case TVarType::Double:
      return FloatToStr(std::get<double>(vValue));
    case TVarType::DateTime:
      return DateTimeToStr(TDateTime(std::get<double>(vValue)));
    case TVarType::Boolean:
      // These are the same words that AsBoolean accepts back.
      return std::get<bool>(vValue) ? "True" : "False";
    case TVarType::String:
      return std::get<std::string>(vValue);
    case TVarType::Array:
      CastError(vType, "String");
  }
  return "";
}

const std::vector<Variant>& Variant::AsArray() const {
  if (vType != TVarType::Array) CastError(vType, "Array");
  return std::get<std::vector<Variant>>(vValue);
}

bool VarSameValue(const Variant& A, const Variant& B) {
  const bool vAVoid = A.IsEmpty() || A.IsNull();
  const bool vBVoid = B.IsEmpty() || B.IsNull();
  if (vAVoid || vBVoid) {
    // Empty equals Empty and Null equals Null, but Empty never equals Null.
    if (A.VarType() == B.VarType()) return true;
    // An unassigned value reads as empty text, a null never equals a value.
    if (A.IsEmpty() && B.IsText()) return B.AsString().empty();
    if (B.IsEmpty() && A.IsText()) return A.AsString().empty();
    return false;
  }
  if (A.VarType() == TVarType::Array || B.VarType() == TVarType::Array) {
    // Arrays are equal only to arrays of the same length whose elements match pairwise, with this
    // same function called recursively.
    if (A.VarType() != B.VarType() || A.AsArray().size() != B.AsArray().size()) return false;
    for (size_t i = 0; i < A.AsArray().size(); ++i) {
      if (!VarSameValue(A.AsArray()[i], B.AsArray()[i])) return false;
    }
    return true;
  }
  // Two texts are compared byte for byte, so case matters.
  if (A.IsText() && B.IsText()) return A.AsString() == B.AsString();
  if (A.VarType() == TVarType::Boolean && B.VarType() == TVarType::Boolean) {
    return A.AsBoolean() == B.AsBoolean();
  }
  if (A.IsText() || B.IsText()) {
    const Variant& vText = A.IsText() ? A : B;
    const Variant& vOther = A.IsText() ? B : A;
    double vNumber = 0;
    // Numeric text is compared as a number. For example, "1.50" equals a Double of 1.5. A Boolean
    // is not numeric, so it is compared as "True" or "False" text.
    if (vOther.IsNumeric() && TryStrToFloat(vText.AsString(), vNumber)) {
      return vNumber == vOther.AsDouble();
    }
    return vText.AsString() == vOther.AsString();
  }
  // This covers the remaining mixes of numbers and Booleans; for example, True equals an Integer 1
  // because AsDouble gives 1.
  return A.AsDouble() == B.AsDouble();
}

}  // namespace quenarde
