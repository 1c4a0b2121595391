#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace quenarde::test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything inside when
// the object goes away. Movable, not copyable.
class TTempDir {
 public:
  explicit TTempDir(const std::string& Prefix = "quenarde-test") {
    const char* vTmp = std::getenv("TMPDIR");
    std::string vTemplate =
        std::string(vTmp != nullptr && *vTmp != '\0' ? vTmp : "/tmp") + "/" + Prefix + "-XXXXXX";
    if (::mkdtemp(vTemplate.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary folder from " + vTemplate);
    }
    vPath = vTemplate;
  }
  ~TTempDir() {
    if (vPath.empty()) return;
    std::error_code vIgnored;
    std::filesystem::remove_all(vPath, vIgnored);
  }
  TTempDir(TTempDir&& Other) noexcept : vPath(std::exchange(Other.vPath, {})) {}
  TTempDir& operator=(TTempDir&&) = delete;
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  // Absolute path, without a trailing '/'.
  const std::string& Path() const { return vPath; }
  std::string File(const std::string& Name) const { return vPath + "/" + Name; }

 private:
  std::string vPath;
};

}  // namespace quenarde::test
