#include <quenarde/platform/RegularFile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

namespace {

using TResult = TRegularFileRead::TResult;
using TKind = TRegularFileRead::TKind;

TKind KindOf(mode_t pMode) {
  if (S_ISREG(pMode)) return TKind::Regular;
  if (S_ISDIR(pMode)) return TKind::Directory;
  if (S_ISFIFO(pMode)) return TKind::Fifo;
  if (S_ISCHR(pMode)) return TKind::CharDevice;
  if (S_ISBLK(pMode)) return TKind::BlockDevice;
  if (S_ISSOCK(pMode)) return TKind::Socket;
  return TKind::Other;
}

// What the path is, without opening it; false when it is a regular file.
bool Refused(const struct stat& pInfo, std::uintmax_t pMaxBytes, TRegularFileRead& pOut) {
  if (S_ISLNK(pInfo.st_mode)) {
    pOut.Result = TResult::Link;
    return true;
  }
  pOut.Kind = KindOf(pInfo.st_mode);
  if (pOut.Kind != TKind::Regular) {
    pOut.Result = TResult::NotRegular;
    return true;
  }
  pOut.Size = static_cast<std::uintmax_t>(pInfo.st_size);
  if (pOut.Size > pMaxBytes) {
    pOut.Result = TResult::TooLarge;
    return true;
  }
  return false;
}

class TFd {
 public:
  explicit TFd(int pFd) : vFd(pFd) {}
  ~TFd() {
    if (vFd >= 0) ::close(vFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return vFd; }

 private:
  int vFd;
};

}  // namespace

TRegularFileRead ReadRegularFile(const std::string& Path, std::uintmax_t MaxBytes) {
  auto vFalha = [&] {
    const int vErrno = errno;
    return EFileReadError("Cannot open file \"" + Path + "\". " + std::strerror(vErrno), vErrno);
  };
  TRegularFileRead vOut;
  struct stat vAntes {};
  if (::lstat(Path.c_str(), &vAntes) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return vOut;  // Missing
    throw vFalha();
  }
  if (Refused(vAntes, MaxBytes, vOut)) return vOut;
  // The path may have been replaced since: no link followed, no wait on a FIFO, and what was
  // opened is checked again.
  const TFd vArquivo(
      ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (vArquivo.Get() < 0) {
    if (errno == ELOOP) {
      vOut.Result = TResult::Link;
      return vOut;
    }
    if (errno == ENOENT) return vOut;
    throw vFalha();
  }
  struct stat vInfo {};
  if (::fstat(vArquivo.Get(), &vInfo) != 0) throw vFalha();
  if (Refused(vInfo, MaxBytes, vOut)) return vOut;
  // One byte more than the size: a file that grew meanwhile is read on, up to the limit.
  const std::uintmax_t vCapacidade = vOut.Size < MaxBytes ? vOut.Size + 1 : MaxBytes + 1;
  vOut.Bytes.resize(static_cast<std::size_t>(vCapacidade));
  std::size_t vLidos = 0;
  for (;;) {
    if (vLidos == vOut.Bytes.size()) {
      if (vLidos > MaxBytes) {
        vOut.Result = TResult::TooLarge;
        vOut.Size = vLidos;
        vOut.Bytes.clear();
        return vOut;
      }
      vOut.Bytes.resize(std::min<std::uintmax_t>(vLidos * 2 + 1, MaxBytes + 1));
    }
    const ssize_t n =
        ::read(vArquivo.Get(), vOut.Bytes.data() + vLidos, vOut.Bytes.size() - vLidos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw vFalha();
    if (n == 0) break;
    vLidos += static_cast<std::size_t>(n);
  }
  vOut.Bytes.resize(vLidos);
  vOut.Size = vLidos;
  vOut.Result = TResult::Read;
  return vOut;
}

}  // namespace quenarde
