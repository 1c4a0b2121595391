/*
 * Whole-file reading and writing on POSIX descriptors and stdio, with byte-order-mark detection
 * for text. Reads go through ReadWhole, and ReadTextFile passes the bytes to DecodeText. Writes
 * take one of three routes. WriteAll uses stdio and truncates or appends. Replace writes a sibling
 * temporary file, flushes it to disk and renames it over the target. TFileWriter holds a raw
 * descriptor that WriteFd drains. Every open asks for close-on-exec.
 */
#include <quenarde/platform/TextFile.h>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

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
  // Each code unit needs two bytes. For example, D83D then DE00 give 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600.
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
    // A high surrogate without a valid low one, or a stray low one, becomes U+FFFD. The next unit
    // is then read on its own.
    vOut += (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : u;
  }
  // A single byte left over after the last full unit becomes one U+FFFD.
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

EFCreateError CreateError(const std::string& Path) {
  return EFCreateError("Cannot create file \"" + Path + "\". " + std::strerror(errno));
}

bool WriteFd(int pFd, std::string_view pBytes) {
  while (!pBytes.empty()) {
    const ssize_t n = ::write(pFd, pBytes.data(), pBytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write is treated as a failure, because retrying it could loop forever.
    if (n <= 0) return false;
    pBytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A name of our own beside pPath; the descriptor, -1 on failure.
int CreateTemporary(const std::string& pPath, mode_t pMode, std::string& pTemporary) {
  // The pid and the atomic counter keep names apart between processes and between threads.
  static std::atomic<unsigned> vCounter{0};
  const size_t vSlash = pPath.rfind('/');
  const std::string vFolder = vSlash == std::string::npos ? "" : pPath.substr(0, vSlash + 1);
  const std::string vName = vSlash == std::string::npos ? pPath : pPath.substr(vSlash + 1);
  for (int vTry = 0; vTry < 100; ++vTry) {
    pTemporary = vFolder + "." + vName + "." + std::to_string(::getpid()) + "-" +
                 std::to_string(vCounter++) + ".tmp";
    // O_EXCL makes an existing name fail with EEXIST rather than opening someone else's file, and
    // only then is another name tried. After 100 clashes the function gives -1 with errno left at
    // EEXIST.
    const int vFd = ::open(pTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, pMode);
    if (vFd >= 0 || errno != EEXIST) return vFd;
  }
  return -1;
}

void WriteAll(const std::string& Path, const std::string& Bytes, const char* Mode) {
  // Mode carries "e" (close-on-exec): a command started meanwhile must not inherit it.
  TFileHandle f(std::fopen(Path.c_str(), Mode));
  bool vOk = f != nullptr;
  if (vOk && !Bytes.empty())
    vOk = std::fwrite(Bytes.data(), 1, Bytes.size(), f.get()) == Bytes.size();
  // release() hands the FILE to fclose so the deleter cannot close it again. fclose's result is
  // checked because it flushes the buffered bytes. On earlier failures the handle still owns the
  // FILE, and the deleter closes it.
  if (vOk) vOk = std::fclose(f.release()) == 0;
  if (!vOk) throw CreateError(Path);
}

}  // namespace

std::string DecodeText(const std::string& Bytes) {
  // The marks are tested in this order, and any other leading bytes go to the code-page setting.
  if (StartsWith(Bytes, "\xEF\xBB\xBF", 3)) return FromU32(ToU32(Bytes.substr(3)));
  if (StartsWith(Bytes, "\xFF\xFE", 2)) return DecodeUtf16(Bytes, 2, false);
  if (StartsWith(Bytes, "\xFE\xFF", 2)) return DecodeUtf16(Bytes, 2, true);
  return AnsiToUtf8(Bytes);
}

namespace {

// open, fstat, one read of the whole file, close: the queue engine reads a small file per row.
// False with errno set on failure.
bool ReadWhole(const std::string& Path, std::string& Bytes) {
  const int vArquivo = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (vArquivo < 0) return false;
  // This closes the descriptor on every return after a successful open. It points at a local
  // variable, so it must not outlive this function.
  const std::unique_ptr<const int, TFdCloser> vFecha(&vArquivo);
  struct stat vInfo {};
  if (::fstat(vArquivo, &vInfo) != 0) return false;
  // One byte more than the size, so that a file that grew meanwhile is read on to its end.
  std::string vOut(static_cast<size_t>(vInfo.st_size > 0 ? vInfo.st_size : 0) + 1, '\0');
  size_t vLidos = 0;
  for (;;) {
    if (vLidos == vOut.size()) vOut.resize(vOut.size() * 2);
    const ssize_t n = ::read(vArquivo, vOut.data() + vLidos, vOut.size() - vLidos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    vLidos += static_cast<size_t>(n);
    // For example, a 100-byte regular file gets a 101-byte buffer, and a read of 100 ends the loop
    // without another read. Other file kinds read on until read returns 0.
    if (vLidos < vOut.size() && S_ISREG(vInfo.st_mode)) break;  // a short read of a file: its end
  }
  vOut.resize(vLidos);
  Bytes = std::move(vOut);
  return true;
}

}  // namespace

std::string ReadBinaryFile(const std::string& Path) {
  std::string vBytes;
  if (!ReadWhole(Path, vBytes)) {
    throw EFOpenError("Cannot open file \"" + Path + "\". " + std::strerror(errno));
  }
  return vBytes;
}

std::optional<std::string> TryReadBinaryFile(const std::string& Path) {
  std::string vBytes;
  if (!ReadWhole(Path, vBytes)) return std::nullopt;
  return vBytes;
}

std::string ReadTextFile(const std::string& Path) { return DecodeText(ReadBinaryFile(Path)); }

void WriteBinaryFile(const std::string& Path, const std::string& Bytes) {
  WriteAll(Path, Bytes, "wbe");
}

void AppendBinaryFile(const std::string& Path, const std::string& Bytes) {
  WriteAll(Path, Bytes, "abe");
}

namespace {

// pExact: the mode is set as given whatever the umask (a file that holds what others must not
// read), otherwise the umask narrows it.
void Replace(const std::string& Path, std::string_view Bytes, mode_t pMode, bool pExact) {
  std::string vTemporary;
  const int vFd = CreateTemporary(Path, pMode, vTemporary);
  if (vFd < 0) throw CreateError(Path);
  // fchmod is used only when pExact, because it ignores the umask that open applied. fsync comes
  // before rename so the new name never refers to unwritten data.
  bool vOk = (!pExact || ::fchmod(vFd, pMode) == 0) && WriteFd(vFd, Bytes) && ::fsync(vFd) == 0;
  // The close always runs, even after a failed write, and its own failure also fails the call.
  vOk = ::close(vFd) == 0 && vOk;
  if (vOk) vOk = ::rename(vTemporary.c_str(), Path.c_str()) == 0;
  if (!vOk) {
    // The error is built before unlink so its strerror text reflects the failing call, not the
    // cleanup.
    const EFCreateError vError = CreateError(Path);
    ::unlink(vTemporary.c_str());
    throw vError;
  }
}

}  // namespace

void ReplaceFileAtomically(const std::string& Path, std::string_view Bytes, bool Executable) {
  Replace(Path, Bytes, Executable ? 0777 : 0666, false);
}

void ReplaceFileAtomically(const std::string& Path, std::string_view Bytes, unsigned Mode) {
  Replace(Path, Bytes, static_cast<mode_t>(Mode), true);
}

std::unique_ptr<TFileWriter> TFileWriter::Create(const std::string& Path) {
  // The file is truncated when it exists, and the mode 0666 is narrowed by the umask.
  const int vFd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return vFd < 0 ? nullptr : std::unique_ptr<TFileWriter>(new TFileWriter(vFd));
}

TFileWriter::~TFileWriter() { ::close(vFd); }

bool TFileWriter::Write(std::string_view Bytes) { return WriteFd(vFd, Bytes); }

}  // namespace quenarde
