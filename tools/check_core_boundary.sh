#!/usr/bin/env bash
# The core (every folder of src/ but shell/) builds and runs without a window
# toolkit: it never includes a header of the desktop (shell/) or of Qt, and
# the command-line program links no Qt library.
#   tools/check_core_boundary.sh SRC_DIR [TARVENIX_BINARY]
set -euo pipefail
src=$(cd "${1:?usage: check_core_boundary.sh SRC_DIR [BINARY]}" && pwd)
status=0

offending=$(cd "$src" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](shell/|Qt|Q[A-Z][A-Za-z]*>)' \
              --include='*.h' --include='*.cpp' --include='*.inc' . | grep -v '^\./shell/' || true)
if [ -n "$offending" ]; then
  echo "core files include the desktop or Qt:"
  echo "$offending"
  status=1
fi

if [ $# -ge 2 ]; then
  linked=$(ldd "$2" | grep -i 'libQt' || true)
  if [ -n "$linked" ]; then
    echo "$2 links Qt:"
    echo "$linked"
    status=1
  fi
fi

[ $status -eq 0 ] && echo "core boundary kept"
exit $status
