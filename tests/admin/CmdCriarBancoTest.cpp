/*
 * Runs quenarde-admin criar-banco through ExecutaAdmin and checks what it leaves behind and how it
 * exits. On success it must build a database from the fixture schema holding the given machine
 * pairs, create the FILA and log folders, and write a caminho.ini whose user and password decrypt
 * back to plain values. A second run on the same folder must exit 1, and bad usage must exit 2
 * with the usage text. Each test works in its own TPastaTemp.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "ExecutaAdmin.h"
#include "support/TempDatabase.h"
#include <quenarde/db/Connection.h>
#include <quenarde/db/Query.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/IniFile.h>

namespace quenarde {
namespace {

using testadmin::ExecutaAdmin;
using testadmin::TPastaTemp;
using testadmin::TResultado;

TEST(CmdCriarBanco, CriaBancoDoEsquemaCaminhoIniEParesEUmaSegundaVezNaoAlteraNada) {
  // The target "loja" does not exist yet, so the command must create it; the second run later
  // finds it already there.
  TPastaTemp vTemp("admin-criar-banco");
  const std::filesystem::path vPasta = vTemp.Caminho() / "loja";
  // The password comes from stdin ("--senha -"), never from the command line.
  const TResultado vCriou = ExecutaAdmin({"criar-banco", "--dir", vPasta.string(), "--esquema",
                                          test::TTempDatabase::FixturePath("schema.sql"), "--senha",
                                          "-", "--par", "001:CX01", "--par", "002:CX 02"},
                                         vTemp.Caminho(), "s3nh@\n");
  // Exit code 0 means success; on failure the captured error stream is printed to show why.
  ASSERT_EQ(vCriou.Codigo, 0) << vCriou.Erro;
  EXPECT_TRUE(std::filesystem::is_directory(vPasta / "FILA"));
  EXPECT_TRUE(std::filesystem::is_directory(vPasta / "log"));
  // Readable by the service's group at most, whatever the umask.
  struct stat vInfo {};
  ASSERT_EQ(::stat((vPasta / "caminho.ini").c_str(), &vInfo), 0);
  // Masking with 07777 also keeps the setuid, setgid and sticky bits, so the file must be exactly
  // rw-r----- with nothing extra.
  EXPECT_EQ(vInfo.st_mode & 07777, 0640u);
  for (const char* vSubpasta : {"FILA", "log"}) {
    ASSERT_EQ(::stat((vPasta / vSubpasta).c_str(), &vInfo), 0);
    // For the folders only the bits for others are checked; owner and group access may be
    // anything.
    EXPECT_EQ(vInfo.st_mode & S_IRWXO, 0u) << vSubpasta;
  }

  const TMemIniFile vIni((vPasta / "caminho.ini").string());
  TConnectionParams vParametros;
  vParametros.Database = vIni.ReadString("DATABASEESTOQUE", "CAMINHO", "");
  // USUARIO and SENHA are stored encrypted. Decrypting must give SYSDBA, which was never passed,
  // and the stdin line without its trailing newline.
  vParametros.UserName =
      TCriptografia::get().decriptaString(vIni.ReadString("DATABASEESTOQUE", "USUARIO", ""));
  vParametros.Password =
      TCriptografia::get().decriptaString(vIni.ReadString("DATABASEESTOQUE", "SENHA", ""));
  // The database file takes the folder's name: folder .../loja gives .../loja/loja.fdb.
  EXPECT_EQ(vParametros.Database, (vPasta / "loja.fdb").string());
  EXPECT_EQ(vParametros.UserName, "SYSDBA");
  EXPECT_EQ(vParametros.Password, "s3nh@");
  {
    TConnection vConexao;
    vConexao.Open(vParametros);
    TQuery vQuery(vConexao);
    // LIST joins the pairs ordered by MAQUINA into one string, so the result does not depend on
    // insertion order. TRIM drops any padding the columns keep, and the space inside "CX 02" must
    // survive.
    vQuery.SetSQL(
        "SELECT LIST(TRIM(MAQUINA) || ':' || TRIM(MAQUINAECF), ',') AS PARES "
        "FROM (SELECT MAQUINA, MAQUINAECF FROM IGFMAQUINA ORDER BY MAQUINA)");
    vQuery.Open();
    EXPECT_EQ(vQuery.FieldByName("PARES").AsString(), "001:CX01,002:CX 02");
    vQuery.Close();
    vQuery.SetSQL("SELECT COUNT(*) AS N FROM FILAINTEGOFFLINE");  // the schema's tables exist
    vQuery.Open();
    EXPECT_EQ(vQuery.FieldByName("N").AsInteger(), 0);
  }

  // Same folder and schema without a password: the folder already exists, so the run must end with
  // code 1 and say "já existe".
  const TResultado vDeNovo = ExecutaAdmin({"criar-banco", "--dir", vPasta.string(), "--esquema",
                                           test::TTempDatabase::FixturePath("schema.sql")},
                                          vTemp.Caminho());
  EXPECT_EQ(vDeNovo.Codigo, 1);
  EXPECT_NE(vDeNovo.Erro.find("já existe"), std::string::npos);
}

TEST(CmdCriarBanco, ArgumentosRuinsSaemComDois) {
  TPastaTemp vTemp("admin-criar-banco-args");
  // Cases: no --dir, no --esquema, a --par without a colon, and an unknown option. Each must exit
  // 2 and print the usage.
  for (const std::vector<std::string>& vArgs :
       {std::vector<std::string>{"criar-banco"},
        {"criar-banco", "--dir", "x"},
        {"criar-banco", "--dir", "x", "--esquema", "s.sql", "--par", "semdoispontos"},
        {"criar-banco", "--dir", "x", "--esquema", "s.sql", "--outra", "y"}}) {
    const TResultado vResultado = ExecutaAdmin(vArgs, vTemp.Caminho());
    // The argument count is printed to tell which case failed.
    EXPECT_EQ(vResultado.Codigo, 2) << vArgs.size();
    EXPECT_NE(vResultado.Erro.find("uso: quenarde-admin criar-banco"), std::string::npos);
  }
}

// A password on the command line shows in the process list: refused, with the way to give it.
TEST(CmdCriarBanco, SenhaNaLinhaDeComandoRecusada) {
  TPastaTemp vTemp("admin-criar-banco-senha");
  const std::filesystem::path vPasta = vTemp.Caminho() / "loja";
  const TResultado vResultado =
      ExecutaAdmin({"criar-banco", "--dir", vPasta.string(), "--esquema",
                    test::TTempDatabase::FixturePath("schema.sql"), "--senha", "s3nh@"},
                   vTemp.Caminho());
  // Exit 2 and a hint naming the stdin form.
  EXPECT_EQ(vResultado.Codigo, 2);
  EXPECT_NE(vResultado.Erro.find("passe-a pela entrada padrão com --senha -"), std::string::npos)
      << vResultado.Erro;
  // The folder is never created, so the password is refused before anything is written.
  EXPECT_FALSE(std::filesystem::exists(vPasta));
}

}  // namespace
}  // namespace quenarde
