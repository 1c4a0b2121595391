#include "platform/Zip.h"

#include <archive.h>
#include <archive_entry.h>
#include <fnmatch.h>

#include <filesystem>
#include <memory>

namespace quenarde {

namespace {

struct TReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct TWriteFree {
  void operator()(archive* a) const { archive_write_free(a); }
};

// A relative path made only of plain components (no "..", not absolute).
bool StaysInside(const std::string& pPath) {
  if (pPath.empty() || pPath.front() == '/') return false;
  for (const auto& vPart : std::filesystem::path(pPath)) {
    if (vPart == "..") return false;
  }
  return true;
}

// A symbolic link's target, resolved against the link's folder, must stay
// below the destination too.
bool LinkStaysInside(const std::string& pEntry, const std::string& pTarget) {
  if (pTarget.empty() || pTarget.front() == '/') return false;
  int vDepth = 0;
  for (const auto& vPart : std::filesystem::path(pEntry).parent_path() / pTarget) {
    if (vPart == "..") {
      if (--vDepth < 0) return false;
    } else if (vPart != "." && !vPart.empty()) {
      ++vDepth;
    }
  }
  return true;
}

bool Wanted(const std::string& pPath, bool pIsDir, const std::string& pFilter) {
  if (pFilter.empty() || pIsDir) return true;
  const std::string vName = std::filesystem::path(pPath).filename().string();
  return ::fnmatch(pFilter.c_str(), vName.c_str(), 0) == 0;
}

// Whether the entry may be written; fixes its paths to the destination.
bool Accept(archive_entry* pEntry, const std::string& pDest) {
  const char* vName = archive_entry_pathname(pEntry);
  if (vName == nullptr || !StaysInside(vName)) return false;
  const std::string vPath = vName;
  if (archive_entry_filetype(pEntry) == AE_IFLNK) {
    const char* vTarget = archive_entry_symlink(pEntry);
    if (vTarget == nullptr || !LinkStaysInside(vPath, vTarget)) return false;
  }
  if (const char* vHard = archive_entry_hardlink(pEntry)) {
    if (!StaysInside(vHard)) return false;
    archive_entry_copy_hardlink(pEntry, (pDest + "/" + vHard).c_str());
  }
  archive_entry_copy_pathname(pEntry, (pDest + "/" + vPath).c_str());
  return true;
}

bool CopyData(archive* pIn, archive* pOut) {
  const void* vBlock = nullptr;
  size_t vSize = 0;
  la_int64_t vOffset = 0;
  for (;;) {
    const int r = archive_read_data_block(pIn, &vBlock, &vSize, &vOffset);
    if (r == ARCHIVE_EOF) return true;
    if (r < ARCHIVE_WARN) return false;
    if (archive_write_data_block(pOut, vBlock, vSize, vOffset) < ARCHIVE_WARN) return false;
  }
}

}  // namespace

bool ExtractArchive(const std::string& pArchive, const std::string& pDestination,
                    const std::string& pFilter) {
  std::error_code vError;
  std::filesystem::create_directories(pDestination, vError);
  const std::string vDest = std::filesystem::absolute(pDestination, vError).string();
  if (vError) return false;
  std::unique_ptr<archive, TReadFree> vIn(archive_read_new());
  std::unique_ptr<archive, TWriteFree> vOut(archive_write_disk_new());
  archive_read_support_format_all(vIn.get());
  archive_read_support_filter_all(vIn.get());
  // The checks above already keep paths inside; these refuse writing
  // through links that already exist on disk.
  archive_write_disk_set_options(vOut.get(), ARCHIVE_EXTRACT_TIME |
                                                 ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                 ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  archive_write_disk_set_standard_lookup(vOut.get());
  if (archive_read_open_filename(vIn.get(), pArchive.c_str(), 10240) != ARCHIVE_OK) return false;
  bool vAllWritten = true;
  archive_entry* vEntry = nullptr;
  int r;
  while ((r = archive_read_next_header(vIn.get(), &vEntry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    const char* vName = archive_entry_pathname(vEntry);
    const bool vIsDir = archive_entry_filetype(vEntry) == AE_IFDIR;
    if (vName == nullptr || !Wanted(vName, vIsDir, pFilter)) continue;
    if (!Accept(vEntry, vDest)) {
      vAllWritten = false;
      continue;
    }
    const bool vOk = archive_write_header(vOut.get(), vEntry) >= ARCHIVE_WARN &&
                     CopyData(vIn.get(), vOut.get()) &&
                     archive_write_finish_entry(vOut.get()) >= ARCHIVE_WARN;
    vAllWritten = vAllWritten && vOk;
  }
  return r == ARCHIVE_EOF && vAllWritten;
}

}  // namespace quenarde
