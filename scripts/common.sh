# Shared by scripts/run and scripts/test: installs what is missing, then configures and builds.
# Sourced, not run.

DROPVANE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
DROPVANE_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libsodium-dev googletest libgtest-dev
libgmock-dev python3-pyftpdlib vsftpd passwd fonts-liberation xvfb xauth x11-utils openbox desktop-file-utils
hicolor-icon-theme libglib2.0-bin clang libclang-rt-14-dev dbus-daemon dbus-bin python3-dbus python3-gi qtkeychain-qt6-dev gnome-keyring libcap2 libpam0g
libssh2-1-dev openssh-server openssh-client"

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
    case "$missing" in *openssh-server*) keep_system_sshd_stopped ;; esac
}

# The SFTP tests start an sshd of their own; the system's, which the package enables and starts, is
# neither used nor wanted.
keep_system_sshd_stopped() {
    if command -v systemctl >/dev/null 2>&1; then
        systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
    fi
    if [ -x /etc/init.d/ssh ]; then
        /etc/init.d/ssh stop >/dev/null 2>&1 || true
        update-rc.d ssh disable >/dev/null 2>&1 || true
    fi
    touch /etc/ssh/sshd_not_to_be_run 2>/dev/null || true
}

# pure-ftpd, the third server of the interoperability tests, cannot be installed beside vsftpd (both
# are Debian's "ftp-server" and conflict), so its package is fetched with apt-get download and unpacked
# into the build folder, where the tests look for it. Without it those tests skip.
unpack_pure_ftpd() {
    target="$1/pure-ftpd"
    [ -x /usr/sbin/pure-ftpd ] || [ -x "$target/usr/sbin/pure-ftpd" ] && return 0
    download=$(mktemp -d)
    # A machine whose package lists are missing or old cannot name the package: as root, read them anew.
    if ! (cd "$download" && apt-get download -qq pure-ftpd >/dev/null 2>&1) && [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq >/dev/null 2>&1 || true
    fi
    if [ -n "$(ls "$download")" ] || (cd "$download" && apt-get download -qq pure-ftpd >/dev/null 2>&1); then
        dpkg-deb -x "$download"/pure-ftpd_*.deb "$target"
    else
        echo "pure-ftpd could not be fetched; its tests will skip." >&2
    fi
    rm -rf "$download"
}

# configure BUILD_DIR [cmake options...]
configure() {
    build_dir=$1
    shift
    case "$*" in *DROPVANE_TESTS=ON*) mkdir -p "$build_dir" && unpack_pure_ftpd "$build_dir" ;; esac
    cmake -S "$DROPVANE_ROOT" -B "$build_dir" -G Ninja "$@" >/dev/null
}

# configure_and_build BUILD_DIR [cmake options...]: configures and builds everything.
configure_and_build() {
    configure "$@"
    cmake --build "$1" --parallel "$(nproc)"
}
