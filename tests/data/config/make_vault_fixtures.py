#!/usr/bin/env python3
"""Writes the vault fixtures of the config tests with nothing but Python's standard library,
straight from the vault's file description, so the tests read files the C++ code did not make.

  independent.qvz  a vault file (zlib over the enciphered plain format), every kind once
  plain.zlib       the same entries, zlib over the plain format without cipher
"""
import struct
import zlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from tagged_values import integer, string  # noqa: E402

PASSPHRASE = "%vo2048bbbnip_!~&zurmfo{d3715hgyrtu}mm07quiz"


def stream(data):
    return bytes([1]) + struct.pack("<q", len(data)) + data + bytes([0])


# (key, kind number, encoded value); the values the tests expect are noted beside them.
ENTRIES = [
    ("None", 0, b""),
    ("Bool", 1, bytes([9])),                                  # true
    ("Int8", 2, integer(-128)),
    ("UInt8", 3, integer(255)),
    ("Int16", 4, integer(-32768)),
    ("UInt16", 5, integer(65535)),
    ("Int32", 6, integer(-2147483648)),
    ("UInt32", 7, integer(4294967295)),                       # 2^32 - 1, tag 19
    ("Int64", 8, integer(-9223372036854775808)),
    ("UInt64", 9, integer(-1)),                               # 2^64 - 1
    ("Single", 10, bytes([15]) + struct.pack("<f", 1.5)),
    ("Double", 11, bytes([21]) + struct.pack("<d", -2.25)),
    ("DateTime", 12, bytes([17]) + struct.pack("<d", 45292.5)),  # 2024-01-01 12:00
    ("Char", 13, string("Ж")),
    ("String", 14, string("")),
    ("Text", 14, string("Şəbəkə — Сеть")),
    ("Ftp_Path", 14, string("/exams/")),
    ("Stream", 15, stream(b"")),
    ("Blob", 15, stream(bytes(range(256)))),
    ("Unknown", 200, b""),
]


def plain():
    out = integer(len(ENTRIES))
    for key, kind, value in ENTRIES:
        out += string(key) + bytes([kind]) + value
    return out


def encipher(data, key):
    return bytes((b + key[i % len(key)]) % 256 for i, b in enumerate(data))


here = Path(__file__).resolve().parent
(here / "independent.qvz").write_bytes(
    zlib.compress(encipher(plain(), PASSPHRASE.encode("utf-8")), 1))
(here / "plain.zlib").write_bytes(zlib.compress(plain(), 1))
