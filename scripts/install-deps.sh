#!/usr/bin/env bash
# Installs what Tamber needs to build and test. Idempotent: apt runs only when a package is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config git
  # libraries
  qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev nlohmann-json3-dev libssl-dev zlib1g-dev libpng-dev libheif-dev libgtest-dev libgmock-dev
  fontconfig libfontconfig-dev
  # burning: libburn for drives and single-layer images, growisofs for DVD-9, cdrdao and libcdio for the Video CD
  libburn-dev growisofs cdrdao libcdio-dev
  # fonts the font resolver maps project font names to (metric-compatible clones first)
  fonts-urw-base35 fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  fonts-comic-neue fonts-courier-prime
  # the tools Tamber runs (libmpv plays the preview)
  ffmpeg libmpv-dev
  # independent readers used by the tests
  jq udftools genisoimage xorriso p7zip-full lsdvd dvdauthor mpv vcdimager libcdio-utils pngcheck
  libdvdread-dev libdvdnav-dev libbluray-bin libbluray-dev poppler-utils qpdf
  # Photoshop fixtures and their readers: ImageMagick writes them, psd-tools reads them, two ICC profiles
  imagemagick python3-psd-tools colord-data icc-profiles-free
  # the fuzz target of the Photoshop reader
  clang libclang-rt-14-dev
  # the windows' end-to-end runs: a private X server with a window manager, clicks and keys,
  # controls found by name over AT-SPI, and the desktop file and MIME type checked
  xvfb xauth xdotool openbox x11-utils python3-pyatspi at-spi2-core desktop-file-utils shared-mime-info
  # a second locale, so number formatting is tested outside "C"
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # One install at a time when several checkouts on one machine run this together.
  exec 9>/tmp/tamber-install-deps.lock
  flock 9
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  flock -u 9
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  if [ -w /etc/locale.gen ]; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null 2>&1 || true
  fi
fi
