#pragma once

#include <string>

namespace quenarde {

// Validation of Brazilian taxpayer numbers (CPF, CNPJ) and state tax
// registrations (Inscricao Estadual). Class-level routines only: no state,
// safe on any thread, and none of them raises — every failure inside
// (a non-digit where a digit is read, a text too short) answers false.
class TValidacoes {
 public:
  TValidacoes() = delete;

  // CNPJ when pTipoPessoa is exactly "J", CPF for any other text.
  // Rejects empty or one-character-repeated texts; the digit count (all
  // non-digits ignored) must be 14 (CNPJ) or 11 (CPF); the check digits are
  // then computed on the characters as given (CNPJ trimmed, CPF untrimmed),
  // so punctuated numbers are invalid. A CNPJ may be alphanumeric: upper-case
  // letters count towards its 14 characters and weigh their code minus 48
  // (lower case stays invalid); its two check digits are numeric.
  static bool ValidaCPFCNPJ(const std::string& PCgcCpf, const std::string& pTipoPessoa) noexcept;

  // IE for the state UF ("AC" ... "TO", case-sensitive). ".", "-", "/" and ","
  // are removed first; "ISENTO" is valid everywhere, an empty IE never; an
  // unknown UF accepts any non-empty IE.
  static bool ValidaInscEst(const std::string& IE, const std::string& UF) noexcept;
};

// The CPF or CNPJ without its mask: only ASCII digits and letters are kept, in order and in their
// case ("12.ABC.345/01DE-35" -> "12ABC34501DE35"), so that an alphanumeric CNPJ survives, unlike
// SoNumero. ValidaCPFCNPJ wants the text stripped this way.
std::string RemoveMascaraCNPJCPF(const std::string& pCNPJCPF);

// Lays a raw CPF (at most 11 characters) into "999.999.999-99" or anything
// longer into "99.999.999/9999-99"; characters fill the digit positions in
// order (checked for nothing, extra ones dropped), missing ones become blanks.
// Shared by the two TFuncoes::FormataCNPJCPF.
std::string FormataMascaraCNPJCPF(const std::string& pCNPJCPF);

}  // namespace quenarde
