#pragma once

#include <string>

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
void WriteBinaryFile(const std::string& Path, const std::string& Bytes);
// Appends bytes, creating the file when missing; EFCreateError on failure.
void AppendBinaryFile(const std::string& Path, const std::string& Bytes);

}  // namespace quenarde
