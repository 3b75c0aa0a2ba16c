#!/usr/bin/env bash
# The file store of the tests and the demo: ProFTPD serving DIR/ftp to two accounts of its own
# (not the system's), both locked into that folder. The organizer's account may read, write,
# rename and delete; the station's account may only list and download, because its password
# ships with every station. Logins and transfers need explicit FTPS (AUTH TLS, PROT P).
#
#   scripts/ftp-server.sh DIR PORT ORGANIZER_USER STATION_USER CERT KEY
#
# Runs in the foreground as its own process group (ProFTPD forks one process per connection;
# signal the group to reach them all). The passwords come from the environment
# (POLLARIS_FTP_ORGANIZER_SECRET, POLLARIS_FTP_STATION_SECRET), so they never show in a process
# list; DIR/ftpd.passwd keeps only their SHA-512 crypt hashes. The server holds at most
# POLLARIS_FTP_MAX_CLIENTS sessions (500 when unset); the cap per client address is the front's
# (scripts/services.sh), since behind it every session comes from the front's address. The
# configuration is DIR/proftpd.conf, the log DIR/ftp.log.
set -euo pipefail

[ $# -eq 6 ] || {
    echo "usage: $0 DIR PORT ORGANIZER_USER STATION_USER CERT KEY" >&2
    exit 2
}
dir=$1 port=$2 organizer=$3 station=$4 certificate=$5 key=$6
: "${POLLARIS_FTP_ORGANIZER_SECRET:?}" "${POLLARIS_FTP_STATION_SECRET:?}"
max_clients=${POLLARIS_FTP_MAX_CLIENTS:-500}
for number in "$port" "$max_clients"; do
    [[ $number =~ ^[1-9][0-9]{0,4}$ ]] || {
        echo "ftp-server.sh: '$number' is not a port or a number of connections" >&2
        exit 2
    }
done
mkdir -p "$dir/ftp"

uid=$(id -u) gid=$(id -g) user=$(id -un) group=$(id -gn)
hash() { printf '%s' "$1" | openssl passwd -6 -stdin; }
(
    umask 077
    printf '%s:%s:%s:%s::%s:/bin/false\n' \
        "$organizer" "$(hash "$POLLARIS_FTP_ORGANIZER_SECRET")" "$uid" "$gid" "$dir/ftp" \
        "$station" "$(hash "$POLLARIS_FTP_STATION_SECRET")" "$uid" "$gid" "$dir/ftp" >"$dir/ftpd.passwd"
    printf '%s:x:%s:%s,%s\n' "$group" "$gid" "$organizer" "$station" >"$dir/ftpd.group"
)

cat >"$dir/proftpd.conf" <<EOF
ServerName "Pollaris file store"
ServerType standalone
DefaultAddress 127.0.0.1
SocketBindTight on
Port $port
UseIPv6 off
User $user
Group $group
PidFile $dir/proftpd.pid
ScoreboardFile $dir/proftpd.scoreboard
DelayTable none
WtmpLog off
UseReverseDNS off
TransferLog none
SystemLog $dir/ftp.log
Umask 022
AllowOverwrite on
TimesGMT on

# Accounts of their own, not the system's; both see DIR/ftp as "/". (RootLogin: under root the
# accounts carry uid 0, and the server's files belong to root as the tests expect.)
AuthOrder mod_auth_file.c
AuthUserFile $dir/ftpd.passwd
AuthGroupFile $dir/ftpd.group
RequireValidShell off
RootLogin on
DefaultRoot ~

# Limits: silent connections end; a long queue of connections not yet taken up.
TCPBackLog 255
MaxInstances $((max_clients + 50))
MaxClients $max_clients
# A station's data connection comes from its own address, its control connection through the
# front: the data connection is bound to its session by TLS instead (mod_tls requires the data
# connection to resume the control connection's TLS session).
AllowForeignAddress on
MaxLoginAttempts 3
TimeoutLogin 20
TimeoutIdle 60
TimeoutNoTransfer 120
TimeoutStalled 60

# Explicit FTPS only: AUTH TLS before the login, protected data connections.
ModulePath /usr/lib/proftpd
LoadModule mod_tls.c
TLSEngine on
TLSRequired on
# TLS 1.2: a TLS 1.3 client resumes a data connection with a ticket of an earlier data
# connection, which mod_tls does not take for the control connection's session.
TLSProtocol TLSv1.2
TLSRSACertificateFile $certificate
TLSRSACertificateKeyFile $key
TLSVerifyClient off
TLSLog $dir/ftp-tls.log

# The stations' password ships with every station: it lists and downloads, nothing else.
<Directory />
  <Limit WRITE SITE_CHMOD>
    DenyUser $station
  </Limit>
</Directory>
EOF
exec setsid proftpd --nodaemon --config "$dir/proftpd.conf"
