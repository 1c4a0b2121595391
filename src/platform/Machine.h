#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenarde {

// Facts about this machine and its user, read from the kernel and /proc.
// Each answers "" (or nullopt) when the fact cannot be read; none raises.

std::string HostName();                                     // gethostname
std::string EnvironmentVariable(const std::string& pName);  // "" when unset
std::string EffectiveUserLogin();                           // login of the effective user id

struct TMemoryInfo {
  uint64_t TotalBytes = 0;
  uint64_t AvailableBytes = 0;
};
// /proc/meminfo MemTotal and MemAvailable.
std::optional<TMemoryInfo> MemoryInfo();

std::string CpuModelName();  // "model name" of the first processor in /proc/cpuinfo
std::string OsPrettyName();  // PRETTY_NAME of /etc/os-release (/usr/lib/os-release)
// Busy share of all processors over pSampleMs, 0..100, from two readings of
// /proc/stat; nullopt when it cannot be read.
std::optional<int> CpuUsagePercent(int pSampleMs);
// The machine's IPv4 address, dotted: the first address the host name
// resolves to that is not a loopback one (Debian maps the name to 127.0.1.1),
// else the first non-loopback address of an interface that is up, else the
// loopback answer of the name; "" when nothing answers.
std::string LocalAddress();
// The rule of LocalAddress over given lists (dotted IPv4 texts, in order).
std::string ChooseLocalAddress(const std::vector<std::string>& pResolved,
                               const std::vector<std::string>& pInterfaces);

// Serial of the disk holding the root file system, from sysfs or the udev
// database; "" when the disk exposes none.
std::string RootDiskSerial();
// The root file system's identifier folded to 32 bits, as eight upper-case
// hexadecimal digits; "" when it cannot be read.
std::string RootVolumeId();
// The disk's serial, or the volume identifier when the disk exposes none.
std::string DiskSerialNumber();

// True when a network interface other than loopback is up, running and has
// an address (the machine is on some network).
bool NetworkInterfaceUp();

}  // namespace quenarde
