#pragma once

#include <string>
#include <vector>

namespace quenarde {

// An ini file read once into memory (Delphi's TMemIniFile, read side).
// The file is decoded by its byte-order mark, else the ANSI code page; lines
// end in CRLF, LF or CR. Each line is trimmed; blank lines and lines starting
// with ';' are skipped; "[name]" opens a section; other lines are
// "key=value" with key and value trimmed at both ends (a line without '='
// is a key with an empty value). Lines before the first section are ignored.
// Sections and keys ignore letter case (ASCII and accented letters); when a
// section or a key appears twice, the first one wins.
// A missing or unreadable file gives an empty ini. Immutable after
// construction, so const reads are thread-safe.
class TMemIniFile {
 public:
  explicit TMemIniFile(const std::string& FileName);
  // Builds from text already decoded to UTF-8.
  static TMemIniFile FromText(const std::string& Text);

  const std::string& FileName() const { return vFileName; }
  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const;
  // "0x1F" reads as hexadecimal; text that is not an integer gives Default.
  int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
  // Integer value other than 0 (so "1" is true and "True" gives Default).
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Ident) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& Section) const;  // the keys

 private:
  struct TEntry {
    std::string Name, Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };

  TMemIniFile() = default;
  void Parse(const std::string& Text);
  const TSection* FindSection(const std::string& Section) const;
  const TEntry* FindEntry(const std::string& Section, const std::string& Ident) const;

  std::string vFileName;
  std::vector<TSection> vSections;
};

}  // namespace quenarde
