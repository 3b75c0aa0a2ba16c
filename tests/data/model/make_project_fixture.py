#!/usr/bin/env python3
"""Writes an exam project and an answer record with nothing but Python's standard library,
straight from the file description, so the tests read files the C++ code did not make.

  independent-project.qz   packed project: two subjects, every page item kind, four languages,
                           exam parameters, an advert page
  independent-project.bin  the same record unpacked
  independent-answers.qz   packed compact answers for it: parameters "1,0", then one answer per
                           question (right, wrong, right, blank)
"""
import struct
import zlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from tagged_values import integer, string, boolean, single, double  # noqa: E402


def guid(text):
    h = bytes.fromhex(text.replace("-", ""))
    d1, d2, d3 = struct.unpack(">IHH", h[:8])
    return struct.pack("<IHH", d1, d2, d3) + h[8:]


IDENTITY = struct.pack("<9f", 1, 0, 0, 0, 1, 0, 0, 0, 1)


def item_head(item_type, bounds=(0, 0, 0, 0), framed=False, mode=0):
    return (bytes([item_type, mode]) + struct.pack("<4f", *bounds) + boolean(framed) + single(1.0)
            + struct.pack("<I", 0xFF000000) + single(1.0) + IDENTITY)


def text_item(text, bounds=(10, 10, 790, 90), size=24.0, family="Segoe UI", weight=4, color=0xFF000000):
    style = bytes([0, 0, 0, 0]) + struct.pack("<iii", weight, 0, 4)
    return (item_head(1, bounds) + single(size) + string(family) + style
            + struct.pack("<ii", 0, 0) + boolean(False) + struct.pack("<I", color)
            + struct.pack("<i", 0) + string(text))


def media_item(item_type, content, file_name=None, view_style=0, scale=1.0):
    record = (item_head(item_type, (0, 100, 800, 500)) + bytes([view_style]) + single(scale)
              + struct.pack("<q", len(content)) + content)
    if item_type == 5:
        record += string(file_name)
    return record


def page(items, page_type=0, back=0xFFFFFFFF):
    return struct.pack("<I", back) + bytes([page_type]) + integer(len(items)) + b"".join(items)


def body(pages):
    return integer(len(pages)) + b"".join(pages)


def colon(colon_type, text):
    return bytes([colon_type]) + text_item(text, size=18.0)


def node_head(node_type, name, node_guid, expanded=False):
    return bytes([node_type]) + string(name) + boolean(expanded) + guid(node_guid)


def document(name, node_guid, pages, qtype, atype, variants, blocks, key, numerator=1.0,
             lead=False, moveable=True, form=1, difficulty=2):
    return (node_head(2, name, node_guid) + colon(0, "Başlıq — Заголовок — Header")
            + body(pages) + colon(1, "Footer · Altbilgi")
            + bytes([qtype, difficulty, atype, form, variants, blocks])
            + string(key) + string(" " * len(key)) + double(numerator) + double(1.0)
            + boolean(lead) + double(4.0) + boolean(moveable) + boolean(False))


def container(name, node_guid, children, do_mix=False):
    return (node_head(1, name, node_guid, expanded=True) + boolean(do_mix)
            + integer(len(children)) + b"".join(children))


PNG = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                    "1f15c4890000000d4944415478da63f8cfc0f01f0005000201a5b2"
                    "a4f10000000049454e44ae426082")

Q = ["5a3b0011-c0de-4e11-9a5e-000000000011", "5a3b0012-c0de-4e11-9a5e-000000000012",
     "5a3b0013-c0de-4e11-9a5e-000000000013", "5a3b0021-c0de-4e11-9a5e-000000000021"]

subject1 = container("Riyaziyyat / Математика", "5a3b0001-c0de-4e11-9a5e-000000000001", [
    document("Sual 1", Q[0], [page([text_item("How much is 7 × 8? — 7 × 8 neçədir?")]),
                              page([media_item(2, PNG, view_style=3)], page_type=1)],
             1, 1, 5, 1, "  C  ", numerator=2.0),
    document("Вопрос 2", Q[1], [page([text_item("Сопоставьте 𝄞"), media_item(3, b"RIFF....WAVE")],
                                     page_type=5)],
             2, 2, 3, 2, "12  3 ", lead=True, moveable=False, form=2),
    document("Soru 3", Q[2], [page([media_item(5, b"%PDF-1.4 fixture", "Təlimat.pdf")], page_type=4),
                              page([media_item(4, bytes(range(256)) * 4)], page_type=3)],
             1, 2, 4, 1, "3   "),
], do_mix=True)
subject2 = container("Türkçe", "5a3b0002-c0de-4e11-9a5e-000000000002", [
    document("Question 4", Q[3], [page([text_item("Which is right? ğüşıöç")])], 1, 1, 5, 1, "A    ",
             lead=True),
])

params = (bytes([1, 2, 1, 1, 5, 1, 0, 0]) + struct.pack("<dd", 1.0, 1.0) + bytes([1]) + bytes(7)
          + struct.pack("<d", 4.0) + bytes([1]) + bytes(7))
assert len(params) == 48
properties = (bytes([1]) + string("Qrup / Группа") + string("A\r\nB\r\n")
              + string("Language") + string("English\r\nAzərbaycanca\r\nРусский\r\nTürkçe\r\n")
              + bytes([0]))
advert = body([page([text_item("Welcome · Xoş gəlmisiniz · Добро пожаловать · Hoş geldiniz")],
                    back=0xFFEEF4FF)])
root = (node_head(1, "Sample exam · Nümunə imtahan", "5a3b0000-c0de-4e11-9a5e-000000000000")
        + boolean(False) + integer(2) + subject1 + subject2
        + boolean(True) + boolean(True) + params + properties + advert)

answers = (bytes([1]) + guid("6d1f3a01-7a0e-4c2b-9f10-3c5e2b7d9a41") + string("1,0")
           + guid(Q[0]) + string("  C  ") + guid(Q[1]) + string("1   3 ")
           + guid(Q[2]) + string("3   ") + guid(Q[3]) + string("     ") + bytes([0]))

here = Path(__file__).resolve().parent
(here / "independent-project.bin").write_bytes(root)
(here / "independent-project.qz").write_bytes(zlib.compress(root, 1))
(here / "independent-answers.qz").write_bytes(zlib.compress(answers, 1))
