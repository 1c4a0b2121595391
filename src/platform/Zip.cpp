#include <quenarde/platform/Zip.h>

#include <archive.h>
#include <archive_entry.h>
#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <quenarde/platform/Text.h>

namespace quenarde {

namespace {

namespace fs = std::filesystem;

struct TReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct TWriteFree {
  void operator()(archive* a) const { archive_write_free(a); }
};

// A relative path made only of plain components (no "..", not absolute).
bool StaysInside(const std::string& pPath) {
  if (pPath.empty() || pPath.front() == '/') return false;
  for (const auto& vPart : fs::path(pPath)) {
    if (vPart == "..") return false;
  }
  return true;
}

bool IsWithin(const fs::path& pPath, const fs::path& pBase) {
  const auto vEnd = std::mismatch(pBase.begin(), pBase.end(), pPath.begin(), pPath.end()).first;
  return vEnd == pBase.end();
}

// The target as text: leading ".." (no more than the link's depth), then
// plain components. A ".." after a plain component climbs out of whatever
// that component is on disk (after "x -> .", "x/.." is the destination's
// parent), which text alone cannot tell.
bool LinkTargetShape(const std::string& pEntry, const std::string& pTarget) {
  if (pTarget.empty() || pTarget.front() == '/') return false;
  int vDepth = 0;
  for (const auto& vPart : fs::path(pEntry).parent_path()) {
    if (vPart != "." && !vPart.empty()) ++vDepth;
  }
  bool vDescending = false;
  for (const auto& vPart : fs::path(pTarget)) {
    if (vPart == "..") {
      if (vDescending || --vDepth < 0) return false;
    } else if (vPart != "." && !vPart.empty()) {
      vDescending = true;
    }
  }
  return true;
}

// The target resolved against what is on disk now (existing links
// followed) stays below the destination. With the shape above, links made
// later cannot move it out: each of them passes this same check.
bool LinkResolvesInside(const fs::path& pDest, const std::string& pEntry,
                        const std::string& pTarget) {
  std::error_code vError;
  const fs::path vResolved =
      fs::weakly_canonical(pDest / fs::path(pEntry).parent_path() / pTarget, vError);
  return !vError && IsWithin(vResolved, pDest);
}

bool Wanted(const std::string& pPath, bool pIsDir, const std::string& pFilter) {
  if (pFilter.empty() || pIsDir) return true;
  const std::string vName = fs::path(pPath).filename().string();
  // Letter case ignored, as the Windows shell's filter does ("*.xml" takes NOTA.XML).
  return ::fnmatch(AnsiLowerCase(pFilter).c_str(), AnsiLowerCase(vName).c_str(), 0) == 0;
}

// Whether the entry may be written; points its path into the destination.
bool Accept(archive_entry* pEntry, const fs::path& pDest) {
  const char* vName = archive_entry_pathname(pEntry);
  if (vName == nullptr || !StaysInside(vName)) return false;
  if (archive_entry_hardlink(pEntry) != nullptr) return false;
  const std::string vPath = vName;
  switch (archive_entry_filetype(pEntry)) {
    case AE_IFREG:
    case AE_IFDIR:
      break;
    case AE_IFLNK: {
      const char* vTarget = archive_entry_symlink(pEntry);
      if (vTarget == nullptr || !LinkTargetShape(vPath, vTarget) ||
          !LinkResolvesInside(pDest, vPath, vTarget)) {
        return false;
      }
      break;
    }
    default:  // devices, fifos, sockets
      return false;
  }
  archive_entry_set_perm(pEntry, archive_entry_perm(pEntry) & 0777);  // no set-id bits
  archive_entry_copy_pathname(pEntry, (pDest / vPath).c_str());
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

bool WriteEntry(archive* pIn, archive* pOut, archive_entry* pEntry) {
  return archive_write_header(pOut, pEntry) >= ARCHIVE_WARN && CopyData(pIn, pOut) &&
         archive_write_finish_entry(pOut) >= ARCHIVE_WARN;
}

}  // namespace

bool ExtractArchive(const std::string& pArchive, const std::string& pDestination,
                    const std::string& pFilter) {
  std::error_code vError;
  fs::create_directories(pDestination, vError);
  const fs::path vDest = fs::canonical(pDestination, vError);
  if (vError) return false;
  std::unique_ptr<archive, TReadFree> vIn(archive_read_new());
  std::unique_ptr<archive, TWriteFree> vOut(archive_write_disk_new());
  archive_read_support_format_zip(vIn.get());
  // The checks above keep paths inside; these refuse writing through links
  // that already exist below the (canonical) destination.
  archive_write_disk_set_options(vOut.get(), ARCHIVE_EXTRACT_TIME |
                                                 ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                 ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  if (archive_read_open_filename(vIn.get(), pArchive.c_str(), 10240) != ARCHIVE_OK) return false;
  bool vAllWritten = true;
  archive_entry* vEntry = nullptr;
  int r;
  while ((r = archive_read_next_header(vIn.get(), &vEntry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    const char* vName = archive_entry_pathname(vEntry);
    const bool vIsDir = archive_entry_filetype(vEntry) == AE_IFDIR;
    if (vName == nullptr || !Wanted(vName, vIsDir, pFilter)) continue;
    const bool vOk = Accept(vEntry, vDest) && WriteEntry(vIn.get(), vOut.get(), vEntry);
    vAllWritten = vAllWritten && vOk;
  }
  return r == ARCHIVE_EOF && vAllWritten;
}

}  // namespace quenarde
