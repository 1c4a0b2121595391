/*
 * Keeps one process-wide settings object, built on first call, and hands out fresh default copies.
 */
#include <quenarde/platform/FormatSettings.h>

namespace quenarde {

TFormatSettings& FormatSettings() {
  static TFormatSettings vSettings;
  return vSettings;
}

TFormatSettings DefaultFormatSettings() { return TFormatSettings{}; }

}  // namespace quenarde
