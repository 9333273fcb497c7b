# Sourced by the scripts that need root (apt, network namespaces). Run as root they go on; from
# another account they start again through sudo, which asks for the right to.
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || { echo "$(basename "$0"): run as root (there is no sudo here)" >&2; exit 1; }
  exec sudo -- bash "$0" "$@"
fi
