# A local vsftpd for the upload benchmarks, in active and passive mode. Sourced by bench/run, not run.
#   start_bench_vsftpd DIR   starts it on 127.0.0.1 at a free port, serving DIR/root as the home of a
#                            throw-away local user made for this run; exports DROPVANE_BENCH_FTP_PORT,
#                            _USER, _PASSWORD and _ROOT
#   start_bench_vsftpd DIR tls
#                            the same with explicit TLS required for logins and data (a self-signed
#                            certificate made in DIR, exported as DROPVANE_BENCH_FTP_TLS_CERT) and
#                            passive mode allowed too, for curl, whose active mode fails with TLS here
#   stop_bench_vsftpd        stops it and removes the user
# DROPVANE_BENCH_FTP_HOST gives another address than 127.0.0.1 to listen on (and to name in passive
# replies), DROPVANE_BENCH_FTP_NETNS a network namespace to run the server in (bench/delayed_tree).
# Needs root: it adds a system user and vsftpd checks passwords through PAM.

bench_vsftpd_pid=""
bench_vsftpd_user=""

start_bench_vsftpd() {
    dir=$1
    mkdir -p "$dir/root" /var/run/vsftpd/empty
    bench_vsftpd_user="dvbench$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')"
    password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
    useradd --system --no-create-home --home-dir "$dir/root" --shell /bin/sh "$bench_vsftpd_user"
    echo "$bench_vsftpd_user:$password" | chpasswd
    chown "$bench_vsftpd_user" "$dir/root"
    host=${DROPVANE_BENCH_FTP_HOST:-127.0.0.1}
    in_netns=""
    [ -n "${DROPVANE_BENCH_FTP_NETNS:-}" ] && in_netns="ip netns exec $DROPVANE_BENCH_FTP_NETNS"
    # shellcheck disable=SC2086 # $in_netns is a command prefix or nothing
    port=$($in_netns /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # Active and passive transfers (passive ports from a range of their own; the replies name the
    # control connection's address); no logging, rate limits or sandboxing on the measured path. In
    # active mode the server connects from a port of the system's choosing. The user is shut in its home: the program
    # mirrors local paths (/dev/shm/...) below its start directory, which must never reach the real ones.
    cat >"$dir/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=$host
listen_port=$port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
chroot_local_user=YES
allow_writeable_chroot=YES
pasv_enable=YES
pasv_min_port=46000
pasv_max_port=46999
port_enable=YES
connect_from_port_20=NO
xferlog_enable=NO
dirmessage_enable=NO
use_localtime=NO
seccomp_sandbox=NO
max_clients=0
max_per_ip=0
secure_chroot_dir=/var/run/vsftpd/empty
pam_service_name=vsftpd
EOF
    if [ "${2:-}" = tls ]; then
        openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
            -addext subjectAltName=IP:127.0.0.1 -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null
        sed -i 's/^pasv_enable=NO$/pasv_enable=YES/' "$dir/vsftpd.conf"
        cat >>"$dir/vsftpd.conf" <<EOF
pasv_address=$host
ssl_enable=YES
force_local_data_ssl=YES
force_local_logins_ssl=YES
require_ssl_reuse=YES
rsa_cert_file=$dir/cert.pem
rsa_private_key_file=$dir/key.pem
EOF
        export DROPVANE_BENCH_FTP_TLS_CERT="$dir/cert.pem"
    else
        unset DROPVANE_BENCH_FTP_TLS_CERT
    fi
    # shellcheck disable=SC2086
    $in_netns vsftpd "$dir/vsftpd.conf" >"$dir/vsftpd.log" 2>&1 &
    bench_vsftpd_pid=$!
    tries=0
    # shellcheck disable=SC2086
    until printf 'QUIT\r\n' | timeout 2 $in_netns /usr/bin/python3 -c "
import socket, sys
s = socket.create_connection(('$host', $port), timeout=2)
sys.exit(0 if s.recv(100).startswith(b'220') else 1)" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -ge 50 ] || ! kill -0 "$bench_vsftpd_pid" 2>/dev/null; then
            echo "vsftpd did not start:" >&2
            cat "$dir/vsftpd.log" >&2
            return 1
        fi
        sleep 0.1
    done
    export DROPVANE_BENCH_FTP_HOST="$host" DROPVANE_BENCH_FTP_PORT="$port" DROPVANE_BENCH_FTP_USER="$bench_vsftpd_user"
    export DROPVANE_BENCH_FTP_PASSWORD=$password DROPVANE_BENCH_FTP_ROOT=$dir/root
}

stop_bench_vsftpd() {
    if [ -n "$bench_vsftpd_pid" ]; then
        kill "$bench_vsftpd_pid" 2>/dev/null || true
        wait "$bench_vsftpd_pid" 2>/dev/null || true
        bench_vsftpd_pid=""
    fi
    if [ -n "$bench_vsftpd_user" ]; then
        userdel "$bench_vsftpd_user" 2>/dev/null || true
        bench_vsftpd_user=""
    fi
}
