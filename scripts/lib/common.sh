# Sourced by the scripts in scripts/: the processor count they build and
# test with, and the Debian packages they need.

# qarn_parse_jobs ARGS... -- takes "-j N" / "-jN" out of ARGS. Sets `jobs`
# (the -j option, else CMAKE_BUILD_PARALLEL_LEVEL, else the processors this
# process may run on: nproc honours taskset and cgroup limits) and `rest`
# (the other arguments, in order).
qarn_parse_jobs() {
  jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
  rest=()
  while [ $# -gt 0 ]; do
    case $1 in
      -j) jobs=${2:-}; shift 2 || shift ;;
      -j*) jobs=${1#-j}; shift ;;
      *) rest+=("$1"); shift ;;
    esac
  done
  case $jobs in
    '' | *[!0-9]* | 0) echo "$(basename "$0"): -j takes a number of processors, not '$jobs'" >&2; exit 2 ;;
  esac
  # Builds started by cmake/ctest below this script use the same count.
  export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
}

# What each route needs beyond a fresh Debian machine.
QARN_PACKAGES_BUILD=(cmake ninja-build g++ gcc)
QARN_PACKAGES_TEST=("${QARN_PACKAGES_BUILD[@]}" libgtest-dev libgmock-dev libbenchmark-dev pkg-config python3 libxml2-utils)
QARN_PACKAGES_CI=("${QARN_PACKAGES_TEST[@]}" clang clang-format libclang-rt-14-dev)

# qarn_need_packages PACKAGE... -- installs with apt-get whatever of the
# packages is missing; stops with a message naming them when it cannot.
qarn_need_packages() {
  if ! command -v dpkg >/dev/null 2>&1; then
    echo "note: no dpkg here, so the packages are not checked; this needs: $*" >&2
    return 0
  fi
  local missing=() pkg
  for pkg in "$@"; do
    dpkg -s "$pkg" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -gt 0 ] || return 0

  # Root installs directly, anyone else only through sudo without a password
  # prompt; "installing" is said only when one of the two can run apt-get.
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo -n)
  if command -v apt-get >/dev/null 2>&1 &&
    { [ ${#sudo[@]} -eq 0 ] || sudo -n apt-get --version >/dev/null 2>&1; }; then
    echo "installing: ${missing[*]}"
    if "${sudo[@]}" apt-get update -q &&
      DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
      return 0
    fi
  fi
  echo "$(basename "$0"): could not install ${missing[*]}; install them with the system's package manager (as root: apt-get install ${missing[*]}) and run again" >&2
  exit 1
}
