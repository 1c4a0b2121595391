/*
 * Random text and integers from one 64-bit Mersenne Twister per thread: GeraStringHash picks an
 * alphabet by pTipo and draws each character's index through Aleatorio, which uses that same
 * generator.
 */
#include <quenarde/base/FuncoesConversoes.h>

#include <random>

namespace quenarde::FuncoesConversoes {

namespace {

std::mt19937_64& Gerador() {
  // thread_local gives each thread its own engine, seeded once on that thread's first call, so
  // threads never share generator state.
  thread_local std::mt19937_64 vGerador{std::random_device{}()};
  return vGerador;
}

const char* Alfabeto(int pTipo) {
  switch (pTipo) {
    case 0:
      return "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    case 1:
      return "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case 2:
      return "1234567890abcdefghijklmnopqrstuvwxyz";
    case 3:
      return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    case 4:
      return "1234567890";
    case 5:
      return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case 6:
      return "abcdefghijklmnopqrstuvwxyz";
    default:
      return "";
  }
}

}  // namespace

std::string GeraStringHash(int pTamanho, int pTipo) {
  const std::string vAlfabeto = Alfabeto(pTipo);
  std::string vResultado;
  // An unknown pTipo yields the empty alphabet; returning early avoids asking Aleatorio for the
  // range [0, -1].
  if (vAlfabeto.empty()) return vResultado;
  for (int i = 0; i < pTamanho; ++i) {
    vResultado += vAlfabeto[Aleatorio(0, static_cast<int>(vAlfabeto.size()) - 1)];
  }
  return vResultado;
}

int Aleatorio(int pMinimo, int pMaximo) {
  return std::uniform_int_distribution<int>(pMinimo, pMaximo)(Gerador());
}

}  // namespace quenarde::FuncoesConversoes
