#!/usr/bin/env bash
# Installs everything the build, the console run and the tests need on a Debian 12 machine.
# Safe to run again: each step checks whether its work is already done.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" = 0 ] || { echo "setup: run as root (apt-get, network namespaces)" >&2; exit 1; }

# fonts-wine: Marlett and Tahoma, which scripts/sandbox.sh puts into the Wine prefix.
packages=(
  cmake ninja-build g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  mingw-w64-i686-dev wine wine32:i386 xvfb xdotool x11-utils imagemagick locales
  fonts-wqy-microhei fonts-wine python3 python3-pytest iproute2 procps psmisc doctest-dev dpkg-dev nasm
  g++ clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

add_sources() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  # The JPEG library is built from Debian's own source package.
  local src=/etc/apt/sources.list.d/debian-src.sources
  if [ ! -f "$src" ]; then
    cat > "$src" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
}

jpeg_src="$here/third_party/src"
need_src=0
ls "$jpeg_src"/libjpeg-turbo-*/CMakeLists.txt >/dev/null 2>&1 || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src = 1 ]; then
  add_sources
  # Sources outside Debian's mirrors may be unreachable here; their failure must not stop us.
  apt-get update -o Acquire::Retries=3 || true
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi

if [ $need_src = 1 ]; then
  mkdir -p "$jpeg_src"
  (cd "$jpeg_src" && apt-get source --download-only libjpeg-turbo >/dev/null &&
     dpkg-source -x --skip-patches "$(ls libjpeg-turbo_*.dsc | head -n1)" >/dev/null)
fi
echo "setup: done"
