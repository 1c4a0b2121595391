/*
 * Thin wrappers over libsystemd's notification calls and the JOURNAL_STREAM variable. Each reduces
 * the library's signed result or a missing variable to a plain yes or no, or to zero.
 */
#include <quenarde/platform/ServiceManager.h>

#include <sys/stat.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quenarde {

bool NotifyServiceManager(const std::string& State) noexcept {
  return sd_notify(0, State.c_str()) > 0;
}

std::chrono::microseconds ServiceWatchdogInterval() noexcept {
  std::uint64_t vMicros = 0;
  if (sd_watchdog_enabled(0, &vMicros) <= 0) return std::chrono::microseconds::zero();
  return std::chrono::microseconds(vMicros);
}

bool StderrIsJournal() noexcept {
  const char* const vStream = std::getenv("JOURNAL_STREAM");
  if (vStream == nullptr) return false;
  unsigned long long vDevice = 0, vInode = 0;
  // JOURNAL_STREAM holds "device:inode"; it counts only if both numbers parse and match what fstat
  // reports for standard error.
  if (std::sscanf(vStream, "%llu:%llu", &vDevice, &vInode) != 2) return false;
  struct stat vStat {};
  if (::fstat(STDERR_FILENO, &vStat) != 0) return false;
  return static_cast<unsigned long long>(vStat.st_dev) == vDevice &&
         static_cast<unsigned long long>(vStat.st_ino) == vInode;
}

}  // namespace quenarde
