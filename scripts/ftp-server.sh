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
# list; DIR/ftpd.passwd keeps only their SHA-512 crypt hashes. One client address holds at most
# POLLARIS_FTP_MAX_PER_ADDRESS connections (120 when unset), the server at most
# POLLARIS_FTP_MAX_CLIENTS (500). The configuration is DIR/proftpd.conf, the log DIR/ftp.log.
set -euo pipefail

[ $# -eq 6 ] || {
    echo "usage: $0 DIR PORT ORGANIZER_USER STATION_USER CERT KEY" >&2
    exit 2
}
dir=$1 port=$2 organizer=$3 station=$4 certificate=$5 key=$6
: "${POLLARIS_FTP_ORGANIZER_SECRET:?}" "${POLLARIS_FTP_STATION_SECRET:?}"
max_clients=${POLLARIS_FTP_MAX_CLIENTS:-500}
per_address=${POLLARIS_FTP_MAX_PER_ADDRESS:-120}
for number in "$port" "$max_clients" "$per_address"; do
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

# Limits: one address cannot take the server; silent connections end. A long queue of
# connections not yet taken up: a flood that fills a short one drops everyone else's.
TCPBackLog 255
MaxInstances $((max_clients + 50))
MaxClients $max_clients
MaxConnectionsPerHost $per_address
MaxClientsPerHost $per_address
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
TLSProtocol TLSv1.2 TLSv1.3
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
