#!/usr/bin/env bash
# Builds pollaris-admin and shows it at work on a sample exam it makes itself: the exam as JSON,
# the packed project built from it and dumped back, an examinee's answer record (some answers
# right, some wrong) and its score.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/deps.sh"
build=${POLLARIS_DEMO_BUILD_DIR:-$top/build-demo}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLLARIS_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target pollaris-admin
admin="$build/admin/pollaris-admin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; else bold='' plain=''; fi
step() { printf '\n%s$ %s%s\n' "$bold" "$*" "$plain"; }

step pollaris-admin project sample sample.json
"$admin" project sample "$work/sample.json"
echo "sample.json: $(wc -c <"$work/sample.json") bytes of JSON"

step pollaris-admin project build sample.json sample.qz
"$admin" project build "$work/sample.json" "$work/sample.qz"
echo "sample.qz: $(wc -c <"$work/sample.qz") bytes, packed"

step "pollaris-admin project dump sample.qz > dumped.json   # summarised below"
"$admin" project dump "$work/sample.qz" >"$work/dumped.json"
python3 - "$work/dumped.json" <<'PY'
import json, sys
exam = json.load(open(sys.argv[1], encoding="utf-8"))
print("Name:", exam["Name"])
print("ExamProperties:", json.dumps(exam["ExamProperties"], ensure_ascii=False))
for subject in exam["Nodes"]:
    print("Subject", subject["GUID"], subject["Name"])
    for q in subject["Nodes"]:
        texts = [i["Text"] for p in q["Body"]["Pages"] for i in p["Items"] if "Text" in i]
        media = [i["ItemType"] for p in q["Body"]["Pages"] for i in p["Items"] if "Content" in i]
        print("  Question", q["GUID"], q["QuestionType"], repr(q["TrueAnswer"]), texts[0], media or "")
PY

step "pollaris-admin project build dumped.json again.qz   # the same bytes again"
"$admin" project build "$work/dumped.json" "$work/again.qz"
python3 -c 'import sys, zlib; a, b = (zlib.decompress(open(f, "rb").read()) for f in sys.argv[1:]); print("same uncompressed bytes:", a == b)' \
    "$work/sample.qz" "$work/again.qz"

# The examinee's record: the exam-parameters entry (Group A, language Azərbaycanca) first, then
# one positional answer per question: three right, two wrong, one left blank.
cat >"$work/answers.json" <<'JSON'
{
    "Answers": [
        { "GUID": "6d1f3a01-7a0e-4c2b-9f10-3c5e2b7d9a41", "Answer": "0,1" },
        { "GUID": "5a3b0011-c0de-4e11-9a5e-000000000011", "Answer": " B   " },
        { "GUID": "5a3b0012-c0de-4e11-9a5e-000000000012", "Answer": "   D " },
        { "GUID": "5a3b0013-c0de-4e11-9a5e-000000000013", "Answer": "AB A  " },
        { "GUID": "5a3b0021-c0de-4e11-9a5e-000000000021", "Answer": "  C  " },
        { "GUID": "5a3b0022-c0de-4e11-9a5e-000000000022", "Answer": "   3 " },
        { "GUID": "5a3b0023-c0de-4e11-9a5e-000000000023", "Answer": "    " }
    ]
}
JSON
step pollaris-admin answers build answers.json answers.qz
"$admin" answers build "$work/answers.json" "$work/answers.qz"
echo "answers.qz: $(wc -c <"$work/answers.qz") bytes, packed"

step pollaris-admin answers dump answers.qz
"$admin" answers dump "$work/answers.qz"

step pollaris-admin score sample.qz answers.qz
"$admin" score "$work/sample.qz" "$work/answers.qz"

step "pollaris-admin project dump damaged.qz   # bad input: status 1 and one line"
head -c 200 "$work/sample.qz" >"$work/damaged.qz"
status=0
"$admin" project dump "$work/damaged.qz" || status=$?
echo "exit status $status"
