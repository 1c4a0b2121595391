/*
 * Wraps a compiled PCRE2 pattern together with the last subject and the match data of its last
 * search. Exec copies the input and searches from byte 0, and ExecNext resumes where the previous
 * match ended. MatchPos, MatchLen, Match and Substitute then read that match's ovector, and they
 * answer zero or empty when there is none. Replace runs the same loop on a private object.
 */
#include <quenarde/platform/RegExpr.h>

// The width must be set before including pcre2.h; 8 selects the byte functions that work on UTF-8
// std::string data.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

namespace {

struct TCodeDeleter {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct TMatchDataDeleter {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};

std::string ErrorText(int pCode) {
  PCRE2_UCHAR vBuffer[256];
  pcre2_get_error_message(pCode, vBuffer, sizeof vBuffer);
  return reinterpret_cast<const char*>(vBuffer);
}

}  // namespace

struct TRegExpr::TImpl {
  std::unique_ptr<pcre2_code, TCodeDeleter> Code;
  std::unique_ptr<pcre2_match_data, TMatchDataDeleter> MatchData;
  std::string Subject;
  bool Matched = false;
  int Groups = 0;  // highest group of the pattern
};

TRegExpr::TRegExpr(const std::string& pExpression) : vImpl(std::make_unique<TImpl>()) {
  int vError = 0;
  PCRE2_SIZE vOffset = 0;
  // UTF so that "." and classes step over whole characters; no UCP, so that
  // \d, \w and \b stay ASCII as in TRegExpr.
  vImpl->Code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pExpression.data()),
                                  pExpression.size(), PCRE2_UTF, &vError, &vOffset, nullptr));
  // vOffset is a 0-based byte offset in the pattern, so adding 1 reports it 1-based, like
  // MatchPos.
  if (!vImpl->Code) {
    throw EArgumentException("Expressão regular inválida \"" + pExpression + "\" na posição " +
                             std::to_string(vOffset + 1) + ": " + ErrorText(vError));
  }
  uint32_t vCount = 0;
  pcre2_pattern_info(vImpl->Code.get(), PCRE2_INFO_CAPTURECOUNT, &vCount);
  vImpl->Groups = static_cast<int>(vCount);
  // Sized from the pattern, so the ovector has a pair for group 0 and for each group up to Groups.
  vImpl->MatchData.reset(pcre2_match_data_create_from_pattern(vImpl->Code.get(), nullptr));
}

TRegExpr::~TRegExpr() = default;

bool TRegExpr::Search(std::size_t pOffset) {
  vImpl->Matched = false;
  // After an empty match at the end of the subject, ExecNext asks for size+1, and this returns
  // false, ending the iteration.
  if (pOffset > vImpl->Subject.size()) return false;
  const int vRc =
      pcre2_match(vImpl->Code.get(), reinterpret_cast<PCRE2_SPTR>(vImpl->Subject.data()),
                  vImpl->Subject.size(), pOffset, 0, vImpl->MatchData.get(), nullptr);
  vImpl->Matched = vRc > 0;
  return vImpl->Matched;
}

bool TRegExpr::Exec(const std::string& pInput) {
  vImpl->Subject = pInput;
  return Search(0);
}

bool TRegExpr::ExecNext() {
  if (!vImpl->Matched) return false;
  const PCRE2_SIZE* vOv = pcre2_get_ovector_pointer(vImpl->MatchData.get());
  std::size_t vNext = vOv[1];
  // Resuming at the end of an empty match would find the same match again forever. In "é!" (bytes
  // C3 A9 21), an empty match at 0 resumes at 2, skipping the continuation byte A9.
  if (vOv[1] == vOv[0]) {
    // Step over one whole UTF-8 character after an empty match.
    ++vNext;
    while (vNext < vImpl->Subject.size() && (vImpl->Subject[vNext] & 0xC0) == 0x80) ++vNext;
  }
  return Search(vNext);
}

int TRegExpr::SubExprMatchCount() const { return vImpl->Matched ? vImpl->Groups : 0; }

// Group 0 is the whole match. The result is 1-based so that 0 can mean no match, an out-of-range
// n, or an unset group.
int TRegExpr::MatchPos(int n) const {
  if (!vImpl->Matched || n < 0 || n > vImpl->Groups) return 0;
  const PCRE2_SIZE* vOv = pcre2_get_ovector_pointer(vImpl->MatchData.get());
  // Groups that did not take part, such as an optional group that was skipped, hold PCRE2_UNSET.
  if (vOv[2 * n] == PCRE2_UNSET) return 0;
  return static_cast<int>(vOv[2 * n]) + 1;
}

int TRegExpr::MatchLen(int n) const {
  if (MatchPos(n) == 0) return 0;
  const PCRE2_SIZE* vOv = pcre2_get_ovector_pointer(vImpl->MatchData.get());
  return static_cast<int>(vOv[2 * n + 1] - vOv[2 * n]);
}

std::string TRegExpr::Match(int n) const {
  const int vPos = MatchPos(n);
  if (vPos == 0) return "";
  return vImpl->Subject.substr(vPos - 1, MatchLen(n));
}

std::string TRegExpr::Substitute(const std::string& pTemplate) const {
  std::string vResult;
  for (std::size_t i = 0; i < pTemplate.size(); ++i) {
    const char c = pTemplate[i];
    if (c == '\\' && i + 1 < pTemplate.size() &&
        (pTemplate[i + 1] == '$' || pTemplate[i + 1] == '\\')) {
      vResult += pTemplate[++i];
      continue;
    }
    if (c != '$' || i + 1 >= pTemplate.size()) {
      vResult += c;
      continue;
    }
    std::size_t j = i + 1;
    const bool vBraced = pTemplate[j] == '{';
    if (vBraced) ++j;
    const std::size_t vStart = j;
    while (j < pTemplate.size() && pTemplate[j] >= '0' && pTemplate[j] <= '9') ++j;
    // A '$' with no digit after it, or "${" with no closing brace, is copied literally, and the
    // text after it is scanned normally.
    if (j == vStart || (vBraced && (j >= pTemplate.size() || pTemplate[j] != '}'))) {
      vResult += c;  // not a group reference: a literal '$'
      continue;
    }
    int vGroup = 0;
    // Digits stop adding to vGroup once it exceeds Groups, so it cannot overflow, but all digits
    // are still consumed. With 2 groups, "$123" gives 1, then 12, then stops, and Match(12) yields
    // "".
    for (std::size_t k = vStart; k < j && vGroup <= vImpl->Groups; ++k) {
      vGroup = vGroup * 10 + (pTemplate[k] - '0');
    }
    vResult += Match(vGroup);
    i = vBraced ? j : j - 1;
  }
  return vResult;
}

std::string TRegExpr::Replace(const std::string& pExpression, const std::string& pInput,
                              const std::string& pTemplate) {
  TRegExpr vRegExpr(pExpression);
  std::string vResult;
  std::size_t vCopied = 0;
  for (bool vFound = vRegExpr.Exec(pInput); vFound; vFound = vRegExpr.ExecNext()) {
    // After an empty match, vCopied equals vPos, so the character that ExecNext stepped over is
    // copied by the next iteration or by the tail.
    const std::size_t vPos = vRegExpr.MatchPos(0) - 1;
    vResult += pInput.substr(vCopied, vPos - vCopied);
    vResult += vRegExpr.Substitute(pTemplate);
    vCopied = vPos + vRegExpr.MatchLen(0);
  }
  return vResult + pInput.substr(vCopied);
}

}  // namespace quenarde
