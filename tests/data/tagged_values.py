"""The tagged value encodings, written from the format description with Python's standard
library only; shared by the fixture generators beside this file."""
import struct


def integer(v):
    """An integer value in its shortest form; 64-bit values outside Int32 take tag 19."""
    if -128 <= v <= 127:
        return bytes([2]) + struct.pack("<b", v)
    if -32768 <= v <= 32767:
        return bytes([3]) + struct.pack("<h", v)
    if -2**31 <= v < 2**31:
        return bytes([4]) + struct.pack("<i", v)
    return bytes([19]) + struct.pack("<q", v)


def string(s):
    """Tag 6/12 for ASCII, 20 for UTF-8 shorter than UTF-16, else 18 (UTF-16LE)."""
    units = len(s.encode("utf-16-le")) // 2
    u = s.encode("utf-8")
    if len(u) < 2 * units:
        if any(b >= 0x80 for b in u):
            return bytes([20]) + struct.pack("<i", len(u)) + u
        if len(u) <= 255:
            return bytes([6, len(u)]) + u
        return bytes([12]) + struct.pack("<i", len(u)) + u
    return bytes([18]) + struct.pack("<i", units) + s.encode("utf-16-le")


def boolean(b):
    return bytes([9 if b else 8])


def single(f):
    return bytes([15]) + struct.pack("<f", f)


def double(d):
    return bytes([21]) + struct.pack("<d", d)


def date(days):
    return bytes([17]) + struct.pack("<d", days)
