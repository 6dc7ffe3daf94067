#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  clang libclang-rt-dev clang-format
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev qtwebengine5-dev libqt5charts5-dev
  libsqlcipher-dev sqlcipher libssl-dev
  libxml2-dev zlib1g-dev libbrotli-dev
  libxlsxwriter-dev libzip-dev libgsf-1-dev
  libbenchmark-dev
  fonts-noto-cjk qttranslations5-l10n
  openssl xvfb xauth
  appstream desktop-file-utils
  dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
