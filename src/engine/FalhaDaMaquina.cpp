#include <quenarde/engine/FalhaDaMaquina.h>

#include <fcntl.h>
#include <ibase.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <quenarde/db/DatabaseError.h>
#include <quenarde/engine/PortaoConfirmacao.h>

namespace quenarde {

namespace {

// The database cannot read or write its files: a full or failing disk, its temporary space, a
// database made read-only or a file the server may not write (a sandbox, a restored copy's mode).
bool FalhaDeArquivoDoBanco(const EFirebirdError& E) {
  static constexpr intptr_t Codigos[] = {
      isc_io_error,          isc_io_create_err, isc_io_open_err,           isc_io_close_err,
      isc_io_read_err,       isc_io_write_err,  isc_io_delete_err,         isc_io_access_err,
      isc_sys_request,       isc_shutinprog,    isc_io_32bit_exceeded_err, isc_read_only_database,
      isc_no_write_user_priv};
  return std::any_of(std::begin(Codigos), std::end(Codigos),
                     [&E](intptr_t c) { return E.HasGdsCode(c); });
}

// The engine's temporary space (a sort that does not fit): a statement that sorts too much fills
// it alone, so the row is suspected first (its tries are counted) while other work goes on.
bool FalhaDeEspacoTemporario(const EFirebirdError& E) {
  return E.HasGdsCode(isc_sort_err) || E.HasGdsCode(isc_out_of_temp_space);
}

}  // namespace

bool CanceladoPelaParada(const std::exception& E) {
  if (dynamic_cast<const EParadaDoPrograma*>(&E) != nullptr) return true;
  const auto* vBanco = dynamic_cast<const EFirebirdError*>(&E);
  return vBanco != nullptr && vBanco->HasGdsCode(isc_cancelled) &&
         TPortaoConfirmacao::get().ParadaPedida();
}

std::string TipoDeFalhaDaMaquina(const std::exception& E) {
  if (const auto* vNossa = dynamic_cast<const EFalhaDaMaquina*>(&E)) return vNossa->Tipo();
  if (dynamic_cast<const std::bad_alloc*>(&E) != nullptr) return "memoria";
  if (const auto* vBanco = dynamic_cast<const EFirebirdError*>(&E)) {
    if (vBanco->IsConnectionLost()) return "conexao";
    if (vBanco->HasGdsCode(isc_virmemexh)) return "memoria";
    if (FalhaDeEspacoTemporario(*vBanco)) return "temporario";
    if (FalhaDeArquivoDoBanco(*vBanco)) return "banco";
    // A call cut by its bound (ESPERA_COMANDO_S): a lock held elsewhere or a slow statement, not
    // the row's data.
    if (vBanco->HasGdsCode(isc_cancelled)) return "espera";
  }
  return "";
}

void VerificaPastaFila(const std::string& pPasta) {
  struct stat vInfo {};
  if (::stat(pPasta.c_str(), &vInfo) != 0) {
    throw EFalhaDaMaquina("pasta", "A pasta da fila " + pPasta +
                                       " não pode ser vista: " + std::strerror(errno) +
                                       ". Ela não é criada pelo programa: os registros esperam "
                                       "que ela volte.");
  }
  if (!S_ISDIR(vInfo.st_mode)) {
    throw EFalhaDaMaquina("pasta", "A pasta da fila " + pPasta + " não é uma pasta.");
  }
  // With the effective rights (a privileged account's too), as the reads that follow use them.
  if (::faccessat(AT_FDCWD, pPasta.c_str(), R_OK | X_OK, AT_EACCESS) != 0) {
    throw EFalhaDaMaquina(
        "pasta", "A pasta da fila " + pPasta + " não pode ser lida: " + std::strerror(errno) + ".");
  }
}

}  // namespace quenarde
