/*
 * Reads a file whole only when the path names a regular file within a byte limit, and can also
 * hand back such a file opened. OpenRegularFileAt classifies the name with fstatat without
 * following links. It then opens the name without following a link or blocking, and runs the same
 * Refused check on the opened descriptor, so a name swapped between the two steps is still caught.
 * TFileDescriptor owns the descriptor that results. ReadRegularFile opens through that path, then
 * reads to end of file, never holding more than one byte past the limit.
 */
#include <quenarde/platform/RegularFile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

namespace {

using TResult = TRegularFileRead::TResult;
using TKind = TRegularFileRead::TKind;

// Maps the file-type bits of a stat mode to a TKind; there is no link case, so Refused tests for
// links first.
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
  // Size is filled in only once the file is known to be regular.
  pOut.Size = static_cast<std::uintmax_t>(pInfo.st_size);
  if (pOut.Size > pMaxBytes) {
    pOut.Result = TResult::TooLarge;
    return true;
  }
  return false;
}

}  // namespace

TFileDescriptor::~TFileDescriptor() {
  if (vFd >= 0) ::close(vFd);
}

// The self-check stops a descriptor from being closed and then taken back as its own.
TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& pOutro) noexcept {
  if (this != &pOutro) {
    if (vFd >= 0) ::close(vFd);
    vFd = pOutro.Release();
  }
  return *this;
}

int TFileDescriptor::Release() {
  const int vAntigo = vFd;
  vFd = -1;
  return vAntigo;
}

TRegularFileOpen OpenRegularFileAt(int DirFd, const std::string& Name, int Flags,
                                   std::uintmax_t MaxBytes, mode_t Mode) {
  // Reads errno only when invoked, so it is thrown straight after the failing call, before
  // anything else can change errno.
  auto vFalha = [&] {
    const int vErrno = errno;
    return EFileReadError("Cannot open file \"" + Name + "\". " + std::strerror(vErrno), vErrno);
  };
  TRegularFileOpen vOut;
  struct stat vAntes {};
  // A missing name counts as Missing unless O_CREAT asks for it, in which case the open below
  // creates it; ENOTDIR (a path component is not a folder) also counts as Missing.
  if (::fstatat(DirFd, Name.c_str(), &vAntes, AT_SYMLINK_NOFOLLOW) == 0) {
    if (Refused(vAntes, MaxBytes, vOut.Found)) return vOut;
  } else if (errno == ENOTDIR || (errno == ENOENT && (Flags & O_CREAT) == 0)) {
    return vOut;  // Missing
  } else if (errno != ENOENT) {
    throw vFalha();
  }
  // The name may have been replaced since: no link followed, no wait on a FIFO, and what was
  // opened is checked again.
  vOut.Fd = TFileDescriptor(
      ::openat(DirFd, Name.c_str(), Flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, Mode));
  if (vOut.Fd.Get() < 0) {
    // O_NOFOLLOW makes openat fail with ELOOP when the last component is a symbolic link.
    if (errno == ELOOP) {
      vOut.Found.Result = TResult::Link;
      return vOut;
    }
    if (errno == ENOENT) return vOut;
    throw vFalha();
  }
  struct stat vInfo {};
  if (::fstat(vOut.Fd.Get(), &vInfo) != 0) throw vFalha();
  if (Refused(vInfo, MaxBytes, vOut.Found)) {
    // Assigning an empty descriptor closes the one just opened, so a refused file never leaves Fd
    // open.
    vOut.Fd = TFileDescriptor();
    return vOut;
  }
  vOut.Found.Result = TResult::Read;
  return vOut;
}

TRegularFileRead ReadRegularFile(const std::string& Path, std::uintmax_t MaxBytes) {
  TRegularFileOpen vAberto = OpenRegularFileAt(AT_FDCWD, Path, O_RDONLY, MaxBytes);
  TRegularFileRead vOut = std::move(vAberto.Found);
  if (vOut.Result != TResult::Read) return vOut;
  // One byte more than the size: a file that grew meanwhile is read on, up to the limit.
  const std::uintmax_t vCapacidade = vOut.Size < MaxBytes ? vOut.Size + 1 : MaxBytes + 1;
  vOut.Bytes.resize(static_cast<std::size_t>(vCapacidade));
  std::size_t vLidos = 0;
  for (;;) {
    if (vLidos == vOut.Bytes.size()) {
      // The buffer is full. Once it holds MaxBytes + 1 bytes, the file is over the limit.
      // Otherwise it grows to twice plus one, capped at MaxBytes + 1: with a limit of 100 it goes
      // 11, 23, 47, 95, 101.
      if (vLidos > MaxBytes) {
        vOut.Result = TResult::TooLarge;
        vOut.Size = vLidos;
        vOut.Bytes.clear();
        return vOut;
      }
      vOut.Bytes.resize(std::min<std::uintmax_t>(vLidos * 2 + 1, MaxBytes + 1));
    }
    const ssize_t n =
        ::read(vAberto.Fd.Get(), vOut.Bytes.data() + vLidos, vOut.Bytes.size() - vLidos);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int vErrno = errno;
      throw EFileReadError("Cannot open file \"" + Path + "\". " + std::strerror(vErrno), vErrno);
    }
    if (n == 0) break;
    vLidos += static_cast<std::size_t>(n);
  }
  vOut.Bytes.resize(vLidos);
  vOut.Size = vLidos;
  return vOut;
}

}  // namespace quenarde
