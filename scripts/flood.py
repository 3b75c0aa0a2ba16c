"""A flood from one client address, for the flood test (scripts/flood.sh): holds as many
connections as the servers let it open, to the database's front (raw TCP and logged in as the
stations' account over TLS) and to the FTP server (raw TCP), and opens new ones as the servers
end them, until it is sent SIGTERM. Prints what it holds every round.

    /usr/bin/python3 scripts/flood.py SOURCE SQL_PORT FTP_PORT CA_FILE SQL_USER COUNT

The stations' password comes from POLLARIS_FLOOD_PASSWORD. COUNT connections of each kind are
tried: logged-in SQL, raw SQL, raw FTP.
"""
import hashlib
import os
import signal
import socket
import ssl
import struct
import sys
import threading

CLIENT_LONG_PASSWORD = 0x1
CLIENT_PROTOCOL_41 = 0x200
CLIENT_SSL = 0x800
CLIENT_TRANSACTIONS = 0x2000
CLIENT_SECURE_CONNECTION = 0x8000
CLIENT_PLUGIN_AUTH = 0x80000
CAPABILITIES = (CLIENT_LONG_PASSWORD | CLIENT_PROTOCOL_41 | CLIENT_SSL | CLIENT_TRANSACTIONS
                | CLIENT_SECURE_CONNECTION | CLIENT_PLUGIN_AUTH)


def read_packet(sock):
    header = b""
    while len(header) < 4:
        chunk = sock.recv(4 - len(header))
        if not chunk:
            raise ConnectionError("closed")
        header += chunk
    length = header[0] | header[1] << 8 | header[2] << 16
    payload = b""
    while len(payload) < length:
        chunk = sock.recv(length - len(payload))
        if not chunk:
            raise ConnectionError("closed")
        payload += chunk
    return header[3], payload


def write_packet(sock, sequence, payload):
    sock.sendall(struct.pack("<I", len(payload))[:3] + bytes([sequence]) + payload)


def scramble(password, seed):
    stage1 = hashlib.sha1(password).digest()
    stage2 = hashlib.sha1(stage1).digest()
    mix = hashlib.sha1(seed + stage2).digest()
    return bytes(a ^ b for a, b in zip(stage1, mix))


def sql_login(source, port, context, user, password):
    """A logged-in session of the stations' account over TLS (mysql_native_password)."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=5, source_address=(source, 0))
    try:
        _, greeting = read_packet(sock)
        if greeting[:1] != b"\x0a":
            raise ConnectionError("refused: " + greeting[3:].decode(errors="replace"))
        at = greeting.index(b"\0", 1) + 1 + 4
        seed = greeting[at:at + 8]
        at += 8 + 1 + 2 + 1 + 2 + 2 + 1 + 10
        seed += greeting[at:at + 12]
        head = struct.pack("<IIB", CAPABILITIES, 1 << 24, 45) + b"\0" * 23
        write_packet(sock, 1, head)
        tls = context.wrap_socket(sock, server_hostname="127.0.0.1")
        answer = scramble(password.encode(), seed)
        write_packet(tls, 2, head + user.encode() + b"\0" + bytes([len(answer)]) + answer
                     + b"mysql_native_password\0")
        _, reply = read_packet(tls)
        if reply[:1] != b"\0":
            raise ConnectionError("login refused: " + reply[3:].decode(errors="replace"))
        return tls
    except BaseException:
        sock.close()
        raise


def raw(source, port):
    return socket.create_connection(("127.0.0.1", port), timeout=5, source_address=(source, 0))


class Held:
    """The connections of one kind that the servers have not ended yet."""

    def __init__(self, name, count, opener):
        self.name, self.count, self.opener = name, count, opener
        self.sockets, self.refused, self.lock = [], 0, threading.Lock()

    def fill(self):
        with self.lock:
            self.sockets = [s for s in self.sockets if alive(s)]
            missing = self.count - len(self.sockets)
        for _ in range(missing):
            try:
                s = self.opener()
                with self.lock:
                    self.sockets.append(s)
            except (OSError, ConnectionError, ssl.SSLError):
                self.refused += 1

    def held(self):
        with self.lock:
            return sum(1 for s in self.sockets if alive(s))


def alive(sock):
    """False once the server closed the connection: what it sent before is read and dropped
    (a refusal such as FTP's "530 Too many connections" comes before the close)."""
    try:
        sock.setblocking(False)
        try:
            while True:
                if sock.recv(4096) == b"":
                    return False
        except (BlockingIOError, ssl.SSLWantReadError):
            return True
        finally:
            sock.setblocking(True)
    except OSError:
        return False


def main():
    source, sql_port, ftp_port, ca_file, user, count = sys.argv[1:7]
    sql_port, ftp_port, count = int(sql_port), int(ftp_port), int(count)
    password = os.environ["POLLARIS_FLOOD_PASSWORD"]
    context = ssl.create_default_context(cafile=ca_file)
    kinds = [
        Held("sql-login", count, lambda: sql_login(source, sql_port, context, user, password)),
        Held("sql-raw", count, lambda: raw(source, sql_port)),
        Held("ftp-raw", count, lambda: raw(source, ftp_port)),
    ]
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    rounds = 0
    while not stop.is_set():
        fillers = [threading.Thread(target=kind.fill) for kind in kinds]
        for filler in fillers:
            filler.start()
        for filler in fillers:
            filler.join()
        rounds += 1
        print("round %d: %s" % (rounds, ", ".join(
            "%s held %d (refused so far %d)" % (k.name, k.held(), k.refused) for k in kinds)),
              flush=True)
        stop.wait(2)


if __name__ == "__main__":
    main()
