/*
 * Splits file names by the position of the last '/' and of the last '.' after it. Reports the
 * executable's folder from /proc/self/exe unless an override is set. Wraps file-system calls so
 * that failures come back as false or "" instead of exceptions. The override is a function-local
 * string guarded by its own mutex, so ExeDir and OverrideExeDir may run on different threads.
 */
#include <quenarde/platform/Paths.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

std::mutex& OverrideMutex() {
  static std::mutex vMutex;
  return vMutex;
}

std::string& OverrideSlot() {
  static std::string vDir;
  return vDir;
}

// Position just past the last delimiter, or 0.
size_t NameStart(const std::string& FileName) {
  const size_t p = FileName.rfind('/');
  return p == std::string::npos ? 0 : p + 1;
}

// Position of the extension's '.', or npos.
size_t ExtStart(const std::string& FileName) {
  const size_t p = FileName.rfind('.');
  // A dot before the last '/' belongs to a folder, so "dir.d/file" has no extension. A leading dot
  // counts: for "/a/.bashrc", rfind gives 3 and NameStart gives 3, so the extension is ".bashrc".
  if (p == std::string::npos || p < NameStart(FileName)) return std::string::npos;
  return p;
}

}  // namespace

std::string ExeFileName() {
  std::error_code vError;
  const auto vPath = std::filesystem::read_symlink("/proc/self/exe", vError);
  return vError ? std::string() : vPath.string();
}

std::string ExeDir() {
  {
    std::lock_guard vLock(OverrideMutex());
    // Only the override is read under the lock; the /proc lookup below runs outside it.
    if (!OverrideSlot().empty()) return OverrideSlot();
  }
  return ExtractFilePath(ExeFileName());
}

void OverrideExeDir(const std::string& Dir) {
  std::lock_guard vLock(OverrideMutex());
  // An empty Dir clears the override; any other value is stored with a trailing '/'.
  OverrideSlot() = Dir.empty() ? std::string() : IncludeTrailingPathDelimiter(Dir);
}

std::string IncludeTrailingPathDelimiter(const std::string& Path) {
  return !Path.empty() && Path.back() == '/' ? Path : Path + '/';
}

std::string ExcludeTrailingPathDelimiter(const std::string& Path) {
  return !Path.empty() && Path.back() == '/' ? Path.substr(0, Path.size() - 1) : Path;
}

std::string ExtractFilePath(const std::string& FileName) {
  return FileName.substr(0, NameStart(FileName));
}

std::string ExtractFileDir(const std::string& FileName) {
  const size_t p = NameStart(FileName);
  // Worked cases: "/etc" gives p = 1 and so "/", "file.txt" gives "", and "/a/b/c" gives p = 5 and
  // so "/a/b".
  if (p == 0) return {};
  return p == 1 ? std::string("/") : FileName.substr(0, p - 1);
}

std::string ExtractFileName(const std::string& FileName) {
  return FileName.substr(NameStart(FileName));
}

std::string ExtractFileExt(const std::string& FileName) {
  const size_t p = ExtStart(FileName);
  return p == std::string::npos ? std::string() : FileName.substr(p);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Ext) {
  const size_t p = ExtStart(FileName);
  return (p == std::string::npos ? FileName : FileName.substr(0, p)) + Ext;
}

bool FileExists(const std::string& FileName) {
  std::error_code vError;
  return std::filesystem::is_regular_file(FileName, vError);
}

bool DirectoryExists(const std::string& Dir) {
  std::error_code vError;
  return !Dir.empty() && std::filesystem::is_directory(Dir, vError);
}

bool ForceDirectories(const std::string& Dir) {
  if (Dir.empty()) return false;
  std::error_code vError;
  // Errors from create_directories are collected and ignored. The answer comes from checking the
  // folder afterwards, so a folder that already exists yields true.
  std::filesystem::create_directories(ExcludeTrailingPathDelimiter(Dir), vError);
  return DirectoryExists(Dir);
}

// unlink, not remove: an empty folder is not a file to delete.
bool DeleteFile(const std::string& FileName) { return ::unlink(FileName.c_str()) == 0; }

bool RenameFile(const std::string& OldName, const std::string& NewName) {
  // rename(2) replaces an existing NewName file.
  return std::rename(OldName.c_str(), NewName.c_str()) == 0;
}

std::string FindFileIgnoreCase(const std::string& Dir, const std::string& Name) {
  const std::string vPasta = IncludeTrailingPathDelimiter(Dir);
  // The exact spelling wins even when other case variants of the name are present.
  if (FileExists(vPasta + Name)) return vPasta + Name;
  std::error_code vError;
  std::vector<std::string> vFound;
  // A missing or unreadable Dir yields an end iterator, so the loop does not run and the answer is
  // "".
  for (const auto& vEntry : std::filesystem::directory_iterator(vPasta, vError)) {
    const std::string vName = vEntry.path().filename().string();
    if (AnsiSameText(vName, Name) && FileExists(vPasta + vName)) vFound.push_back(vName);
  }
  if (vFound.empty()) return {};
  // When several case variants exist ("A.ini", "a.ini"), the byte-wise smallest is chosen. The
  // answer is then the same whatever order the directory lists them in.
  std::sort(vFound.begin(), vFound.end());
  return vPasta + vFound.front();
}

std::string ServiceRuntimeDir() {
  const char* vFolders = std::getenv("RUNTIME_DIRECTORY");
  if (vFolders != nullptr && *vFolders != '\0') {
    const std::string vList = vFolders;
    // The variable may list several folders separated by ':'. Only the first is used, and a value
    // without ':' is taken whole.
    return vList.substr(0, vList.find(':'));
  }
  return "/run/quenarde";
}

}  // namespace quenarde
