/*
 * Replaces a file so that readers see either its old content or the complete new one.
 * GravaArquivoProtegido exclusively creates pCaminho plus ".novo", sets its group and mode, writes
 * it with EscreveTudo (which also fsyncs), closes it and renames it over the target. Every failure
 * after the temporary file exists removes it and raises the error built by Falha.
 */
#include <quenarde/admin/ArquivoProtegido.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenarde::admin {

namespace {

constexpr mode_t ModoProtegido = 0640;

// errno is read when the error is built, so Falha must be called before close or unlink can change
// it; the failure paths for close and rename build it first for that reason.
std::runtime_error Falha(const std::string& pAcao, const std::string& pCaminho) {
  return std::runtime_error("não foi possível " + pAcao + " " + pCaminho + ": " +
                            std::strerror(errno));
}

// The group the service runs as; a caller outside it (not root) keeps its own group.
void DaOGrupoDoServico(int pDescritor) {
  const group* vGrupo = ::getgrnam("quenarde");
  if (vGrupo != nullptr && ::fchown(pDescritor, static_cast<uid_t>(-1), vGrupo->gr_gid) != 0) {
    // Best effort: the file keeps the caller's group.
  }
}

// write may write fewer bytes than asked, so the loop continues from vFeito and retries on EINTR.
// fsync runs before the rename so the data is on disk first.
void EscreveTudo(int pDescritor, const std::string& pBytes, const std::string& pCaminho) {
  std::size_t vFeito = 0;
  while (vFeito < pBytes.size()) {
    const ssize_t n = ::write(pDescritor, pBytes.data() + vFeito, pBytes.size() - vFeito);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Falha("gravar", pCaminho);
    vFeito += static_cast<std::size_t>(n);
  }
  if (::fsync(pDescritor) != 0) throw Falha("gravar", pCaminho);
}

}  // namespace

void GravaArquivoProtegido(const std::string& pCaminho, const std::string& pBytes) {
  const std::string vTemporario = pCaminho + ".novo";
  ::unlink(vTemporario.c_str());
  // Created private; the group and the final mode are set before the first byte.
  const int vDescritor =
      ::open(vTemporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // O_EXCL after the unlink makes the open fail if another .novo appears in between, and
  // O_NOFOLLOW refuses a symbolic link at that name.
  if (vDescritor < 0) throw Falha("criar", vTemporario);
  try {
    DaOGrupoDoServico(vDescritor);
    // fchmod on the descriptor sets 0640 whatever the umask, and does so before any byte is
    // written.
    if (::fchmod(vDescritor, ModoProtegido) != 0) throw Falha("ajustar o modo de", vTemporario);
    EscreveTudo(vDescritor, pBytes, vTemporario);
  } catch (...) {
    ::close(vDescritor);
    ::unlink(vTemporario.c_str());
    throw;
  }
  if (::close(vDescritor) != 0) {
    const std::runtime_error vErro = Falha("gravar", vTemporario);
    ::unlink(vTemporario.c_str());
    throw vErro;
  }
  if (::rename(vTemporario.c_str(), pCaminho.c_str()) != 0) {
    const std::runtime_error vErro = Falha("substituir", pCaminho);
    ::unlink(vTemporario.c_str());
    throw vErro;
  }
}

}  // namespace quenarde::admin
