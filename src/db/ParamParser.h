#pragma once

#include <string>
#include <vector>

namespace quenarde::fbdetail {

// Named parameters of a statement text rewritten into Firebird's '?'.
struct TParsedSql {
  std::string Sql;                 // text to prepare ('?' in place of ":NAME")
  std::vector<std::string> Names;  // distinct names, first spelling, first-use order
  std::vector<int> Places;         // for each '?', its index in Names
};

// Skips '...' (with ''), "identifiers", q'{...}' literals, -- (up to CR or LF) and /* */
// comments; "::" is no parameter; names compare ignoring ASCII case. A text
// without parameters, an EXECUTE BLOCK and DDL come back unchanged with no
// names (their ":name" are PSQL variables).
TParsedSql ParseParams(const std::string& Sql);

// The tokens of the statement's code, in order: words (letters, digits, '_', '$') in ASCII upper
// case and every other character that is not blank as a token of its own. Literals, "quoted
// identifiers" and comments are skipped, so a word inside them is never seen.
std::vector<std::string> CodeTokens(const std::string& Sql);

// The names the statement's code uses, in order: its words in ASCII upper case and its "quoted
// identifiers" as written between the quotes (a doubled quote read as one). Literals and comments
// are skipped.
std::vector<std::string> CodeNames(const std::string& Sql);

// ASCII upper-case key used to compare parameter and field names.
std::string NameKey(const std::string& Name);

}  // namespace quenarde::fbdetail
