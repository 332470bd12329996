# Sourced by run.sh and test.sh: installs the Debian packages kadrix needs, only those missing,
# then configures and builds into the folder given as $1 with any further CMake options.

packages=(
  g++ cmake make
  qt6-base-dev libgl-dev libfontconfig-dev fonts-liberation
  libgtest-dev
  clang libclang-rt-14-dev
  mplayer xdg-utils
  xvfb xauth libx11-dev
  desktop-file-utils appstream shared-mime-info librsvg2-bin
)
# A script that needs more sets kadrix_extra_packages before it sources this file.
packages+=(${kadrix_extra_packages[@]+"${kadrix_extra_packages[@]}"})

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

kadrix_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
