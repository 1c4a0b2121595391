#pragma once

#include <array>
#include <string>

namespace quenarde {

// Regional settings used by every conversion between numbers/dates and text
// (Delphi's TFormatSettings). Names are UTF-8.
struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "";
  std::string TimePMString = "";
  // Years written with two digits fall within the 100 years that start this
  // many years before the current one (Delphi's TwoDigitYearCenturyWindow).
  int TwoDigitYearCenturyWindow = 50;
  std::array<std::string, 12> ShortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                 "jul", "ago", "set", "out", "nov", "dez"};
  std::array<std::string, 12> LongMonthNames = {"janeiro",  "fevereiro", "março",    "abril",
                                                "maio",     "junho",     "julho",    "agosto",
                                                "setembro", "outubro",   "novembro", "dezembro"};
  std::array<std::string, 7> ShortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  std::array<std::string, 7> LongDayNames = {"domingo",      "segunda-feira", "terça-feira",
                                             "quarta-feira", "quinta-feira",  "sexta-feira",
                                             "sábado"};
};

// The process-wide settings, pt-BR by default. Meant to be set up at start-up
// (or by a test) before other threads run; reading is then thread-safe,
// changing it while other threads format is not.
TFormatSettings& FormatSettings();

// A fresh copy of the pt-BR defaults (for routines that want the defaults
// regardless of what the process changed).
TFormatSettings DefaultFormatSettings();

}  // namespace quenarde
