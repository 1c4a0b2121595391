/*
 * Loads an ini text into a vector of sections, each holding name/value entries in file order, and
 * answers lookups by a linear scan. Parse runs once, from the constructor or FromText. Reads go
 * through FindSection and FindEntry, which return the first case-insensitive match, so later
 * duplicates are stored but never read.
 */
#include <quenarde/platform/IniFile.h>

#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde {

TMemIniFile::TMemIniFile(const std::string& FileName) : vFileName(FileName) {
  std::string vText;
  try {
    vText = ReadTextFile(FileName);
  } catch (const std::exception&) {
    // Any read failure leaves no sections, though FileName() still reports the name given.
    return;  // a missing ini reads as empty
  }
  Parse(vText);
}

TMemIniFile TMemIniFile::FromText(const std::string& Text) {
  TMemIniFile vIni;
  vIni.Parse(Text);
  return vIni;
}

void TMemIniFile::Parse(const std::string& Text) {
  TSection* vCurrent = nullptr;
  size_t vStart = 0;
  // The test uses <= so a last line without a line break is still parsed.
  while (vStart <= Text.size()) {
    size_t vEnd = Text.find_first_of("\r\n", vStart);
    if (vEnd == std::string::npos) vEnd = Text.size();
    const std::string vLine = Trim(Text.substr(vStart, vEnd - vStart));
    // A CRLF pair counts as one break, a lone CR or LF as one. For "a\r\nb", vEnd is 1 and the
    // next line starts at 3.
    vStart = vEnd + (Text.compare(vEnd, 2, "\r\n") == 0 ? 2 : 1);

    if (vLine.empty() || vLine[0] == ';') continue;
    if (vLine.front() == '[' && vLine.back() == ']') {
      vSections.push_back({Trim(vLine.substr(1, vLine.size() - 2)), {}});
      // vCurrent is taken again after each push_back, because growing the vector may move earlier
      // sections.
      vCurrent = &vSections.back();
      continue;
    }
    if (vCurrent == nullptr) continue;
    const size_t vEq = vLine.find('=');
    if (vEq == std::string::npos) {
      vCurrent->Entries.push_back({vLine, {}});
    } else {
      // Splits at the first '=', so "a = b=c" gives key "a" and value "b=c".
      vCurrent->Entries.push_back({Trim(vLine.substr(0, vEq)), Trim(vLine.substr(vEq + 1))});
    }
  }
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& Section) const {
  for (const auto& vSection : vSections) {
    if (AnsiSameText(vSection.Name, Section)) return &vSection;
  }
  return nullptr;
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const std::string& Section,
                                                  const std::string& Ident) const {
  const TSection* vSection = FindSection(Section);
  if (vSection == nullptr) return nullptr;
  for (const auto& vEntry : vSection->Entries) {
    if (AnsiSameText(vEntry.Name, Ident)) return &vEntry;
  }
  return nullptr;
}

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
  const TEntry* vEntry = FindEntry(Section, Ident);
  return vEntry ? vEntry->Value : Default;
}

int TMemIniFile::ReadInteger(const std::string& Section, const std::string& Ident,
                             int Default) const {
  std::string vText = ReadString(Section, Ident, "");
  // Rewrites "0x1F" as "$1F" before parsing. A missing key reads as "", which fails to parse and
  // yields Default.
  if (vText.size() > 2 && vText[0] == '0' && (vText[1] == 'x' || vText[1] == 'X')) {
    vText = "$" + vText.substr(2);
  }
  return StrToIntDef(vText, Default);
}

bool TMemIniFile::ReadBool(const std::string& Section, const std::string& Ident,
                           bool Default) const {
  // Default goes in as 1 or 0, so a missing or non-integer value returns Default unchanged.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool TMemIniFile::SectionExists(const std::string& Section) const {
  return FindSection(Section) != nullptr;
}

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  return FindEntry(Section, Ident) != nullptr;
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> vNames;
  for (const auto& vSection : vSections) vNames.push_back(vSection.Name);
  return vNames;
}

std::vector<std::string> TMemIniFile::ReadSection(const std::string& Section) const {
  std::vector<std::string> vNames;
  if (const TSection* vSection = FindSection(Section)) {
    for (const auto& vEntry : vSection->Entries) vNames.push_back(vEntry.Name);
  }
  return vNames;
}

}  // namespace quenarde
