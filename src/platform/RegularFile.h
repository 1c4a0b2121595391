#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

#include <quenarde/platform/Exceptions.h>

namespace quenarde {

// Reading a file that comes from outside and must be a plain file of bounded size: the last
// component is never followed when it is a symbolic link, a FIFO or device is never read (nor
// opened, so that opening it has no effect), and no more than the limit is ever held.
struct TRegularFileRead {
  enum class TResult {
    Read,        // Bytes holds the whole file
    Missing,     // no such file
    Link,        // a symbolic link (not followed)
    NotRegular,  // a directory, FIFO, device or socket: Kind says which
    TooLarge,    // Size is larger than the limit (nothing was read)
  };
  enum class TKind { Regular, Directory, Fifo, CharDevice, BlockDevice, Socket, Other };

  TResult Result = TResult::Missing;
  TKind Kind = TKind::Other;
  std::uintmax_t Size = 0;
  std::string Bytes;
};

// A read that failed for another reason than what the path is: Errno() is the system's error
// (EACCES, EIO, ENOMEM, ...). Its class name stays EFOpenError.
class EFileReadError : public EFOpenError {
 public:
  EFileReadError(const std::string& pMessage, int pErrno) : EFOpenError(pMessage), vErrno(pErrno) {}
  int Errno() const { return vErrno; }
  [[noreturn]] void RaiseWithMessage(const std::string& pMessage) const override {
    throw EFileReadError(pMessage, vErrno);
  }

 private:
  int vErrno;
};

// Reads Path when it is a regular file of at most MaxBytes bytes. The answer says what was found
// instead; other failures (permissions, I/O) raise EFileReadError "Cannot open file \"<path>\".
// <reason>". A file that grows past MaxBytes while it is read counts as TooLarge.
TRegularFileRead ReadRegularFile(const std::string& Path, std::uintmax_t MaxBytes);

// A descriptor owned by the object: closed with it, never copied.
class TFileDescriptor {
 public:
  TFileDescriptor() = default;
  explicit TFileDescriptor(int pFd) : vFd(pFd) {}
  ~TFileDescriptor();
  TFileDescriptor(TFileDescriptor&& pOutro) noexcept : vFd(pOutro.Release()) {}
  TFileDescriptor& operator=(TFileDescriptor&& pOutro) noexcept;
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return vFd; }
  int Release();  // the caller owns it from now on

 private:
  int vFd = -1;
};

// Opens Name, relative to the folder DirFd (AT_FDCWD: the working folder), under the same rule
// as ReadRegularFile — no link followed in the last component, no FIFO or device opened (nor
// waited on), nothing over MaxBytes — with Flags (O_RDONLY, O_RDWR, O_CREAT, ...; O_NOFOLLOW,
// O_NONBLOCK, O_NOCTTY and O_CLOEXEC are added): with O_CREAT a missing file is made with Mode.
// Found says what stands there (Result Read: Fd is that file, opened; Bytes stays empty); other
// failures raise EFileReadError as ReadRegularFile does.
struct TRegularFileOpen {
  TRegularFileRead Found;
  TFileDescriptor Fd;
};
TRegularFileOpen OpenRegularFileAt(int DirFd, const std::string& Name, int Flags,
                                   std::uintmax_t MaxBytes, mode_t Mode = 0600);

}  // namespace quenarde
