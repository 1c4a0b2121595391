// The deleter of finished scripts, on real files.

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include <quenarde/engine/ExclusaoScripts.h>
#include <quenarde/platform/Paths.h>
#include <quenarde/platform/TextFile.h>

namespace quenarde::test {
namespace {

TEST(ExclusaoScriptsTest, ApagaTudoAntesDeTerminar) {
  TTempDir vDir;
  const std::string vPasta = vDir.Path() + "/";
  std::vector<std::string> vArquivos;
  for (int vId = 1; vId <= 30; ++vId) {
    vArquivos.push_back(vPasta + std::to_string(vId) + ".json");
    WriteBinaryFile(vArquivos.back(), "[]");
  }
  vArquivos.push_back(vPasta + "999.json");  // gone already: no fault
  {
    TExclusaoScripts vExclusao;
    vExclusao.Exclui({vArquivos.begin(), vArquivos.begin() + 10});
    vExclusao.Aguarda();
    EXPECT_FALSE(FileExists(vArquivos[9]));
    EXPECT_TRUE(FileExists(vArquivos[10]));
    vExclusao.Exclui({vArquivos.begin() + 10, vArquivos.end()});
  }  // the destructor finishes the queue
  for (const std::string& vArquivo : vArquivos) EXPECT_FALSE(FileExists(vArquivo)) << vArquivo;
}

}  // namespace
}  // namespace quenarde::test
