#!/usr/bin/env bash
# usage: scripts/sandbox.sh COMMAND [ARGS...]
#
# Runs COMMAND inside a sandbox of its own and tears the sandbox down afterwards:
#   - a "teacher" network namespace, where COMMAND runs, and a "classroom" namespace, joined by
#     a veth pair (teacher 10.231.0.1, classroom 10.231.0.11 .. 10.231.0.20);
#   - a Wine prefix copied from a booted base prefix, served by a wineserver that runs inside
#     the teacher namespace (Wine creates every socket in the wineserver);
#   - an Xvfb display of its own, or the caller's $DISPLAY with SANDBOX_USE_DISPLAY=1 when it
#     can be reached from inside the namespace (SANDBOX_XVFB tells COMMAND which: 1 for Xvfb).
# Exits with COMMAND's status.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/as-root.sh"
guard=$repo/../shared/tools/netns-guard

say() { echo "sandbox: $*" >&2; }
die() { say "$*"; exit 1; }

# CI may start this with no standard input at all: the first file opened would take its place.
[ -e /proc/self/fd/0 ] || exec </dev/null

[ $# -gt 0 ] || die "usage: scripts/sandbox.sh COMMAND [ARGS...]"
[ -x "$guard" ] || die "missing $guard"

id=$$
teacher_ns=dudozuv-teacher-$id
classroom_ns=dudozuv-classroom-$id
subnet=10.231.0
teacher_ip=$subnet.1
student_ips=$(for i in $(seq 11 20); do printf '%s.%s ' "$subnet" "$i"; done)
student_ips=${student_ips% }

export WINEARCH=win32 WINEDEBUG=-all LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
# WinINet would send the updater's requests to a proxy outside the sandbox.
unset http_proxy https_proxy ftp_proxy all_proxy no_proxy HTTP_PROXY HTTPS_PROXY FTP_PROXY ALL_PROXY NO_PROXY
unset WINESERVER WINELOADER

base=$repo/build/wine-base
tmp=
xvfb_pid=
cmd_pid=
server_dir=

# The processes of a namespace are ours alone: nothing else is ever started inside it.
kill_ns_processes() {
  local ns=$1 pids
  pids=$(ip netns pids "$ns" 2>/dev/null || true)
  [ -n "$pids" ] || return 0
  kill -TERM $pids 2>/dev/null || true
  for _ in $(seq 20); do
    pids=$(ip netns pids "$ns" 2>/dev/null || true)
    [ -n "$pids" ] || return 0
    sleep 0.1
  done
  kill -KILL $pids 2>/dev/null || true
}

remove_ns() {
  ip netns list 2>/dev/null | awk '{print $1}' | grep -qx "$1" || return 0
  kill_ns_processes "$1"
  ip netns del "$1" 2>/dev/null || true
}

# Each wineserver keeps its socket in /tmp/wine-XXXXXX/server-DEV-INODE (device and inode of
# the prefix folder) and leaves it behind when it ends.
wine_server_dir() {
  local devino
  devino=$(stat -c '%d %i' "$1") || return 1
  # shellcheck disable=SC2086
  printf 'server-%x-%x' $devino
}

stop_wineserver() {
  local ns=$1 prefix=$2 pids
  ip netns exec "$ns" env WINEPREFIX="$prefix" wineserver -k </dev/null >/dev/null 2>&1 || true
  for _ in $(seq 50); do
    pids=$(prefix_servers "$prefix")
    [ -n "$pids" ] || return 0
    sleep 0.1
  done
  kill -KILL $pids 2>/dev/null || true
}

prefix_servers() {
  local p
  for p in $(pgrep -x wineserver32; pgrep -x wineserver64; pgrep -x wineserver); do
    tr '\0' '\n' 2>/dev/null < "/proc/$p/environ" | grep -qx "WINEPREFIX=$1" && echo "$p"
  done
  true
}

remove_server_dir() {
  [ -n "$1" ] || return 0
  local d
  for d in /tmp/wine-*/"$1" /tmp/.wine-"$(id -u)"/"$1"; do
    [ -d "$d" ] || continue
    rm -rf "$d"
    rmdir "$(dirname "$d")" 2>/dev/null || true
  done
}

cleanup() {
  local rc=$?
  set +e
  trap - EXIT INT TERM HUP
  [ -n "$cmd_pid" ] && kill -TERM "$cmd_pid" 2>/dev/null
  if [ -n "$tmp" ] && [ -d "$tmp/prefix" ]; then
    stop_wineserver "$teacher_ns" "$tmp/prefix"
  fi
  remove_ns "$teacher_ns"
  remove_ns "$classroom_ns"
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  remove_server_dir "$server_dir"
  [ -n "$tmp" ] && rm -rf "$tmp"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# A run that was killed outright leaves its namespaces and folders behind; its pid tells.
clear_stale_runs() {
  local ns pid d
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}' | grep -E '^dudozuv-(teacher|classroom|boot)-[0-9]+$'); do
    pid=${ns##*-}
    kill -0 "$pid" 2>/dev/null && continue
    say "removing $ns left by an earlier run"
    remove_ns "$ns"
  done
  for d in /tmp/dudozuv-sandbox-*; do
    [ -d "$d" ] || continue
    pid=${d#/tmp/dudozuv-sandbox-}; pid=${pid%%.*}
    kill -0 "$pid" 2>/dev/null && continue
    if [ -f "$d/xvfb.pid" ]; then
      local x; x=$(cat "$d/xvfb.pid")
      [ "$(cat "/proc/$x/comm" 2>/dev/null)" = Xvfb ] && kill -TERM "$x" 2>/dev/null
    fi
    rm -rf "$d"
  done
}

# Waits until the wineserver of prefix $1 accepts clients.
wait_wineserver() {
  local name; name=$(wine_server_dir "$1")
  for _ in $(seq 100); do
    if compgen -G "/tmp/wine-*/$name/socket" >/dev/null || [ -S "/tmp/.wine-$(id -u)/$name/socket" ]; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Starts the wineserver of prefix $2 inside namespace $1, before any wine program could start
# one in the root namespace, and proves where it runs.
start_wineserver() {
  local ns=$1 prefix=$2
  ip netns exec "$ns" env WINEPREFIX="$prefix" wineserver -p </dev/null >/dev/null 2>&1
  wait_wineserver "$prefix" || die "the wineserver of $prefix did not come up"
  "$guard" "$ns" "$prefix" >&2 || die "netns-guard refused: not running anything"
}

# The base prefix is booted once (about 10 s) and copied for each run (about 1 s).
boot_base_prefix() {
  local want ns
  want="$(wine --version) decorated=N managed=N fonts=wine crashdialog=0"
  mkdir -p "$repo/build"
  exec 9>"$repo/build/wine-base.lock"
  flock 9
  if [ "$(cat "$base/.sandbox-ready" 2>/dev/null)" = "$want" ]; then
    flock -s 9
    return 0
  fi
  say "booting the base Wine prefix in $base"
  rm -rf "$base"
  ns=dudozuv-boot-$id
  ip netns add "$ns"
  ip -n "$ns" link set lo up
  reg_add() {
    ip netns exec "$ns" env WINEPREFIX="$base" DISPLAY= wine reg add "$@" /f </dev/null >/dev/null 2>&1
  }
  (
    trap 'rc=$?; stop_wineserver "$ns" "$base"; remove_ns "$ns"
          [ $rc = 0 ] || say "booting the base Wine prefix failed"' EXIT
    mkdir -p "$base"
    start_wineserver "$ns" "$base"
    ip netns exec "$ns" env WINEPREFIX="$base" DISPLAY= wineboot -i </dev/null >/dev/null 2>&1
    # Without it Wine hands the frame of every window to a window manager, and a window that
    # paints its own frame is never seen as such.
    reg_add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N
    # With no window manager to confirm it, hiding a managed window waits two seconds for an
    # answer that never comes.
    reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N
    # A program that crashes ends at once, its backtrace on its standard error, instead of
    # waiting behind Wine's crash dialog.
    reg_add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
    # Windows keeps Marlett and Tahoma in its Fonts folder, and so must this prefix: Debian's
    # Wine does not read its own font folder, and frame buttons, check marks and arrows, all
    # drawn with Marlett, would come out as letters.
    cp /usr/share/wine/fonts/*.ttf "$base/drive_c/windows/Fonts/"
    stop_wineserver "$ns" "$base"
    server_name=$(wine_server_dir "$base")
    remove_server_dir "$server_name"
  )
  grep -q '"ShowCrashDialog"=dword:00000000' "$base/user.reg" || die "booting the base prefix failed"
  echo "$want" > "$base/.sandbox-ready"
  flock -s 9
}

start_xvfb() {
  local n
  for n in $(seq 90 189); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    echo "$xvfb_pid" > "$tmp/xvfb.pid"
    for _ in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    # Another server took this display first: try the next one.
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  die "no display for Xvfb"
}

clear_stale_runs

ip netns add "$teacher_ns"
ip netns add "$classroom_ns"
ip -n "$teacher_ns" link set lo up
ip -n "$classroom_ns" link set lo up
ip -n "$teacher_ns" link add eth0 type veth peer name eth0 netns "$classroom_ns"
ip -n "$teacher_ns" addr add "$teacher_ip/24" dev eth0
for addr in $student_ips; do
  ip -n "$classroom_ns" addr add "$addr/24" dev eth0
done
ip -n "$teacher_ns" link set eth0 up
ip -n "$classroom_ns" link set eth0 up
# 255.255.255.255 is sent by the route to it: without a default route the send fails.
ip -n "$teacher_ns" route add default dev eth0
ip -n "$classroom_ns" route add default dev eth0

tmp=$(mktemp -d "/tmp/dudozuv-sandbox-$id.XXXXXX")
boot_base_prefix
cp -a "$base" "$tmp/prefix"
exec 9>&-
export WINEPREFIX=$tmp/prefix
server_dir=$(wine_server_dir "$WINEPREFIX")

export SANDBOX_XVFB=1
if [ "${SANDBOX_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  if [ -z "${XAUTHORITY:-}" ] && [ -n "${SUDO_USER:-}" ]; then
    home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
    [ -f "$home/.Xauthority" ] && export XAUTHORITY=$home/.Xauthority
  fi
  # Inside a namespace only a display's socket file reaches its X server (not TCP, not the
  # abstract socket).
  if ip netns exec "$teacher_ns" xdpyinfo >/dev/null 2>&1; then
    SANDBOX_XVFB=0
  else
    say "display $DISPLAY cannot be reached from inside the network namespace: using Xvfb"
  fi
fi
[ "$SANDBOX_XVFB" = 0 ] || start_xvfb

start_wineserver "$teacher_ns" "$WINEPREFIX"
# The first wine program starts the prefix's background programs (services, the desktop
# process), and they keep its standard streams open until the end: give them /dev/null, or
# whoever reads a later program's output to its end waits for ever. Any program that opens a
# window starts all of them; rundll32 opens one and returns.
ip netns exec "$teacher_ns" wine rundll32 user32.dll,NoSuchEntry </dev/null >/dev/null 2>&1 || true

export SANDBOX_TEACHER_NS=$teacher_ns SANDBOX_CLASSROOM_NS=$classroom_ns
export SANDBOX_TEACHER_IP=$teacher_ip SANDBOX_STUDENT_IPS=$student_ips SANDBOX_REPO=$repo
say "teacher ns $teacher_ns ($teacher_ip), classroom ns $classroom_ns, display $DISPLAY, prefix $WINEPREFIX"

# In the background so that a signal to this script is handled at once; the command keeps
# this script's standard input.
ip netns exec "$teacher_ns" "$@" <&0 &
cmd_pid=$!
set +e
wait "$cmd_pid"
rc=$?
cmd_pid=
exit $rc
