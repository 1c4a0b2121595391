#include "platform/TextFile.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quenarde {

namespace {

std::string DecodeUtf16(const std::string& Bytes, size_t From, bool BigEndian) {
  std::u32string vOut;
  auto Unit = [&](size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(Bytes[i]);
    const auto b = static_cast<unsigned char>(Bytes[i + 1]);
    return BigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  size_t i = From;
  while (i + 1 < Bytes.size()) {
    const char32_t u = Unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < Bytes.size()) {
      const char32_t l = Unit(i);
      if (l >= 0xDC00 && l <= 0xDFFF) {
        vOut += 0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00);
        i += 2;
        continue;
      }
    }
    vOut += (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : u;
  }
  if (i < Bytes.size()) vOut += 0xFFFD;
  return FromU32(vOut);
}

bool StartsWith(const std::string& S, const char* Prefix, size_t Len) {
  return S.size() >= Len && std::memcmp(S.data(), Prefix, Len) == 0;
}

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

struct TFdCloser {
  void operator()(const int* pFd) const { ::close(*pFd); }
};

void WriteAll(const std::string& Path, const std::string& Bytes, const char* Mode) {
  TFileHandle f(std::fopen(Path.c_str(), Mode));
  bool vOk = f != nullptr;
  if (vOk && !Bytes.empty())
    vOk = std::fwrite(Bytes.data(), 1, Bytes.size(), f.get()) == Bytes.size();
  if (vOk) vOk = std::fclose(f.release()) == 0;
  if (!vOk) {
    throw EFCreateError("Cannot create file \"" + Path + "\". " + std::strerror(errno));
  }
}

}  // namespace

std::string DecodeText(const std::string& Bytes) {
  if (StartsWith(Bytes, "\xEF\xBB\xBF", 3)) return FromU32(ToU32(Bytes.substr(3)));
  if (StartsWith(Bytes, "\xFF\xFE", 2)) return DecodeUtf16(Bytes, 2, false);
  if (StartsWith(Bytes, "\xFE\xFF", 2)) return DecodeUtf16(Bytes, 2, true);
  return AnsiToUtf8(Bytes);
}

// open, fstat, one read of the whole file, close: the queue engine reads a small file per row.
std::string ReadBinaryFile(const std::string& Path) {
  auto vFalha = [&] {
    return EFOpenError("Cannot open file \"" + Path + "\". " + std::strerror(errno));
  };
  const int vArquivo = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (vArquivo < 0) throw vFalha();
  const std::unique_ptr<const int, TFdCloser> vFecha(&vArquivo);
  struct stat vInfo {};
  if (::fstat(vArquivo, &vInfo) != 0) throw vFalha();
  // One byte more than the size, so that a file that grew meanwhile is read on to its end.
  std::string vOut(static_cast<size_t>(vInfo.st_size > 0 ? vInfo.st_size : 0) + 1, '\0');
  size_t vLidos = 0;
  for (;;) {
    if (vLidos == vOut.size()) vOut.resize(vOut.size() * 2);
    const ssize_t n = ::read(vArquivo, vOut.data() + vLidos, vOut.size() - vLidos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw vFalha();
    if (n == 0) break;
    vLidos += static_cast<size_t>(n);
    if (vLidos < vOut.size() && S_ISREG(vInfo.st_mode)) break;  // a short read of a file: its end
  }
  vOut.resize(vLidos);
  return vOut;
}

std::string ReadTextFile(const std::string& Path) { return DecodeText(ReadBinaryFile(Path)); }

void WriteBinaryFile(const std::string& Path, const std::string& Bytes) {
  WriteAll(Path, Bytes, "wb");
}

void AppendBinaryFile(const std::string& Path, const std::string& Bytes) {
  WriteAll(Path, Bytes, "ab");
}

}  // namespace quenarde
