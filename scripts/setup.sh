#!/usr/bin/env bash
# Installs everything the build, the console run and the tests need on a Debian 12 machine.
# Safe to run again: each step checks whether its work is already done.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/as-root.sh"

# fonts-wine: Marlett and Tahoma, which scripts/sandbox.sh puts into the Wine prefix.
packages=(
  cmake ninja-build g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  mingw-w64-i686-dev wine wine32:i386 xvfb xdotool x11-utils imagemagick locales
  fonts-wqy-microhei fonts-wine python3 python3-pytest iproute2 procps psmisc doctest-dev dpkg-dev nasm
  g++ clang libclang-rt-14-dev libx11-6 libxdamage1
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

add_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
}

src_header='# deb-src twins of the deb entries beside this file, made by scripts/setup.sh'

# One-line entries: "deb [options] URI SUITE [COMPONENT...]" gives the same line as "deb-src".
# The first file names the "URI SUITE" pairs that already have sources.
deb_src_lines='
  FILENAME == ARGV[1] { have[$1 " " $2] = 1; next }
  $1 != "deb" { next }
  {
    i = 2
    if ($2 ~ /^\[/) while (i <= NF && $i !~ /\]$/) i++
    if ($2 ~ /^\[/) i++
    uri = $i; suite = $(i + 1)
    if (uri == "" || suite == "" || uri ~ /^cdrom:/) next
    if (uri !~ /\/$/) uri = uri "/"
    if ((uri " " suite) in have) next
    if (!n++) print header
    sub(/^[ \t]*deb/, "deb-src")
    print
  }'

# deb822 stanzas: one of "Types: deb" gives the same stanza with "Types: deb-src".
deb_src_stanzas='
  BEGIN { RS = ""; FS = "\n" }
  FILENAME == ARGV[1] { for (i = 1; i <= NF; i++) have[$i] = 1; next }
  {
    types = ""; uris = ""; suites = ""; enabled = "yes"; field = ""
    for (i = 1; i <= NF; i++) {
      if ($i ~ /^#/) continue
      if ($i ~ /^[ \t]/) continue
      field = tolower(substr($i, 1, index($i, ":") - 1))
      value = substr($i, index($i, ":") + 1)
      if (field == "types") types = " " value " "
      else if (field == "uris") uris = value
      else if (field == "suites") suites = value
      else if (field == "enabled") enabled = tolower(value)
    }
    gsub(/[ \t]+/, " ", types)
    if (types !~ / deb / || types ~ / deb-src / || enabled ~ /no/) next
    nu = split(uris, u, /[ \t]+/); ns = split(suites, s, /[ \t]+/)
    missing = 0
    for (a = 1; a <= nu; a++) {
      if (u[a] == "") continue
      uri = u[a]; if (uri !~ /\/$/) uri = uri "/"
      for (b = 1; b <= ns; b++) if (s[b] != "" && !((uri " " s[b]) in have)) missing = 1
    }
    if (!missing) next
    print (n++ ? "" : header "\n")
    skip = 0
    for (i = 1; i <= NF; i++) {
      if ($i ~ /^#/) continue
      if ($i ~ /^[ \t]/) { if (!skip) print $i; continue }
      skip = tolower($i) ~ /^types[ \t]*:/
      print (skip ? "Types: deb-src" : $i)
    }
  }'

# The JPEG library is built from Debian's own source package, fetched from the mirrors this
# machine already uses: every enabled "deb" entry of its package sources, in either format, gets
# a "deb-src" twin with the same mirror, suites, components and options (its key among them),
# unless apt has such a source already. The twins live in two files of ours, made anew each time.
add_source_entries() {
  local SL SP have f lists=() stanzas=()
  eval "$(apt-config shell SL Dir::Etc::sourcelist/f SP Dir::Etc::sourceparts/d)"
  SP=${SP%/}
  rm -f "$SP/dudozuv-src.list" "$SP/dudozuv-src.sources"
  [ -f "$SL" ] && lists+=("$SL")
  for f in "$SP"/*.list; do [ -f "$f" ] && lists+=("$f"); done
  for f in "$SP"/*.sources; do [ -f "$f" ] && stanzas+=("$f"); done
  have=$(mktemp)
  apt-get indextargets --no-release-info --format '$(TARGET_OF) $(REPO_URI) $(RELEASE)' |
    awk '$1 == "deb-src" { print $2, $3 }' | sort -u > "$have"
  if [ ${#lists[@]} -gt 0 ]; then
    awk -v header="$src_header" "$deb_src_lines" "$have" "${lists[@]}" > "$SP/dudozuv-src.list"
  fi
  if [ ${#stanzas[@]} -gt 0 ]; then
    awk -v header="$src_header" "$deb_src_stanzas" "$have" "${stanzas[@]}" > "$SP/dudozuv-src.sources"
  fi
  rm -f "$have"
  for f in "$SP/dudozuv-src.list" "$SP/dudozuv-src.sources"; do
    [ -s "$f" ] || rm -f "$f"
  done
}

jpeg_src="$here/third_party/src"
need_src=0
ls "$jpeg_src"/libjpeg-turbo-*/CMakeLists.txt >/dev/null 2>&1 || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src = 1 ]; then
  add_i386
  [ $need_src = 0 ] || add_source_entries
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
