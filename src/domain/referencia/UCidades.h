/*
 * Declares the city value object that TCidadesDao fills column by column and binds back as query
 * parameters. It holds five strings and two doubles behind plain getters and setters, and it can
 * be copied.
 */
#pragma once

#include <string>

#include <quenarde/platform/Reflection.h>

namespace quenarde {

// One row of CIDADES. A reflected class without published properties, so a
// branch can publish its city object.
class TCidades : public TObject {
 public:
  TCidades() = default;
  TCidades(const TCidades&) = default;
  TCidades& operator=(const TCidades&) = default;
  static const TClassInfo& StaticClass();
  // The override lets code that holds a TObject get the TCidades class info rather than TObject's.
  const TClassInfo& ClassType() const override { return StaticClass(); }

  const std::string& Codcidade() const { return vCodcidade; }
  void SetCodcidade(const std::string& pValue) { vCodcidade = pValue; }
  const std::string& Cidade() const { return vCidade; }
  void SetCidade(const std::string& pValue) { vCidade = pValue; }
  const std::string& Estado() const { return vEstado; }
  void SetEstado(const std::string& pValue) { vEstado = pValue; }
  const std::string& Codmunicipio() const { return vCodmunicipio; }
  void SetCodmunicipio(const std::string& pValue) { vCodmunicipio = pValue; }
  const std::string& Codsiafi() const { return vCodsiafi; }
  void SetCodsiafi(const std::string& pValue) { vCodsiafi = pValue; }
  double AliqIRRF() const { return vAliqIRRF; }
  void SetAliqIRRF(double pValue) { vAliqIRRF = pValue; }
  double AliqIRRFProd() const { return vAliqIRRFProd; }
  void SetAliqIRRFProd(double pValue) { vAliqIRRFProd = pValue; }

 private:
  std::string vCodcidade;
  std::string vCidade;
  std::string vEstado;
  std::string vCodmunicipio;
  std::string vCodsiafi;
  // Stays zero unless set; TCidadesDao::FRetorna leaves both aliquots at zero when the table lacks
  // their columns.
  double vAliqIRRF = 0;
  double vAliqIRRFProd = 0;
};

}  // namespace quenarde
