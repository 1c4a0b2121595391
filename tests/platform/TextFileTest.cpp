/*
 * Checks the text-file helpers in two parts. The first runs DecodeText alone on byte strings. The
 * second runs the binary read, write and append calls and ReadTextFile against a scratch folder on
 * disk. That folder is made before each disk test and removed, with everything in it, afterwards,
 * so each disk test starts empty. The failure tests pin both the exception type and the exact
 * message text.
 */
#include <quenarde/platform/TextFile.h>

#include <quenarde/platform/Exceptions.h>
#include <quenarde/platform/Text.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace quenarde {
namespace {

TEST(TextFileTest, DecodeTextByByteOrderMark) {
  // Each pair is raw bytes and the UTF-8 text expected. A leading byte order mark chooses UTF-8 or
  // one of the two UTF-16 byte orders, and each broken UTF-16 unit or stray odd byte gives one
  // U+FFFD. Bytes with no mark are read as Windows-1252.
  const std::pair<std::string, std::string> vCases[] = {
      {"\xEF\xBB\xBF"
       "ação €",
       "ação €"},
      {std::string("\xFF\xFE"
                   "a\0\xE7\0\xAC\x20",
                   8),
       "aç€"},
      {std::string("\xFE\xFF\0a\0\xE7\x20\xAC", 8), "aç€"},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "😀"},  // surrogate pair
      {std::string("\xFF\xFE\x3D\xD8"
                   "a\0",
                   6),
       "\uFFFD"
       "a"},                                           // lone high surrogate
      {std::string("\xFF\xFE\x00\xDE", 4), "\uFFFD"},  // lone low surrogate
      {std::string("\xFF\xFE"
                   "a\0b",
                   5),
       "a\uFFFD"},                    // odd byte count
      {"a\xE7\xE3o \x80", "ação €"},  // no mark: Windows-1252
      {"", ""},
  };
  for (const auto& [vBytes, vText] : vCases) {
    EXPECT_EQ(DecodeText(vBytes), vText) << vText;
  }
}

class TextFileOnDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run side by side from sharing,
    // and removing, one folder.
    vDir = std::filesystem::temp_directory_path() /
           ("quenarde-textfile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(vDir);
  }
  void TearDown() override { std::filesystem::remove_all(vDir); }
  std::string PathOf(const std::string& Name) const { return (vDir / Name).string(); }

  std::filesystem::path vDir;
};

TEST_F(TextFileOnDiskTest, WriteThenReadKeepsTheBytes) {
  // Seven bytes with a NUL and a CR LF inside, so the round trip must neither stop at NUL nor
  // translate line ends.
  const std::string vBytes(
      "\xFF\xFE"
      "a\0\r\n\0",
      7);
  WriteBinaryFile(PathOf("x.bin"), vBytes);
  EXPECT_EQ(ReadBinaryFile(PathOf("x.bin")), vBytes);
  AppendBinaryFile(PathOf("x.bin"), "z");
  EXPECT_EQ(ReadBinaryFile(PathOf("x.bin")), vBytes + "z");
  // ReadTextFile decodes what it reads, so a file written in Windows-1252 with no mark comes back
  // as the UTF-8 original.
  WriteBinaryFile(PathOf("t.txt"), Utf8ToCp1252("configuração"));
  EXPECT_EQ(ReadTextFile(PathOf("t.txt")), "configuração");
  WriteBinaryFile(PathOf("vazio"), "");
  EXPECT_EQ(ReadBinaryFile(PathOf("vazio")), "");
  const std::string vGrande(200000, 'x');  // several reads' worth
  WriteBinaryFile(PathOf("grande"), vGrande);
  EXPECT_EQ(ReadBinaryFile(PathOf("grande")), vGrande);
  // A file whose size says nothing (procfs gives 0) is read to its end all the same.
  EXPECT_NE(ReadBinaryFile("/proc/self/status").find("Name:"), std::string::npos);
}

TEST_F(TextFileOnDiskTest, FailuresNameTheFile) {
  const std::string vMissing = PathOf("missing.txt");
  try {
    ReadTextFile(vMissing);
    FAIL();
  } catch (const EFOpenError& e) {
    // The message quotes the path and ends with the system's text for the error.
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + vMissing + "\". No such file or directory");
  }
  EXPECT_THROW(ReadBinaryFile(vDir.string()), EFOpenError);  // a folder is no file
  const std::string vBad = PathOf("no/such/dir/x.txt");
  try {
    WriteBinaryFile(vBad, "x");
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + vBad + "\". No such file or directory");
  }
}

}  // namespace
}  // namespace quenarde
