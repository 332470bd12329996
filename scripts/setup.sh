# Sourced by run.sh and test.sh: installs the Debian packages kadrix needs, only those missing.
# kadrix_configure and kadrix_build then configure (and build) into the folder given as $1 with
# any further CMake options.

# What building and running kadrix takes.
packages=(
  g++ make cmake
  qt6-base-dev libgl-dev libfontconfig-dev libx11-dev libxcb1-dev fonts-liberation
  mplayer xdg-utils
)
# What the tests, the package and the tools take besides: every script but run.sh sets
# kadrix_tests=1 before it sources this file.
if [ "${kadrix_tests:-0}" = 1 ]; then
  packages+=(
    build-essential libgtest-dev
    acl attr
    clang libclang-rt-14-dev
    xvfb xauth
    weston qt6-wayland qt6-translations-l10n
    dbus-daemon at-spi2-core python3-pyatspi
    desktop-file-utils appstream shared-mime-info librsvg2-bin
    debhelper dpkg-dev fakeroot lintian git
    mount util-linux perl
    mpv ffmpeg
  )
fi
# A script that needs more sets kadrix_extra_packages before it sources this file.
packages+=(${kadrix_extra_packages[@]+"${kadrix_extra_packages[@]}"})

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}; as root, run: apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Release, as a packager builds it, so that is the build the tests run; the tests only where their
# packages are there; later options win.
kadrix_configure() {
  local dir=$1
  shift
  local testing=OFF
  [ "${kadrix_tests:-0}" = 1 ] && testing=ON
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$testing "$@" >/dev/null
}

kadrix_build() {
  kadrix_configure "$@"
  cmake --build "$1" -j"$(nproc)"
}
# The Windows build, in build-win64/, with the same options from every script so that none makes
# another rebuild everything. The toolchain is chosen once, when the folder is new; CMake keeps it
# from then on.
kadrix_windows_build=build-win64
kadrix_configure_windows() {
  local toolchain=()
  [ -f "$kadrix_windows_build/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
  kadrix_configure "$kadrix_windows_build" "${toolchain[@]}" -DKADRIX_WERROR=ON
}
