#!/usr/bin/env bash
# The Debian package of the three programs:
#   scripts/package.sh            -> build/default/kovra-setup_<version>_<arch>.deb
# Builds the default tree, then lets CPack install it under /usr and wrap it
# (dependencies from dpkg-shlibdeps). Lists the package's files at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kovra-setup kovra-cli kovra-emu
cd build/default
rm -f kovra-setup_*.deb
cpack -G DEB
deb=$(ls kovra-setup_*.deb)
echo "package: build/default/$deb"
dpkg -c "$deb"
