#!/usr/bin/env bash
# The manual pages as mandoc's checker reads them: no warning nor error (its style notes, such as
# source lines past 80 columns, are not counted).
# Usage: paginas-de-manual.sh PAGE...
set -euo pipefail
if ! command -v mandoc >/dev/null; then
  echo "skipped: mandoc missing (scripts/install-deps.sh installs it)"
  exit 77
fi
mandoc -T lint -W warning "$@"
