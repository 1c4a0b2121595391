#pragma once

#include <string>

namespace quenarde {

// The running executable, from /proc/self/exe.
std::string ExeFileName();
// The executable's folder with a trailing '/', or the override below.
// Thread-safe.
std::string ExeDir();
// Makes ExeDir answer Dir (a trailing '/' is added); "" restores the real
// folder. For tools acting on another installation folder, and for tests.
void OverrideExeDir(const std::string& Dir);

// The service's runtime folder: the first folder of RUNTIME_DIRECTORY (set by systemd for the
// service), else /run/quenarde, where the installed service has it.
std::string ServiceRuntimeDir();

// File-name helpers; '/' is the only path delimiter.
std::string IncludeTrailingPathDelimiter(const std::string& Path);
std::string ExcludeTrailingPathDelimiter(const std::string& Path);
std::string ExtractFilePath(const std::string& FileName);  // up to and with the last '/'
std::string ExtractFileDir(const std::string& FileName);   // same, without the last '/'
std::string ExtractFileName(const std::string& FileName);
std::string ExtractFileExt(const std::string& FileName);  // ".txt", "" when none
std::string ChangeFileExt(const std::string& FileName, const std::string& Ext);

// File-system queries and changes; they answer false instead of raising.
bool FileExists(const std::string& FileName);  // a regular file (or link to one)
bool DirectoryExists(const std::string& Dir);
bool ForceDirectories(const std::string& Dir);  // creates missing parents; true when it exists
bool DeleteFile(const std::string& FileName);
bool RenameFile(const std::string& OldName, const std::string& NewName);
// The regular file of Dir named Name ignoring letter case ("Caminho.ini" finds
// "caminho.ini"), the exact spelling first; "" when there is none.
std::string FindFileIgnoreCase(const std::string& Dir, const std::string& Name);

}  // namespace quenarde
