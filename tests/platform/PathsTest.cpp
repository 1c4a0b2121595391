/*
 * Exercises the path helpers. It covers splitting a file name into folder, name and extension,
 * swapping the extension, and adding or dropping the trailing slash. It also checks that the
 * running binary's folder is found and can be overridden, and that files are created, renamed and
 * deleted correctly in a per-process temporary tree. FindFileIgnoreCase is checked against a
 * folder whose entries differ only in case.
 */
#include <quenarde/platform/Paths.h>

#include <quenarde/platform/TextFile.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace quenarde {
namespace {

TEST(PathsTest, FileNameParts) {
  // Each row gives a name with its expected folder, file name and extension, and the result of
  // changing its extension to .bak.
  struct {
    const char *Name, *Path, *File, *Ext, *Changed;
  } const vCases[] = {
      {"/opt/q/log/Log20261211.txt", "/opt/q/log/", "Log20261211.txt", ".txt",
       "/opt/q/log/Log20261211.bak"},
      {"FILA/12.json", "FILA/", "12.json", ".json", "FILA/12.bak"},
      {"caminho.ini", "", "caminho.ini", ".ini", "caminho.bak"},
      {"/opt/q.d/arquivo", "/opt/q.d/", "arquivo", "", "/opt/q.d/arquivo.bak"},
      {"/opt/q/", "/opt/q/", "", "", "/opt/q/.bak"},
      {"a.tar.gz", "", "a.tar.gz", ".gz", "a.tar.bak"},
  };
  // Only the last dot of the file name counts: a dot in a folder name is ignored, and a.tar.gz
  // keeps a.tar. A name ending in a slash has no file part, so the new extension is appended
  // straight to the folder.
  for (const auto& c : vCases) {
    EXPECT_EQ(ExtractFilePath(c.Name), c.Path) << c.Name;
    EXPECT_EQ(ExtractFileName(c.Name), c.File) << c.Name;
    EXPECT_EQ(ExtractFileExt(c.Name), c.Ext) << c.Name;
    EXPECT_EQ(ChangeFileExt(c.Name, ".bak"), c.Changed) << c.Name;
  }
  // Unlike ExtractFilePath, ExtractFileDir drops the trailing slash.
  EXPECT_EQ(ExtractFileDir("/opt/q/x.txt"), "/opt/q");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/q"), "/opt/q/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/q/"), "/opt/q/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/opt/q/"), "/opt/q");
}

TEST(PathsTest, ExeDirIsTheBinaryFolderUnlessOverridden) {
  const std::string vExe = ExeFileName();
  // This relies on the test binary being named test_platform.
  EXPECT_EQ(ExtractFileName(vExe), "test_platform");
  EXPECT_EQ(ExeDir(), ExtractFilePath(vExe));
  EXPECT_EQ(ExeDir().back(), '/');
  // The override replaces the detected folder and gains a trailing slash; an empty override brings
  // back the detected one.
  OverrideExeDir("/srv/loja");
  EXPECT_EQ(ExeDir(), "/srv/loja/");
  OverrideExeDir("");
  EXPECT_EQ(ExeDir(), ExtractFilePath(vExe));
}

TEST(PathsTest, FileSystemHelpers) {
  const std::string vRoot =
      (std::filesystem::temp_directory_path() / ("quenarde-paths-" + std::to_string(::getpid())))
          .string();
  const std::string vDeep = vRoot + "/a/b/c/";
  EXPECT_FALSE(DirectoryExists(vDeep));
  // ForceDirectories creates every missing level, and it also returns true when the folder already
  // exists.
  EXPECT_TRUE(ForceDirectories(vDeep));
  EXPECT_TRUE(DirectoryExists(vDeep));
  EXPECT_TRUE(ForceDirectories(vDeep));  // already there
  EXPECT_FALSE(FileExists(vDeep));
  const std::string vFile = vDeep + "x.json";
  WriteBinaryFile(vFile, "{}");
  EXPECT_TRUE(FileExists(vFile));
  EXPECT_TRUE(RenameFile(vFile, vDeep + "y.json"));
  EXPECT_FALSE(FileExists(vFile));
  EXPECT_TRUE(DeleteFile(vDeep + "y.json"));
  // Deleting a file that is already gone reports false.
  EXPECT_FALSE(DeleteFile(vDeep + "y.json"));
  EXPECT_FALSE(DeleteFile(vDeep));  // a folder is not deleted as a file
  // An empty path gives false instead of creating anything.
  EXPECT_FALSE(ForceDirectories(""));
  std::filesystem::remove_all(vRoot);
}

TEST(PathsTest, FindFileIgnoreCaseAchaQualquerGrafiaArquivoSoUmaVez) {
  const std::string vRoot = std::filesystem::temp_directory_path().string() + "/quenarde-find-" +
                            std::to_string(::getpid());
  std::filesystem::create_directories(vRoot + "/Morvane.ini");  // a folder is no file
  WriteBinaryFile(vRoot + "/CAMINHO.INI", "x");
  WriteBinaryFile(vRoot + "/caminho.dir", "x");
  WriteBinaryFile(vRoot + "/Caminho.dir", "x");
  // The name is matched ignoring case, the folder may end with a slash or not, and the result uses
  // the spelling found on disk.
  EXPECT_EQ(FindFileIgnoreCase(vRoot, "Caminho.ini"), vRoot + "/CAMINHO.INI");
  EXPECT_EQ(FindFileIgnoreCase(vRoot + "/", "caminho.ini"), vRoot + "/CAMINHO.INI");
  // caminho.dir and Caminho.dir both exist here, and the spelling asked for decides which one is
  // returned.
  EXPECT_EQ(FindFileIgnoreCase(vRoot, "Caminho.dir"), vRoot + "/Caminho.dir");  // exact first
  // A folder with a matching name is not a result, a shorter name does not match, and a missing
  // folder also gives an empty string.
  EXPECT_EQ(FindFileIgnoreCase(vRoot, "Morvane.ini"), "");
  EXPECT_EQ(FindFileIgnoreCase(vRoot, "Caminho.in"), "");
  EXPECT_EQ(FindFileIgnoreCase(vRoot + "/nada", "Caminho.ini"), "");
  std::filesystem::remove_all(vRoot);
}

}  // namespace
}  // namespace quenarde
