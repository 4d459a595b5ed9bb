# Sourced by the scripts: install_missing [--no-install-recommends] PACKAGE... installs the Debian
# packages that are not installed yet (as root), or prints the apt-get line to run and fails. A
# package of another architecture (qt6-base-dev:arm64) has that architecture added to dpkg's
# first, installed beside the native packages.
install_missing() {
  local options=()
  if [[ ${1:-} == --no-install-recommends ]]; then
    options+=("$1")
    shift
  fi
  local missing=() architectures=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  for p in "${missing[@]}"; do
    [[ $p == *:* ]] || continue
    local architecture=${p##*:}
    [[ $architecture == "$(dpkg --print-architecture)" ]] ||
      dpkg --print-foreign-architectures | grep -qx "$architecture" ||
      [[ " ${architectures[*]} " == *" $architecture "* ]] || architectures+=("$architecture")
  done
  if [[ $(id -u) -eq 0 ]]; then
    for p in "${architectures[@]}"; do
      echo "Adding the architecture $p"
      dpkg --add-architecture "$p"
    done
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${options[@]}" "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    for p in "${architectures[@]}"; do
      echo "  sudo dpkg --add-architecture $p && sudo apt-get update" >&2
    done
    echo "  sudo apt-get install -y ${options[*]}${options[*]:+ }${missing[*]}" >&2
    return 1
  fi
}
