#!/usr/bin/env bash
# The organizer's road on the running servers (scripts/services.sh start): a teacher's GIFT bank
# imported and published, sixty examinees' answer records (played by this script, as stations
# would store them), then the results and the item analysis as CSV, JSON and an HTML page.
#
#   eval "$(scripts/services.sh start)"; scripts/demo-organizer.sh [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
admin=${POLLARIS_ADMIN:-$top/build/admin/pollaris-admin}
out=${1:-$(mktemp -d)}
mkdir -p "$out"
: "${POLLARIS_SQL_HOST:?start the servers first: eval \"\$(scripts/services.sh start)\"}"
tag=road$RANDOM
export POLLARIS_STATION_PASSWORD=station-$tag POLLARIS_ORGANIZER_PASSWORD=organizer-$tag

if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; else bold='' plain=''; fi
step() { printf '\n%s$ %s%s\n' "$bold" "$*" "$plain"; }

vault() { # NAME USER PASSWORD
    cat >"$out/$1.json" <<JSON
[{"key": "SQL_Provider", "kind": "String", "value": "MySQL"},
 {"key": "SQL_Server", "kind": "String", "value": "$POLLARIS_SQL_HOST"},
 {"key": "SQL_Port", "kind": "UInt16", "value": $POLLARIS_SQL_PORT},
 {"key": "SQL_UserName", "kind": "String", "value": "$2"},
 {"key": "SQL_Password", "kind": "String", "value": "$3"},
 {"key": "SQL_Database", "kind": "String", "value": "$tag"},
 {"key": "FTP_Host", "kind": "String", "value": "$POLLARIS_FTP_HOST"},
 {"key": "FTP_Port", "kind": "UInt16", "value": $POLLARIS_FTP_PORT},
 {"key": "FTP_Username", "kind": "String", "value": "$POLLARIS_FTP_USER"},
 {"key": "FTP_Password", "kind": "String", "value": "$POLLARIS_FTP_PASSWORD"},
 {"key": "Ftp_Path", "kind": "String", "value": "pub/$tag"}]
JSON
    "$admin" vault build "$out/$1.json" "$out/$1.qvz" >/dev/null
    rm "$out/$1.json"
}
vault root "$POLLARIS_SQL_USER" "$POLLARIS_SQL_PASSWORD"
"$admin" db init --vault "$out/root.qvz" --station-user "s_$tag" --organizer-user "o_$tag" >/dev/null
vault organizer "o_$tag" "$POLLARIS_ORGANIZER_PASSWORD"
v=(--vault "$out/organizer.qvz")
organizer=$("$admin" organizer add "${v[@]}" school-7)
exam=$("$admin" exam create "${v[@]}" --organizer "$organizer" --title "Geography, year 9" \
    --minutes 30 --key Geo9Road)

step pollaris-admin project import geography.gift geography.qz --subject-per-category
"$admin" project import "$top/docs/organizer-road/geography.gift" "$out/geography.qz" \
    --subject-per-category
step pollaris-admin exam publish --exam "$exam" geography.qz
"$admin" exam publish "${v[@]}" --exam "$exam" "$out/geography.qz"

# Sixty examinees of mixed strength answer; the stronger pick the right variant more often.
"$admin" project dump "$out/geography.qz" >"$out/geography.json"
python3 - "$out/geography.json" "$out" <<'PY'
import json, random, sys
exam = json.load(open(sys.argv[1], encoding="utf-8"))
questions = [q for s in exam["Nodes"] for q in s["Nodes"]]
names = ["Əliyev Ə.", "Məmmədova L.", "Иванов И.", "Петрова А.", "Yılmaz E.", "Çelik Ş.",
         "Hüseynov R.", "Смирнова О.", "Kaya M.", "Quliyeva N."]
random.seed(9)
for n in range(60):
    ability = random.gauss(0, 1)
    answers = [{"GUID": "6d1f3a01-7a0e-4c2b-9f10-3c5e2b7d9a41", "Answer": "#"}]
    for i, q in enumerate(questions):
        v, b, key = q["NumberOfVariants"], q["NumberOfBloks"], q["TrueAnswer"]
        difficulty = (i % 5 - 2) * 0.6
        right = random.random() < 1 / (1 + 2.718 ** (difficulty - 1.7 * ability))
        if q["Name"] == "Uzbekistan":  # the bank's key is wrong: the strong choose Tashkent
            answer = "A   " if right else random.choice([" B  ", "  C ", "   D"])
        elif q["Name"] == "Trivial":
            answer = key
        elif right:
            answer = key
        elif random.random() < 0.1:
            answer = " " * (v * b)
        else:
            marks = "ABCDEFGHIJK"
            answer = "".join(
                marks[j] if j == random.randrange(v) else " " for _ in range(b) for j in range(v))
        answers.append({"GUID": q["GUID"], "Answer": answer})
    json.dump({"Answers": answers}, open(f"{sys.argv[2]}/answers-{n}.json", "w"))
    open(f"{sys.argv[2]}/name-{n}.txt", "w", encoding="utf-8").write(f"{names[n % 10]} {n + 1}")
PY
sql() { mariadb -h "$POLLARIS_SQL_HOST" -P "$POLLARIS_SQL_PORT" -u "$POLLARIS_SQL_USER" \
    -p"$POLLARIS_SQL_PASSWORD" "$tag" "$@"; }
for n in $(seq 0 59); do
    "$admin" answers build "$out/answers-$n.json" "$out/answers-$n.qz"
    minutes=$((20 + n % 9)); [ "$n" = 7 ] && minutes=41 # one station finished late
    sql <<SQL
insert into QZ_Students (Identity, Initials) values ('T$n', from_base64('$(base64 -w0 "$out/name-$n.txt")'));
insert into QZ_Examiners (SID, CID, EID, State, StartDateTime, FinishDateTime, Answers, Accepted)
values (last_insert_id(), $organizer, $exam, 'f', '2026-05-04 09:00:00',
        '2026-05-04 09:00:00' + interval $minutes minute,
        from_base64('$(base64 -w0 "$out/answers-$n.qz")'), 1);
SQL
    rm "$out/answers-$n.json" "$out/answers-$n.qz" "$out/name-$n.txt"
done

step pollaris-admin results --exam "$exam" --csv results.csv
"$admin" results "${v[@]}" --csv "$out/results.csv" "$exam" | head -5
echo "..."
step pollaris-admin stats --exam "$exam" --csv stats.csv --json stats.json --html stats.html
"$admin" stats "${v[@]}" --exam "$exam" --csv "$out/stats.csv" --json "$out/stats.json" \
    --html "$out/stats.html"
echo
echo "The desk with its Statistics view: $admin desk --vault $out/organizer.qvz --exam $exam"
