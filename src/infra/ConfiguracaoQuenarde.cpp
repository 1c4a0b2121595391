/*
 * Reads the integer settings of section [QUENARDE] in caminho.ini into an immutable object. Each
 * key goes through LeInteiro with its own accepted range and default. A malformed or out-of-range
 * value falls back to the default and leaves a warning text in vAvisos. get builds the
 * process-wide instance once from the file beside the executable and logs those warnings then.
 */
#include <quenarde/infra/ConfiguracaoQuenarde.h>

#include <charconv>

#include <quenarde/infra/Util.LogArquivo.h>
#include <quenarde/platform/IniFile.h>
#include <quenarde/platform/Paths.h>

namespace quenarde {

namespace {

constexpr const char* Secao = "QUENARDE";
// A hundred years of logs; larger values are typing mistakes.
constexpr int MaximoDiasLog = 36500;
// Upper bounds of the accepted ranges. The KiB settings stay in int and are turned into bytes only
// in uintmax_t by the getters.
constexpr int MaximoLimitePorPar = 1000000;
constexpr int MaximoEsperaConexaoS = 600;
constexpr int MaximoEsperaComandoS = 86400;
constexpr int MaximoLimiteScriptKB = 1024 * 1024;           // 1 GiB
constexpr int MaximoLeituraAntecipadaKB = 4 * 1024 * 1024;  // 4 GiB
constexpr int MaximoTentativasPorRegistro = 100;
constexpr int MaximoEsperaMinimaFalhaMin = 7 * 24 * 60;  // a week

}  // namespace

// Members are initialised in declaration order. vAvisos is declared first, so it exists before
// these LeInteiro calls push warnings into it.
TConfiguracaoQuenarde::TConfiguracaoQuenarde(const TMemIniFile& pIni)
    : vDiasLog(LeInteiro(pIni, "DIAS_LOG", 0, MaximoDiasLog, PadraoDiasLog)),
      vPassagensSeguidas(LeInteiro(pIni, "PASSAGENS_SEGUIDAS", 0, 1, PadraoPassagensSeguidas) != 0),
      vLimitePorPar(LeInteiro(pIni, "LIMITE_POR_PAR", 1, MaximoLimitePorPar, PadraoLimitePorPar)),
      vLimiteScriptKB(
          LeInteiro(pIni, "LIMITE_SCRIPT_KB", 1, MaximoLimiteScriptKB, PadraoLimiteScriptKB)),
      vCriarIndicesFila(LeInteiro(pIni, "CRIAR_INDICES_FILA", 0, 1, PadraoCriarIndicesFila) != 0),
      vEsperaConexaoS(
          LeInteiro(pIni, "ESPERA_CONEXAO_S", 1, MaximoEsperaConexaoS, PadraoEsperaConexaoS)),
      vEsperaComandoS(
          LeInteiro(pIni, "ESPERA_COMANDO_S", 0, MaximoEsperaComandoS, PadraoEsperaComandoS)),
      vLeituraAntecipadaKB(LeInteiro(pIni, "LEITURA_ANTECIPADA_KB", 1, MaximoLeituraAntecipadaKB,
                                     PadraoLeituraAntecipadaKB)),
      vTentativasPorRegistro(LeInteiro(pIni, "TENTATIVAS_POR_REGISTRO", 1,
                                       MaximoTentativasPorRegistro, PadraoTentativasPorRegistro)),
      vEsperaMinimaFalhaMin(LeInteiro(pIni, "ESPERA_MINIMA_FALHA_MIN", 0,
                                      MaximoEsperaMinimaFalhaMin, PadraoEsperaMinimaFalhaMin)) {}

// from_chars takes only an optional minus and digits, with no blanks or '+'. "50 " fails the vPos
// == vFim test, and "99999999999" gives result_out_of_range. LIMITE_POR_PAR=0 is below its minimum
// of 1, so it yields 50 and a warning.
int TConfiguracaoQuenarde::LeInteiro(const TMemIniFile& pIni, const char* pChave, int pMinimo,
                                     int pMaximo, int pPadrao) {
  const std::string vTexto = pIni.ReadString(Secao, pChave, "");
  // A missing or empty key gives the default silently, with no warning.
  if (vTexto.empty()) return pPadrao;
  int vValor = 0;
  const char* const vFim = vTexto.data() + vTexto.size();
  const auto [vPos, vErro] = std::from_chars(vTexto.data(), vFim, vValor);
  if (vErro == std::errc() && vPos == vFim && vValor >= pMinimo && vValor <= pMaximo) {
    return vValor;
  }
  vAvisos.push_back("Valor inválido em caminho.ini [" + std::string(Secao) + "] " + pChave + "=" +
                    vTexto + " (aceito: " + std::to_string(pMinimo) + " a " +
                    std::to_string(pMaximo) + "); usando o padrão " + std::to_string(pPadrao) +
                    ".");
  return pPadrao;
}

const TConfiguracaoQuenarde& TConfiguracaoQuenarde::get() {
  // A static initialised by a lambda runs exactly once even with concurrent callers, so the
  // warnings are logged once per process.
  static const TConfiguracaoQuenarde vInstancia = [] {
    TConfiguracaoQuenarde vLida(TMemIniFile(ExeDir() + "caminho.ini"));
    for (const std::string& vAviso : vLida.Avisos()) {
      LogArquivo().Alerta(ClassName(), vAviso);
    }
    return vLida;
  }();
  return vInstancia;
}

}  // namespace quenarde
