#pragma once

namespace quenarde::UClassFuncoes {

// Kind of fiscal document folder (NF-e, NFC-e, CT-e, MDF-e, NFS-e).
enum TTipoDiretorio { tDirNFe = 0, tDirNFCe = 1, tDirCTe = 2, tDirMDFe = 3, tDirNFSe = 4 };

}  // namespace quenarde::UClassFuncoes
