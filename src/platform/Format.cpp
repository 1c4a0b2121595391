#include "platform/Format.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quenarde {

namespace {

std::string Quoted(const std::string& S) { return "'" + S + "'"; }

// Delphi's Val for integers: leading blanks, sign, decimal or hexadecimal
// ('$', "0x", "x"), nothing after the last digit.
bool ParseInteger(const std::string& S, long long Min, long long Max, long long& Value) {
  size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool vNegative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) vNegative = S[i++] == '-';
  int vBase = 10;
  if (i < S.size() && S[i] == '$') {
    vBase = 16, ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    vBase = 16, i += 2;
  } else if (i < S.size() && (S[i] == 'x' || S[i] == 'X')) {
    vBase = 16, ++i;
  }
  if (i >= S.size()) return false;
  unsigned long long vMagnitude = 0;
  const unsigned long long vLimit = vNegative ? static_cast<unsigned long long>(-(Min + 1)) + 1
                                              : static_cast<unsigned long long>(Max);
  for (; i < S.size(); ++i) {
    const char c = S[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (vBase == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (vBase == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    if (vMagnitude > (vLimit - d) / vBase) return false;
    vMagnitude = vMagnitude * vBase + d;
  }
  Value = vNegative ? static_cast<long long>(0 - vMagnitude) : static_cast<long long>(vMagnitude);
  return true;
}

}  // namespace

std::string IntToStr(long long Value) { return std::to_string(Value); }

std::string IntToHex(unsigned long long Value, int Digits) {
  char vBuf[32];
  std::snprintf(vBuf, sizeof vBuf, "%0*llX", Digits < 0 ? 0 : (Digits > 16 ? 16 : Digits), Value);
  return vBuf;
}

bool TryStrToInt64(const std::string& S, long long& Value) {
  return ParseInteger(S, LLONG_MIN, LLONG_MAX, Value);
}

bool TryStrToInt(const std::string& S, int& Value) {
  long long v;
  if (!ParseInteger(S, INT_MIN, INT_MAX, v)) return false;
  Value = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& S) {
  int v;
  if (!TryStrToInt(S, v)) throw EConvertError(Quoted(S) + " is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& S, int Default) {
  int v;
  return TryStrToInt(S, v) ? v : Default;
}

long long StrToInt64(const std::string& S) {
  long long v;
  if (!TryStrToInt64(S, v)) throw EConvertError(Quoted(S) + " is not a valid integer value");
  return v;
}

long long StrToInt64Def(const std::string& S, long long Default) {
  long long v;
  return TryStrToInt64(S, v) ? v : Default;
}

}  // namespace quenarde
