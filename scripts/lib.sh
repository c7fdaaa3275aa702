# Shared steps of scripts/run and scripts/test (sourced, not run).

FW_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the build, the program and the tests need.
FW_PACKAGES=(
  cmake ninja-build g++ ccache mold pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  libsqlite3-dev libpq-dev libssl-dev libgtest-dev libgmock-dev libxlsxwriter-dev libbenchmark-dev
  fonts-liberation unrtf
  postgresql-15
  poppler-utils qpdf locales
  libdmtx-dev libqrencode-dev zbar-tools dmtx-utils
  libcups2-dev fonts-liberation
  qt6-multimedia-dev
  libxml2-dev libxslt1-dev libxmlsec1-dev libxmlsec1-openssl zlib1g-dev libqpdf-dev libcurl4-openssl-dev
  xmlsec1 libreoffice-writer-nogui zip unzip openssl libzip-dev
  libxml2-utils
  qt6-webengine-dev
  qt6-charts-dev
  qt6-pdf-dev
  qt6-serialport-dev
  libcmark-dev
  qt6-translations-l10n
  xdg-utils python3
  python3-pyftpdlib
)

fw_as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    echo "FORNWIX: run as root (or with sudo) to install: ${FW_PACKAGES[*]}" >&2; return 1; fi
}

# Installs with apt-get what is missing, and nothing else.
fw_install_packages() {
  local missing=()
  for p in "${FW_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "FORNWIX: installing ${missing[*]}"
  fw_as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive fw_as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# fw_build <kind> [<folder> [<cmake option>...]]: configures and builds
# (Debug or Release) into build/<folder>, build/<kind> in lower case when no
# folder is named, with the given configure options. An option written
# --target=<name> builds that target (and what it needs) in place of every
# target: the program alone is --target=fornwix. Its status is the
# configure's or the build's, the first that failed, so that a caller
# without set -e is told of a broken build too.
fw_build() {
  local type=$1 dir=$FW_ROOT/build/${2:-${1,,}}
  shift $(( $# < 2 ? $# : 2 ))
  local options=() targets=() o
  for o in "$@"; do
    case "$o" in
      --target=*) targets+=(--target "${o#--target=}") ;;
      *) options+=("$o") ;;
    esac
  done
  export CCACHE_BASEDIR=$FW_ROOT
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/fornwix-ccache}
  export CCACHE_NOHASHDIR=1
  FW_BUILD_DIR=$dir
  cmake -S "$FW_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" ${options[@]+"${options[@]}"} >/dev/null \
    || return
  cmake --build "$dir" ${targets[@]+"${targets[@]}"}
}
