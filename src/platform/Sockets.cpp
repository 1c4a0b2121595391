/*
 * Finds the process's own TCP sockets by reading the links in /proc/self/fd, and sets keep-alive
 * and user-timeout options on a socket.
 */
#include <quenarde/platform/Sockets.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quenarde {

namespace {

// Requires SOCK_STREAM in the IPv4 or IPv6 domain; a descriptor for which getsockopt fails is not
// counted.
bool IsTcp(int Fd) {
  int vValue = 0;
  socklen_t vSize = sizeof vValue;
  if (::getsockopt(Fd, SOL_SOCKET, SO_TYPE, &vValue, &vSize) != 0 || vValue != SOCK_STREAM) {
    return false;
  }
  vSize = sizeof vValue;
  return ::getsockopt(Fd, SOL_SOCKET, SO_DOMAIN, &vValue, &vSize) == 0 &&
         (vValue == AF_INET || vValue == AF_INET6);
}

bool SetInt(int Fd, int Level, int Name, int Value) {
  return ::setsockopt(Fd, Level, Name, &Value, sizeof Value) == 0;
}

}  // namespace

std::set<int> OpenTcpSockets() {
  std::set<int> vSockets;
  std::error_code vError;
  // With an error code, a folder that cannot be read gives an empty loop instead of an exception.
  for (const auto& vEntry : std::filesystem::directory_iterator("/proc/self/fd", vError)) {
    std::error_code vLinkError;
    const std::string vTarget = std::filesystem::read_symlink(vEntry.path(), vLinkError).string();
    if (vLinkError || !vTarget.starts_with("socket:")) continue;
    try {
      // Entries whose names are not numbers are skipped through the catch.
      const int vFd = std::stoi(vEntry.path().filename().string());
      if (IsTcp(vFd)) vSockets.insert(vFd);
    } catch (const std::exception&) {
    }
  }
  return vSockets;
}

bool SetTcpKeepAlive(int Fd, int IdleSeconds, int IntervalSeconds, int Count) {
  // Milliseconds, for TCP_USER_TIMEOUT. Example: idle 60, interval 10, count 3 gives (60 + 30) *
  // 1000 = 90000. The options are set in order, and the first one refused stops the rest.
  const int vUserTimeoutMs = (IdleSeconds + IntervalSeconds * Count) * 1000;
  return SetInt(Fd, SOL_SOCKET, SO_KEEPALIVE, 1) &&
         SetInt(Fd, IPPROTO_TCP, TCP_KEEPIDLE, IdleSeconds) &&
         SetInt(Fd, IPPROTO_TCP, TCP_KEEPINTVL, IntervalSeconds) &&
         SetInt(Fd, IPPROTO_TCP, TCP_KEEPCNT, Count) &&
         SetInt(Fd, IPPROTO_TCP, TCP_USER_TIMEOUT, vUserTimeoutMs);
}

}  // namespace quenarde
