/*
 * Gathers facts about the local Linux machine: host and user names, memory, CPU model and load, OS
 * name, a local IPv4 address, a disk identifier and whether a network link is up. Most values are
 * parsed from /proc, /sys, /run/udev and os-release through Lines, which yields an empty stream
 * for an unreadable file. Such failures surface as empty strings or empty optionals. Network
 * answers come from getaddrinfo and getifaddrs, and the disk identifier falls back from a hardware
 * serial to a file-system id.
 */
#include <quenarde/platform/Machine.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include <quenarde/platform/Text.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde {

namespace {

// The file's text as a stream ("" when unreadable); read with a descriptor
// closed on exec, unlike std::ifstream's.
std::istringstream Lines(const std::string& pPath) {
  return std::istringstream(TryReadBinaryFile(pPath).value_or(""));
}

// Sysfs attribute files hold one value, so their trimmed first line is the value; an unreadable
// file gives "".
std::string ReadFirstLine(const std::string& pPath) {
  std::istringstream vIn = Lines(pPath);
  std::string vLine;
  std::getline(vIn, vLine);
  return Trim(vLine);
}

// Value after "Key:" (meminfo, cpuinfo style) of the first line with pKey.
std::string ColonValue(const std::string& pPath, const std::string& pKey) {
  std::istringstream vIn = Lines(pPath);
  std::string vLine;
  while (std::getline(vIn, vLine)) {
    const size_t vColon = vLine.find(':');
    if (vColon != std::string::npos && Trim(vLine.substr(0, vColon)) == pKey) {
      return Trim(vLine.substr(vColon + 1));
    }
  }
  return {};
}

std::string Unquote(const std::string& pValue) {
  if (pValue.size() >= 2 && (pValue.front() == '"' || pValue.front() == '\'') &&
      pValue.back() == pValue.front()) {
    return pValue.substr(1, pValue.size() - 2);
  }
  return pValue;
}

// Cumulative CPU tick counters; only the difference between two readings carries meaning.
struct TCpuTimes {
  unsigned long long Busy = 0;
  unsigned long long Total = 0;
};

std::optional<TCpuTimes> ReadCpuTimes() {
  std::istringstream vIn = Lines("/proc/stat");
  std::string vLabel;
  if (!(vIn >> vLabel) || vLabel != "cpu") return std::nullopt;
  // user nice system idle iowait irq softirq steal (guest is already in user)
  unsigned long long v[8] = {};
  for (auto& x : v) {
    if (!(vIn >> x)) return std::nullopt;
  }
  TCpuTimes t;
  for (auto x : v) t.Total += x;
  // Idle (v[3]) and iowait (v[4]) count as not busy; the other six columns count as busy.
  t.Busy = t.Total - v[3] - v[4];
  return t;
}

// Disk (not partition) that holds the root file system, as /sys/block/NAME.
std::string RootDiskSysPath(dev_t& pDiskDev) {
  struct stat vRoot {};
  if (::stat("/", &vRoot) != 0) return {};
  std::error_code vError;
  std::filesystem::path vPath =
      std::filesystem::canonical("/sys/dev/block/" + std::to_string(major(vRoot.st_dev)) + ":" +
                                     std::to_string(minor(vRoot.st_dev)),
                                 vError);
  if (vError) return {};
  // A partition's directory holds a "partition" file and sits inside its disk's directory, so the
  // parent is the whole disk.
  if (std::filesystem::exists(vPath / "partition")) vPath = vPath.parent_path();
  const std::string vDev = ReadFirstLine((vPath / "dev").string());
  unsigned vMajor = 0, vMinor = 0;
  if (std::sscanf(vDev.c_str(), "%u:%u", &vMajor, &vMinor) == 2) {
    // pDiskDev is written only when the dev file parses as MAJOR:MINOR; otherwise it keeps the
    // caller's value.
    pDiskDev = makedev(vMajor, vMinor);
  }
  return vPath.string();
}

std::string UdevSerial(dev_t pDev) {
  std::istringstream vIn =
      Lines("/run/udev/data/b" + std::to_string(major(pDev)) + ":" + std::to_string(minor(pDev)));
  std::string vLine, vSerial;
  while (std::getline(vIn, vLine)) {
    // ID_SERIAL_SHORT is returned at once. The last ID_SERIAL seen is the fallback, and 18 and 12
    // are the lengths of the two prefixes.
    if (vLine.rfind("E:ID_SERIAL_SHORT=", 0) == 0) return Trim(vLine.substr(18));
    if (vLine.rfind("E:ID_SERIAL=", 0) == 0) vSerial = Trim(vLine.substr(12));
  }
  return vSerial;
}

}  // namespace

std::string HostName() {
  char vName[256] = {};
  // Passing one byte less than the zeroed buffer keeps a terminating zero even when a long name is
  // cut.
  if (::gethostname(vName, sizeof vName - 1) != 0) return {};
  return vName;
}

std::string EnvironmentVariable(const std::string& pName) {
  const char* v = std::getenv(pName.c_str());
  return v != nullptr ? v : "";
}

std::string EffectiveUserLogin() {
  std::vector<char> vBuffer(16384);
  struct passwd vEntry {};
  struct passwd* vFound = nullptr;
  // An entry too big for the 16384-byte buffer, a lookup error or an unknown uid all give "".
  if (::getpwuid_r(::geteuid(), &vEntry, vBuffer.data(), vBuffer.size(), &vFound) != 0 ||
      vFound == nullptr) {
    return {};
  }
  return vFound->pw_name;
}

std::optional<TMemoryInfo> MemoryInfo() {
  const auto vKb = [](const std::string& pKey) -> std::optional<uint64_t> {
    const std::string v = ColonValue("/proc/meminfo", pKey);  // "16318564 kB"
    if (v.empty()) return std::nullopt;
    char* vEnd = nullptr;
    const unsigned long long n = std::strtoull(v.c_str(), &vEnd, 10);
    if (vEnd == v.c_str()) return std::nullopt;
    // meminfo reports kB, converted here to bytes: "16318564 kB" gives 16710209536.
    return static_cast<uint64_t>(n) * 1024;
  };
  const auto vTotal = vKb("MemTotal");
  const auto vAvailable = vKb("MemAvailable");
  if (!vTotal || !vAvailable) return std::nullopt;
  return TMemoryInfo{*vTotal, *vAvailable};
}

std::string CpuModelName() { return ColonValue("/proc/cpuinfo", "model name"); }

std::string OsPrettyName() {
  for (const char* vPath : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::istringstream vIn = Lines(vPath);
    std::string vLine;
    while (std::getline(vIn, vLine)) {
      if (vLine.rfind("PRETTY_NAME=", 0) == 0) return Unquote(Trim(vLine.substr(12)));
    }
  }
  return {};
}

std::optional<int> CpuUsagePercent(int pSampleMs) {
  const auto vBefore = ReadCpuTimes();
  std::this_thread::sleep_for(std::chrono::milliseconds(pSampleMs));
  const auto vAfter = ReadCpuTimes();
  if (!vBefore || !vAfter) return std::nullopt;
  const unsigned long long vTotal = vAfter->Total - vBefore->Total;
  if (vTotal == 0) return 0;
  // Integer percentage, truncated: 30 busy ticks out of 200 gives 15. This call blocks for
  // pSampleMs, and a zero-tick interval returns 0 above.
  return static_cast<int>((vAfter->Busy - vBefore->Busy) * 100 / vTotal);
}

namespace {

std::string Dotted(const sockaddr* pAddr) {
  char vText[INET_ADDRSTRLEN] = {};
  // Callers pass only AF_INET addresses, so reading the address as sockaddr_in matches its layout.
  const auto* vIn = reinterpret_cast<const sockaddr_in*>(pAddr);
  return ::inet_ntop(AF_INET, &vIn->sin_addr, vText, sizeof vText) != nullptr ? vText : "";
}

std::vector<std::string> ResolvedAddresses() {
  std::vector<std::string> vAddresses;
  const std::string vHost = HostName();
  if (vHost.empty()) return vAddresses;
  addrinfo vHints{};
  vHints.ai_family = AF_INET;
  addrinfo* vList = nullptr;
  if (::getaddrinfo(vHost.c_str(), nullptr, &vHints, &vList) != 0) return vAddresses;
  for (const addrinfo* a = vList; a != nullptr; a = a->ai_next) {
    const std::string vText = Dotted(a->ai_addr);
    if (!vText.empty()) vAddresses.push_back(vText);
  }
  ::freeaddrinfo(vList);
  return vAddresses;
}

std::vector<std::string> InterfaceAddresses() {
  std::vector<std::string> vAddresses;
  ifaddrs* vList = nullptr;
  if (::getifaddrs(&vList) != 0) return vAddresses;
  for (const ifaddrs* i = vList; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    // Loopback interfaces are kept here; ChooseLocalAddress skips them.
    if ((i->ifa_flags & IFF_UP) == 0) continue;
    const std::string vText = Dotted(i->ifa_addr);
    if (!vText.empty()) vAddresses.push_back(vText);
  }
  ::freeifaddrs(vList);
  return vAddresses;
}

bool IsLoopback(const std::string& pAddress) { return pAddress.rfind("127.", 0) == 0; }

}  // namespace

std::string ChooseLocalAddress(const std::vector<std::string>& pResolved,
                               const std::vector<std::string>& pInterfaces) {
  // Resolver results are tried before interface addresses, and the first address not starting with
  // "127." wins. If both lists hold only loopback, the first resolved address is returned, or ""
  // when none resolved.
  for (const auto* vList : {&pResolved, &pInterfaces}) {
    for (const std::string& vAddress : *vList) {
      if (!IsLoopback(vAddress)) return vAddress;
    }
  }
  return pResolved.empty() ? "" : pResolved.front();
}

std::string LocalAddress() { return ChooseLocalAddress(ResolvedAddresses(), InterfaceAddresses()); }

std::string RootDiskSerial() {
  dev_t vDisk = 0;
  const std::string vSys = RootDiskSysPath(vDisk);
  if (vSys.empty()) return {};
  for (const char* vFile : {"/device/serial", "/serial"}) {
    const std::string vSerial = ReadFirstLine(vSys + vFile);
    if (!vSerial.empty()) return vSerial;
  }
  return vDisk != 0 ? UdevSerial(vDisk) : "";
}

std::string RootVolumeId() {
  struct statfs vInfo {};
  if (::statfs("/", &vInfo) != 0) return {};
  int vParts[2];
  static_assert(sizeof vParts == sizeof vInfo.f_fsid);
  std::memcpy(vParts, &vInfo.f_fsid, sizeof vParts);
  // Folds the two halves into eight hex digits: 0x12345678 and 0x0000FFFF give "1234A987".
  const uint32_t vId = static_cast<uint32_t>(vParts[0]) ^ static_cast<uint32_t>(vParts[1]);
  char vText[9];
  std::snprintf(vText, sizeof vText, "%08X", vId);
  return vText;
}

std::string DiskSerialNumber() {
  const std::string vSerial = RootDiskSerial();
  return vSerial.empty() ? RootVolumeId() : vSerial;
}

bool NetworkInterfaceUp() {
  ifaddrs* vList = nullptr;
  if (::getifaddrs(&vList) != 0) return false;
  bool vUp = false;
  for (const ifaddrs* i = vList; i != nullptr && !vUp; i = i->ifa_next) {
    // An interface counts only when it has an IPv4 or IPv6 address, both UP and RUNNING are set
    // and it is not loopback. The loop stops at the first match.
    const unsigned vWanted = IFF_UP | IFF_RUNNING;
    vUp = i->ifa_addr != nullptr &&
          (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) &&
          (i->ifa_flags & vWanted) == vWanted && (i->ifa_flags & IFF_LOOPBACK) == 0;
  }
  ::freeifaddrs(vList);
  return vUp;
}

}  // namespace quenarde
