# Shared by run.sh and test.sh: Debian packages, configure, build.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Compiler cache keyed on paths relative to the checkout, so a fresh clone
# in another folder reuses what an earlier build compiled.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

# Everything the build, the programs and the tests need on Debian 12.
PACKAGES=(
  g++ cmake ninja-build ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libcrypto++-dev libssl-dev
  libpam0g-dev libldap2-dev slapd ldap-utils libsystemd-dev
  # The account database library and its tests: unixODBC, SQLite's and
  # PostgreSQL's ODBC drivers, and a PostgreSQL server the tests start.
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql postgresql
  # The anti-virus engine (loaded at run time) and the SMTP server the
  # test-message tests start.
  libclamav-dev python3-aiosmtpd
  qt6-base-dev qt6-qpa-plugins
  # The monitor's traffic and volume charts.
  qt6-charts-dev libqt6opengl6-dev
  # The Debian package and its checks (scripts/package.sh).
  dpkg-dev file lintian desktop-file-utils librsvg2-bin bash-completion systemd man-db
  # The system users import's tests read a fixture user database through it.
  libnss-wrapper
)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing Debian packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing. Install them as root, then run this again:"
    echo "  apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# configure_and_build PRESET [TARGET...]: configures once, then builds
# incrementally: the given targets, or everything.
configure_and_build() {
  local preset="$1"
  shift
  cd "$ROOT"
  if [ ! -f "build/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset"
  fi
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}
