#pragma once

#include <string>

namespace quenarde {

class TConnection;

// Whether the database the scheduler works on is still the file that "CAMINHO" names. The engine
// keeps a database file open while one of its attachments lives, and an attach by the same name
// reaches that open file even after it was deleted or replaced (mv of an older copy): rows would
// be integrated into a file that no longer exists under that name, and vanish with it.
//
// Not thread-safe: one driving thread.
class TIdentidadeBanco {
 public:
  enum class TResultado {
    Mesmo,    // the file of the last look, or the first look
    Trocado,  // local database: the file open is not the one at the path (deleted or replaced)
    Mudou,    // another file than at the last look (opened anew after a replacement)
  };

  // pConexao: an attachment just made by "CAMINHO". Trocado and Mudou are logged at level Erro,
  // once per change; after Trocado no attachment of the file open may be used any more (close
  // them all: the next attach then opens the file at the path, if there is one).
  TResultado Verifica(TConnection& pConexao);

  static const char* ClassName() { return "TIdentidadeBanco"; }

 private:
  std::string vConhecida;  // the engine's file id at the last look; "" before the first
  std::string vTrocado;    // while Trocado: the file id of the file still open
};

}  // namespace quenarde
