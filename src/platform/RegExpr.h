#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quenarde {

// A Perl-style regular expression over UTF-8 text (PCRE2), in the manner of
// TRegExpr: Exec finds the first match, ExecNext the following ones, Match(n)
// reads a group and Substitute fills a template with "$n" / "${n}" group
// references. "\d", "\w", "\s" and "\b" are ASCII classes, as TRegExpr's.
// An object is not thread-safe; separate objects may be used by separate
// threads. An invalid pattern raises EArgumentException with PCRE2's reason.
class TRegExpr {
 public:
  explicit TRegExpr(const std::string& pExpression);
  ~TRegExpr();
  TRegExpr(const TRegExpr&) = delete;
  TRegExpr& operator=(const TRegExpr&) = delete;

  // Searches pInput from the start; the subject is copied and kept for Match.
  bool Exec(const std::string& pInput);
  // Searches again after the last match (an empty match advances one character).
  bool ExecNext();

  int SubExprMatchCount() const;  // groups of the last match (0 when none)
  // Text of group n of the last match; "" for a group that did not take part.
  std::string Match(int n) const;
  // 1-based byte position of group n, 0 when it did not take part.
  int MatchPos(int n) const;
  int MatchLen(int n) const;

  // pTemplate with "$n" and "${n}" replaced by the groups of the last match
  // ("$0" the whole match); "\$" and "\\" write the character itself.
  std::string Substitute(const std::string& pTemplate) const;

  // Every non-overlapping match of pExpression in pInput replaced by the
  // substituted template (TRegExpr's ReplaceRegExpr with substitution on).
  static std::string Replace(const std::string& pExpression, const std::string& pInput,
                             const std::string& pTemplate);

 private:
  bool Search(std::size_t pOffset);

  struct TImpl;
  std::unique_ptr<TImpl> vImpl;
};

}  // namespace quenarde
