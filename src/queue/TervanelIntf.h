#pragma once

#include <memory>
#include <string>
#include <vector>

#include <quenarde/platform/DataSet.h>
#include <quenarde/platform/ObjectList.h>
#include <quenarde/platform/Reflection.h>

// Contract of the store's offline server: exchange types and the service
// interface ITervanel. The program registers the interface but neither
// calls nor implements it. The exchange classes map to and from JSON through
// their published properties (TervanelParaJson / TervanelDeJson).
namespace quenarde {

enum TAcao { TaIncluir = 0, TaAlterar = 1, TaExcluir = 2 };

using TColecaoCampoTabela = std::vector<std::string>;               // column names
using TColecaoTipoCampoTabela = std::vector<TFieldType>;            // field-type codes
using TColecaoValorCampoTabela = std::vector<std::string>;          // column values
using TChavePrimaria = std::vector<std::string>;                    // primary-key columns
using TListaTabelas = std::vector<std::string>;                     // table names
using TColMetaDadosCampos = std::vector<std::vector<std::string>>;  // one array per column

class TEstruturaTabela : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  std::string NomeTabela;
  TColecaoCampoTabela CamposTabela;
  TColecaoTipoCampoTabela TiposCampoTabela;
};

class TTabela : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  int ID = 0;
  std::string NomeTabela;
  TAcao TipoAcao = TaIncluir;
  TColecaoValorCampoTabela ValorCampos;
  TChavePrimaria ChavePrimaria;
};

class TMetaDadosTabela : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  std::string NomeTabela;
  TColMetaDadosCampos ColecaoMetadadosCampos;
};

class TRegistroFila : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  int ID = 0;
  int ID_Origem = 0;
  std::string NomeTabela;
  std::string Maquina;
  std::string DataSinc;
};

// Arrays of exchange objects; each owns its items.
class TColecaoEstruturaTabela : public TObjectListOf<TEstruturaTabela> {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};
class TColecaoTabela : public TObjectListOf<TTabela> {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};
class TColMetaDadosTabelas : public TObjectListOf<TMetaDadosTabela> {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};
class TColRegistroFila : public TObjectListOf<TRegistroFila> {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
};

// Owns the tables and structures of its two arrays; the destructor releases
// ColecaoTabela first, then ColecaoEstrutura.
class TRetornoCliente : public TPersistent {
 public:
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }
  ~TRetornoCliente() override;

  bool Processado = false;
  int IDSnc = 0;
  std::unique_ptr<TColecaoTabela> ColecaoTabela = std::make_unique<TColecaoTabela>();
  std::unique_ptr<TColecaoEstruturaTabela> ColecaoEstrutura =
      std::make_unique<TColecaoEstruturaTabela>();
};

// The service contract (no implementation exists in this program).
class ITervanel {
 public:
  static constexpr const char* IID = "{89E6F7D7-9203-431E-AE69-A63798F66B59}";
  virtual ~ITervanel() = default;

  virtual int FRetornaUltimoId(const std::string& VfEmpresa, const std::string& VfIntervalo,
                               int VfQtdRegReceb, const std::string& VpMaquinaECF) = 0;
  virtual bool EnviaTabelas(const std::string& VFEmpresa, const TColecaoTabela& VFTabelas,
                            const TColecaoEstruturaTabela& VfEstruturas,
                            const std::string& VpMaquinaECF) = 0;
  // The caller owns the result.
  virtual std::unique_ptr<TRetornoCliente> FRetornaAtualizacao(const std::string& VfEmpresa,
                                                               bool VIntegEstFilialLocal,
                                                               const std::string& VpMaquinaECF) = 0;
  virtual void PConfirmaSincronizacao(const std::string& VpCodEmpresa, const std::string& VpIdSnc,
                                      const std::string& VpMaquinaEcf) = 0;
  virtual void PGravarErro(const std::string& VpCodEmpresa, const std::string& VpErro,
                           const std::string& VpMaquinaEcf) = 0;
  virtual void PDeletaIntegMaquina(const std::string& VpCodEmpresa, int VpOrdem,
                                   const std::string& VpMaquinaECF) = 0;
  virtual bool FTestaConexao() = 0;
  virtual int FRetornaQtdRegistrosIntegrar(const std::string& VfCodEmpresaLocal,
                                           const std::string& VpMaquinaECF) = 0;
  virtual std::unique_ptr<TColMetaDadosTabelas> FRetornaMetaDadosTabelas(
      const TListaTabelas& VFListaTabelas) = 0;
  virtual std::unique_ptr<TColRegistroFila> RetornaRegistrosIntegrados(
      const std::string& pCodEmpresaLocal, int pID_BASE, const std::string& pMaquinaECF) = 0;
};

// Registers ITervanel with the invokable registry with its defaults
// (idempotent). Programs call it at start-up; linking the unit does it too.
void RegistraTervanel();

// Published property names of an exchange class in declaration order (the
// order the service serialises); empty for other classes.
std::vector<std::string> OrdemPublicada(const TClassInfo& pClass);

// JSON text of an exchange object or array, members in declaration order.
std::string TervanelParaJson(const TObject& pObjeto);
// A new object of pClass filled from the JSON text; Exception
// "JSON inválido para <class>" when the text does not match the contract.
std::unique_ptr<TObject> TervanelDeJson(const std::string& pTexto, const TClassInfo& pClass);

}  // namespace quenarde
