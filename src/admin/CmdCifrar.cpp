// cifrar / decifrar: the values of "USUARIO" and "SENHA" in caminho.ini. "cifrar -" reads the
// text from the first line of stdin, so that a password never shows in the process list.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <quenarde/admin/Command.h>
#include <quenarde/admin/LeituraSenha.h>
#include <quenarde/infra/Util.Criptografia.h>
#include <quenarde/platform/Format.h>
#include <quenarde/platform/Text.h>

namespace quenarde::admin {

namespace {

// An empty Tamanho means --tamanho was not given.
struct TArgsCifrar {
  std::string Texto;
  std::optional<int> Tamanho;
};

// --tamanho must take a non-negative integer and may appear only once, before or after the text;
// exactly one other argument is the text. {"abc","--tamanho","20"} gives Texto "abc" and Tamanho
// 20. {"--tamanho","5"} has no text, and a second text or a repeated --tamanho also gives nullopt.
std::optional<TArgsCifrar> LeArgsCifrar(const std::vector<std::string>& pArgs) {
  TArgsCifrar vArgs;
  bool vTemTexto = false;
  for (std::size_t i = 0; i < pArgs.size(); ++i) {
    if (pArgs[i] == "--tamanho") {
      int vTamanho = 0;
      if (i + 1 >= pArgs.size() || vArgs.Tamanho || !TryStrToInt(pArgs[i + 1], vTamanho) ||
          vTamanho < 0) {
        return std::nullopt;
      }
      vArgs.Tamanho = vTamanho;
      ++i;
    } else if (!vTemTexto) {
      vArgs.Texto = pArgs[i];
      vTemTexto = true;
    } else {
      return std::nullopt;
    }
  }
  if (!vTemTexto) return std::nullopt;
  return vArgs;
}

int Cifrar(const std::vector<std::string>& pArgs) {
  const std::optional<TArgsCifrar> vArgs = LeArgsCifrar(pArgs);
  if (!vArgs) return UsageError("cifrar");
  // "-" always means standard input, so a literal "-" cannot be enciphered from the command line.
  const std::string vTexto = vArgs->Texto == "-" ? LeLinhaDaEntrada() : vArgs->Texto;
  // Without --tamanho, the length passed is Length of the text itself.
  const int vTamanho = vArgs->Tamanho.value_or(Length(vTexto));
  std::cout << TCriptografia::get().encriptaString(vTexto, vTamanho) << "\n";
  return 0;
}

int Decifrar(const std::vector<std::string>& pArgs) {
  // Exactly one argument, the cipher text.
  if (pArgs.size() != 1) return UsageError("decifrar");
  std::cout << TCriptografia::get().decriptaString(pArgs[0]) << "\n";
  return 0;
}

const bool vCifrarRegistrado = RegisterCommand(
    {"cifrar", "cifrar TEXTO|- [--tamanho N]", &Cifrar,
     "Cifra TEXTO com a chave de cifra do site (/etc/quenarde/chave-cifra, a que o serviço\n"
     "recebe), como USUARIO e SENHA de caminho.ini; com \"-\" lê o texto da primeira linha da "
     "entrada padrão,\n"
     "para que uma senha nunca apareça na lista de processos. --tamanho N completa o texto até\n"
     "N caracteres antes de cifrar (a cifra não revela o tamanho de uma senha curta).\n"
     "Saída: 0; 1 quando a chave não pode ser lida; 2 com argumentos ruins."});
// Registered the same way as cifrar, by this constant's initializer.
const bool vDecifrarRegistrado =
    RegisterCommand({"decifrar", "decifrar CIFRA", &Decifrar,
                     "Decifra CIFRA com a chave do serviço e mostra o "
                     "texto. Saída: 0; 1 quando a chave não pode ser lida; 2 com "
                     "argumentos ruins."});

}  // namespace
}  // namespace quenarde::admin
