#include <quenarde/platform/RegularFile.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace quenarde {
namespace {

using TResult = TRegularFileRead::TResult;
using TKind = TRegularFileRead::TKind;

// What stands at the path decides; only a regular file up to the limit is read, and nothing else
// is opened (a FIFO without a writer would block an ordinary open).
TEST(RegularFileTest, SoArquivoComumAteOLimiteELido) {
  test::TTempDir vPasta("quenarde-regularfile");
  const std::string vArquivo = vPasta.File("a.json");
  std::ofstream(vArquivo, std::ios::binary) << "0123456789";
  std::filesystem::create_symlink(vArquivo, vPasta.File("link"));
  std::filesystem::create_symlink(vPasta.File("nada"), vPasta.File("link-solto"));
  std::filesystem::create_directory(vPasta.File("pasta"));
  ASSERT_EQ(::mkfifo(vPasta.File("fifo").c_str(), 0600), 0);
  const struct {
    std::string Caminho;
    std::uintmax_t Limite;
    TResult Resultado;
    TKind Tipo;
  } vCasos[] = {
      {vArquivo, 10, TResult::Read, TKind::Regular},
      {vArquivo, 9, TResult::TooLarge, TKind::Regular},
      {vArquivo, 0, TResult::TooLarge, TKind::Regular},
      {vPasta.File("nada"), 10, TResult::Missing, TKind::Other},
      {vPasta.File("a.json/x"), 10, TResult::Missing, TKind::Other},
      {vPasta.File("link"), 10, TResult::Link, TKind::Other},
      {vPasta.File("link-solto"), 10, TResult::Link, TKind::Other},
      {vPasta.File("pasta"), 10, TResult::NotRegular, TKind::Directory},
      {vPasta.File("fifo"), 10, TResult::NotRegular, TKind::Fifo},
      {"/dev/null", 10, TResult::NotRegular, TKind::CharDevice},
  };
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Caminho + " limit " + std::to_string(vCaso.Limite));
    const TRegularFileRead vLido = ReadRegularFile(vCaso.Caminho, vCaso.Limite);
    EXPECT_EQ(vLido.Result, vCaso.Resultado);
    if (vCaso.Resultado == TResult::NotRegular) {
      EXPECT_EQ(vLido.Kind, vCaso.Tipo);
    }
    EXPECT_EQ(vLido.Bytes, vCaso.Resultado == TResult::Read ? "0123456789" : "");
  }
  EXPECT_EQ(ReadRegularFile(vArquivo, 9).Size, 10u);
}

// Opening to write (a lock file) under the same rule, relative to an opened folder: a missing
// file is made, a link is neither followed nor made at its target, a FIFO is not waited on.
TEST(RegularFileTest, AbreParaGravarSoArquivoComum) {
  test::TTempDir vPasta("quenarde-regularfile");
  std::filesystem::create_symlink(vPasta.File("alvo"), vPasta.File("link"));
  ASSERT_EQ(::mkfifo(vPasta.File("fifo").c_str(), 0600), 0);
  const TFileDescriptor vDir(::open(vPasta.Path().c_str(), O_RDONLY | O_DIRECTORY));
  ASSERT_GE(vDir.Get(), 0);
  const struct {
    std::string Nome;
    TResult Resultado;
  } vCasos[] = {{"novo", TResult::Read}, {"link", TResult::Link}, {"fifo", TResult::NotRegular}};
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(vCaso.Nome);
    const TRegularFileOpen vAberto =
        OpenRegularFileAt(vDir.Get(), vCaso.Nome, O_RDWR | O_CREAT, 1 << 20, 0640);
    EXPECT_EQ(vAberto.Found.Result, vCaso.Resultado);
    EXPECT_EQ(vAberto.Fd.Get() >= 0, vCaso.Resultado == TResult::Read);
  }
  const mode_t vMascara = ::umask(0);
  ::umask(vMascara);
  struct stat vInfo {};
  ASSERT_EQ(::stat(vPasta.File("novo").c_str(), &vInfo), 0);
  EXPECT_EQ(vInfo.st_mode & 0777, 0640u & ~vMascara);
  EXPECT_FALSE(std::filesystem::exists(vPasta.File("alvo")));
}

}  // namespace
}  // namespace quenarde
