#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenarde {

// Text of a file as UTF-8: a byte-order mark selects UTF-8, UTF-16 LE or
// UTF-16 BE (the mark itself is dropped; an unpaired surrogate or a dangling
// odd byte becomes U+FFFD); without one, the bytes are in the ANSI code page.
std::string DecodeText(const std::string& Bytes);

// Whole-file reads and writes. Failures raise EFOpenError
// "Cannot open file \"<path>\". <reason>" (reads) or EFCreateError
// "Cannot create file \"<path>\". <reason>" (writes, which replace the file).
std::string ReadTextFile(const std::string& Path);
std::string ReadBinaryFile(const std::string& Path);
// The bytes, or nullopt when the file cannot be read (/proc entries that vanish).
std::optional<std::string> TryReadBinaryFile(const std::string& Path);
void WriteBinaryFile(const std::string& Path, const std::string& Bytes);
// Appends bytes, creating the file when missing; EFCreateError on failure.
void AppendBinaryFile(const std::string& Path, const std::string& Bytes);
// Writes Bytes to a new file in Path's folder, then renames it over Path:
// Path is either untouched or whole, never truncated, and a link at Path is
// replaced, not written through. Executable: created with exec permission
// (both subject to the umask). EFCreateError on failure, with the temporary
// file removed.
void ReplaceFileAtomically(const std::string& Path, std::string_view Bytes, bool Executable);
// The same with exactly Mode (e.g. 0640), whatever the umask.
void ReplaceFileAtomically(const std::string& Path, std::string_view Bytes, unsigned Mode);

// A file created (or truncated) for writing, close-on-exec so that no
// command started meanwhile inherits it, unbuffered: each Write reaches the
// file at once.
class TFileWriter {
 public:
  // nullptr when the file cannot be created (errno tells why).
  static std::unique_ptr<TFileWriter> Create(const std::string& Path);
  ~TFileWriter();
  TFileWriter(const TFileWriter&) = delete;
  TFileWriter& operator=(const TFileWriter&) = delete;
  bool Write(std::string_view Bytes);

 private:
  explicit TFileWriter(int pFd) : vFd(pFd) {}
  int vFd;
};

}  // namespace quenarde
