#pragma once

#include <string>

#include <quenarde/platform/Reflection.h>

namespace quenarde {

// One row of ESTADOS: a Brazilian state and its ICMS rates. A reflected class
// without published properties, so a branch can publish its state object.
class TEstados : public TObject {
 public:
  TEstados() = default;
  TEstados(const TEstados&) = default;
  TEstados& operator=(const TEstados&) = default;
  static const TClassInfo& StaticClass();
  const TClassInfo& ClassType() const override { return StaticClass(); }

  const std::string& Estado() const { return vEstado; }
  void SetEstado(const std::string& pValue) { vEstado = pValue; }
  double Aliqicm() const { return vAliqicm; }
  void SetAliqicm(double pValue) { vAliqicm = pValue; }
  double AliqICMSST() const { return vAliqICMSST; }
  void SetAliqICMSST(double pValue) { vAliqICMSST = pValue; }
  double BaseICMSST() const { return vBaseICMSST; }
  void SetBaseICMSST(double pValue) { vBaseICMSST = pValue; }
  double MVA() const { return vMVA; }
  void SetMVA(double pValue) { vMVA = pValue; }
  int UsaCnvIcms5291() const { return vUsaCnvIcms5291; }
  void SetUsaCnvIcms5291(int pValue) { vUsaCnvIcms5291 = pValue; }
  bool DescBaseICMSST() const { return vDescBaseICMSST; }
  void SetDescBaseICMSST(bool pValue) { vDescBaseICMSST = pValue; }
  bool DescAbateICMS() const { return vDescAbateICMS; }
  void SetDescAbateICMS(bool pValue) { vDescAbateICMS = pValue; }

  // IBGE code of the upper-cased abbreviation (SP 35, RS 43, ...); 0 for
  // anything that is not one of the 27 units.
  int Codigo() const;

 private:
  std::string vEstado;
  double vAliqicm = 0;
  double vAliqICMSST = 0;
  double vBaseICMSST = 0;
  double vMVA = 0;
  int vUsaCnvIcms5291 = 0;
  bool vDescBaseICMSST = false;
  bool vDescAbateICMS = false;
};

}  // namespace quenarde
