#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the game needs.
# Does nothing when they are all present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev   # window, pictures, text, sound
  libsqlite3-dev                                                    # the deal database
  nlohmann-json3-dev                                                # every JSON record
  libcurl4-openssl-dev libssl-dev                                   # downloads, MD5
  libcairo2-dev libfreetype-dev zlib1g-dev                          # the asset generator: drawing, glyphs, PNG
  libgtest-dev libgmock-dev libbenchmark-dev                        # tests and benchmarks
  fonts-dejavu-core fonts-noto-cjk                                  # text in all ten languages
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -y
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
