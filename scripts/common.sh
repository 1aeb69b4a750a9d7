# Shared by scripts/run and scripts/test: installs what is missing, then configures and builds.
# Sourced, not run.

DROPVANE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
DROPVANE_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libsodium-dev googletest libgtest-dev
libgmock-dev python3-pyftpdlib vsftpd passwd fonts-liberation xvfb xauth x11-utils openbox desktop-file-utils
hicolor-icon-theme libglib2.0-bin clang libclang-rt-14-dev dbus-daemon dbus-bin python3-dbus python3-gi qtkeychain-qt6-dev gnome-keyring"

install_missing_packages() {
    missing=""
    for package in $DROPVANE_PACKAGES; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Dropvane needs Debian packages that are not installed. Run this as root, then try again:" >&2
        echo "  apt-get update && apt-get install -y$missing" >&2
        exit 1
    fi
    echo "Installing:$missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
    build_dir=$1
    shift
    cmake -S "$DROPVANE_ROOT" -B "$build_dir" -G Ninja "$@" >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)"
}
