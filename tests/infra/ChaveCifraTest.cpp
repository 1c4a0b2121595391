#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include <quenarde/infra/ChaveCifra.h>

#include "support/TempDir.h"
#include "support/VariavelAmbiente.h"

namespace quenarde {
namespace {

void Grava(const std::string& pArquivo, const std::string& pBytes) {
  std::ofstream(pArquivo, std::ios::binary | std::ios::trunc) << pBytes;
}

// The file's bytes are the key: one trailing newline dropped, nothing else read as syntax.
TEST(ChaveCifraTest, BytesDoArquivoMenosUmaQuebraFinal) {
  const test::TTempDir vPasta("chave-cifra");
  const std::string vArquivo = vPasta.File("chave-cifra");
  const struct {
    std::string Bytes;
    std::string Chave;
  } vCasos[] = {
      {"loja42", "loja42"},
      {"loja42\n", "loja42"},
      {"loja42\n\n", "loja42\n"},
      {"loja42\r\n", "loja42\r"},
      {"loja42\v", "loja42\v"},  // systemd's environment file would have taken it as a blank
      {" \"loja 42\" # x\\", " \"loja 42\" # x\\"},
      {"QUENARDE_CHAVE_CIFRA=loja42\n", "QUENARDE_CHAVE_CIFRA=loja42"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\n", ""},
      {"", ""},
  };
  for (const auto& vCaso : vCasos) {
    SCOPED_TRACE(testing::PrintToString(vCaso.Bytes));
    Grava(vArquivo, vCaso.Bytes);
    EXPECT_EQ(LeChaveCifra(vArquivo), vCaso.Chave);
  }
  EXPECT_EQ(LeChaveCifra(vPasta.File("nao-existe")), std::nullopt);
}

// A key that cannot be read is an error naming the file, never a key of half a file; a FIFO is
// never waited on, a link never followed.
TEST(ChaveCifraTest, ArquivoIlegivelEhErroQueONomeia) {
  const test::TTempDir vPasta("chave-cifra");
  ASSERT_EQ(::mkfifo(vPasta.File("fifo").c_str(), 0600), 0);
  Grava(vPasta.File("alvo"), "chave");
  std::filesystem::create_symlink(vPasta.File("alvo"), vPasta.File("link"));
  for (const std::string& vArquivo :
       {vPasta.Path(), vPasta.File("x") + "/", vPasta.File("fifo"), vPasta.File("link")}) {
    SCOPED_TRACE(vArquivo);
    if (vArquivo.back() == '/') Grava(vArquivo.substr(0, vArquivo.size() - 1), "chave");
    try {
      LeChaveCifra(vArquivo);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& E) {
      EXPECT_EQ(std::string(E.what()).rfind(
                    "Não foi possível ler a chave de cifra do site em " + vArquivo + ": ", 0),
                0u)
          << E.what();
    }
  }
}

// Under systemd the key is the credential it handed over; otherwise the site's file.
TEST(ChaveCifraTest, CredencialDoSystemdAntesDoArquivoDoSite) {
  const test::TTempDir vPasta("chave-cifra");
  const std::string vDoSite = vPasta.File("do-site");
  DefineArquivoChaveCifra(vDoSite);
  {
    const test::TVariavel vSemCredenciais("CREDENTIALS_DIRECTORY", nullptr);
    EXPECT_EQ(ArquivoChaveCifra(), vDoSite);
  }
  std::filesystem::create_directory(vPasta.File("credenciais"));
  const test::TVariavel vCredenciais("CREDENTIALS_DIRECTORY", vPasta.File("credenciais").c_str());
  EXPECT_EQ(ArquivoChaveCifra(), vDoSite);  // a folder without this credential
  Grava(vPasta.File("credenciais/chave-cifra"), "da unidade\n");
  Grava(vDoSite, "do site\n");
  EXPECT_EQ(ArquivoChaveCifra(), vPasta.File("credenciais/chave-cifra"));
  EXPECT_EQ(ChaveCifraDoSite(), "da unidade");
  DefineArquivoChaveCifra(ArquivoChaveCifraPadrao);
}

}  // namespace
}  // namespace quenarde
