/*
 * Scans Firebird statement text one character at a time, with SkipNonCode stepping over string
 * literals, quoted identifiers, q'' literals and comments so that only code is examined.
 * ParseParams turns each :NAME into '?' and records, for each marker, its index in the list of
 * distinct names. It leaves the text untouched when IsPsqlOrDdl, which judges by LeadingWords,
 * says it is PSQL or DDL. CodeTokens and CodeNames cut the same code into upper-cased words and
 * other tokens or names.
 */
#include <quenarde/db/ParamParser.h>

#include <cctype>

namespace quenarde::fbdetail {

namespace {

bool IsNameChar(char C) {
  return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_' || C == '$';
}

// Index just past a quoted run starting at i (the quote char is Sql[i]);
// a doubled quote stays inside.
std::size_t SkipQuoted(const std::string& Sql, std::size_t i) {
  // Scanning starts after the opening quote. In 'it''s' the first quote of the doubled pair
  // advances i onto the second and the scan goes on. An unterminated run ends at the text's end.
  const char vQuote = Sql[i];
  for (++i; i < Sql.size(); ++i) {
    if (Sql[i] != vQuote) continue;
    if (i + 1 < Sql.size() && Sql[i + 1] == vQuote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return Sql.size();
}

// q'<open>...<close>' with bracket pairs, or the same character on both ends.
std::size_t SkipQLiteral(const std::string& Sql, std::size_t i) {
  // StartsQLiteral has already checked i + 2 < size, so the opening delimiter exists. For q'{ab}'
  // the open is '{' and the close is '}'. The scan looks for "}'" and returns the index just past
  // that quote.
  const char vOpen = Sql[i + 2];
  const char vClose = vOpen == '('   ? ')'
                      : vOpen == '{' ? '}'
                      : vOpen == '[' ? ']'
                      : vOpen == '<' ? '>'
                                     : vOpen;
  for (std::size_t k = i + 3; k + 1 < Sql.size(); ++k) {
    if (Sql[k] == vClose && Sql[k + 1] == '\'') return k + 2;
  }
  return Sql.size();
}

bool StartsQLiteral(const std::string& Sql, std::size_t i) {
  // The q must not end a longer word, so in a word such as "seq" followed by a quote, the quote
  // starts an ordinary string and not a q literal.
  return (Sql[i] == 'q' || Sql[i] == 'Q') && i + 2 < Sql.size() && Sql[i + 1] == '\'' &&
         (i == 0 || !IsNameChar(Sql[i - 1]));
}

// Index past a comment or literal at i, or i when none starts there.
std::size_t SkipNonCode(const std::string& Sql, std::size_t i) {
  if (Sql[i] == '\'' || Sql[i] == '"') return SkipQuoted(Sql, i);
  if (StartsQLiteral(Sql, i)) return SkipQLiteral(Sql, i);
  // compare with a length of 2 takes what is left of the text, so a lone '-' at the very end does
  // not match.
  if (Sql.compare(i, 2, "--") == 0) {
    // Firebird's lexer ends a line comment at a carriage return as well as at a line feed.
    const std::size_t vEnd = Sql.find_first_of("\r\n", i);
    return vEnd == std::string::npos ? Sql.size() : vEnd;
  }
  if (Sql.compare(i, 2, "/*") == 0) {
    const std::size_t vEnd = Sql.find("*/", i + 2);
    return vEnd == std::string::npos ? Sql.size() : vEnd + 2;
  }
  return i;
}

// First two words of the statement, comments and blanks skipped, upper case.
std::string LeadingWords(const std::string& Sql) {
  std::string vWords;
  int vCount = 0;
  for (std::size_t i = 0; i < Sql.size() && vCount < 2;) {
    const std::size_t vSkip = SkipNonCode(Sql, i);
    if (vSkip != i && Sql[i] != '\'' && Sql[i] != '"') {
      i = vSkip;
    } else if (std::isspace(static_cast<unsigned char>(Sql[i])) != 0) {
      ++i;
    } else if (IsNameChar(Sql[i])) {
      if (vCount++ > 0) vWords += ' ';
      for (; i < Sql.size() && IsNameChar(Sql[i]); ++i) {
        vWords += static_cast<char>(std::toupper(static_cast<unsigned char>(Sql[i])));
      }
    } else {
      // Any other character, such as '(' in "(select ...)", stops the scan with the words found so
      // far.
      break;
    }
  }
  return vWords;
}

bool IsPsqlOrDdl(const std::string& Sql) {
  const std::string vWords = LeadingWords(Sql);
  // With no space, find gives npos and substr takes the whole string, so a one-word text is its
  // own first word.
  const std::string vFirst = vWords.substr(0, vWords.find(' '));
  return vWords == "EXECUTE BLOCK" || vFirst == "CREATE" || vFirst == "ALTER" ||
         vFirst == "RECREATE" || vFirst == "DROP" || vFirst == "DECLARE" || vFirst == "COMMENT" ||
         vFirst == "GRANT" || vFirst == "REVOKE";
}

}  // namespace

std::string NameKey(const std::string& Name) {
  std::string vKey = Name;
  for (char& C : vKey) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return vKey;
}

std::vector<std::string> CodeTokens(const std::string& Sql) {
  std::vector<std::string> vTokens;
  for (std::size_t i = 0; i < Sql.size();) {
    const std::size_t vSkip = SkipNonCode(Sql, i);
    // Here quoted strings and quoted identifiers are both skipped, unlike in LeadingWords and
    // CodeNames.
    if (vSkip != i) {
      i = vSkip;
    } else if (std::isspace(static_cast<unsigned char>(Sql[i])) != 0) {
      ++i;
    } else if (IsNameChar(Sql[i])) {
      std::size_t vEnd = i;
      while (vEnd < Sql.size() && IsNameChar(Sql[vEnd])) ++vEnd;
      vTokens.push_back(NameKey(Sql.substr(i, vEnd - i)));
      i = vEnd;
    } else {
      // Each other non-blank character is its own token, so "a.b" gives "A", ".", "B" and "::"
      // gives two ":" tokens.
      vTokens.emplace_back(1, Sql[i++]);
    }
  }
  return vTokens;
}

std::vector<std::string> CodeNames(const std::string& Sql) {
  std::vector<std::string> vNames;
  for (std::size_t i = 0; i < Sql.size();) {
    // Quoted identifiers are handled before SkipNonCode, which would otherwise skip them. "a""b"
    // yields a"b: at a doubled quote k steps onto the second quote, which is then appended, and
    // the closing quote ends the loop.
    if (Sql[i] == '"') {
      const std::size_t vEnd = SkipQuoted(Sql, i);
      std::string vName;
      for (std::size_t k = i + 1; k < vEnd && k < Sql.size(); ++k) {
        if (Sql[k] == '"' && (k + 1 >= vEnd || Sql[k + 1] != '"')) break;
        if (Sql[k] == '"') ++k;
        vName += Sql[k];
      }
      vNames.push_back(vName);
      i = vEnd;
      continue;
    }
    const std::size_t vSkip = SkipNonCode(Sql, i);
    if (vSkip != i) {
      i = vSkip;
    } else if (IsNameChar(Sql[i])) {
      std::size_t vEnd = i;
      while (vEnd < Sql.size() && IsNameChar(Sql[vEnd])) ++vEnd;
      vNames.push_back(NameKey(Sql.substr(i, vEnd - i)));
      i = vEnd;
    } else {
      // Unlike CodeTokens, blanks and punctuation are dropped and not returned.
      ++i;
    }
  }
  return vNames;
}

TParsedSql ParseParams(const std::string& Sql) {
  TParsedSql vResult;
  // PSQL and DDL come back with no Names and no Places, so their :name references reach the server
  // as written.
  if (IsPsqlOrDdl(Sql)) {
    vResult.Sql = Sql;
    return vResult;
  }
  std::vector<std::string> vKeys;
  std::size_t i = 0;
  while (i < Sql.size()) {
    const std::size_t vSkip = SkipNonCode(Sql, i);
    if (vSkip != i) {
      // Literals and comments are copied verbatim, so ':x' inside a string is never taken for a
      // parameter.
      vResult.Sql.append(Sql, i, vSkip - i);
      i = vSkip;
      continue;
    }
    // Both colons are copied together, so in "a::b" the b is read as an ordinary word rather than
    // a parameter name.
    if (Sql[i] == ':' && i + 1 < Sql.size() && Sql[i + 1] == ':') {
      vResult.Sql += "::";
      i += 2;
      continue;
    }
    if (Sql[i] != ':' || i + 1 >= Sql.size() || !IsNameChar(Sql[i + 1])) {
      vResult.Sql += Sql[i++];
      continue;
    }
    std::size_t vEnd = i + 1;
    while (vEnd < Sql.size() && IsNameChar(Sql[vEnd])) ++vEnd;
    const std::string vName = Sql.substr(i + 1, vEnd - i - 1);
    const std::string vKey = NameKey(vName);
    int vIndex = 0;
    while (vIndex < static_cast<int>(vKeys.size()) && vKeys[vIndex] != vKey) ++vIndex;
    if (vIndex == static_cast<int>(vKeys.size())) {
      vKeys.push_back(vKey);
      vResult.Names.push_back(vName);
    }
    vResult.Places.push_back(vIndex);
    vResult.Sql += '?';
    i = vEnd;
  }
  // With no markers the original text is returned exactly as given.
  if (vResult.Places.empty()) vResult.Sql = Sql;
  return vResult;
}

}  // namespace quenarde::fbdetail
