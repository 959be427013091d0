#!/usr/bin/env python3
"""Checks the story files against the rules the game relies on.

quest.txt and words.txt are read the way the game reads them (byte-order mark dropped, every line
end made a carriage return, spaces and line ends trimmed from both ends, rows cut at carriage
returns and fields at tabs), so a problem reported here is one the stage catalogue would meet.
ending.txt and docs/rooms.md are checked for what the ending screen and the artwork rely on.

Usage: tools/check_content.py [repository root]. Prints one line per problem; exit status 1 when
there is any.
"""
import pathlib
import re
import sys
import unicodedata

BOM = "\ufeff"
LINE_BREAK = "return"
COLOR_OPEN = "<$color#>"
COLOR_CLOSE = "</font>"
IDEOGRAPHIC_SPACE = "\u3000"

# Rooms in stage order: stage (f - 1) * 3 + r is room r of floor f; floor 6 has one room.
ROOMS = [f"{floor}0{room}" for floor in range(1, 6) for room in range(1, 4)] + ["601"]
QUESTIONS_PER_STAGE = [3, 4, 4, 3, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 5]
MAX_QUESTIONS = 99
MAX_PER_STAGE = 5
QUEST_COLUMNS = 7
WORD_COLUMNS = 5
ENDING_LINES = 10
MIN_ZOOM_QUESTIONS = 12
# The room picture's area on the stage, and the smallest answer spot that reads at phone size.
PICTURE = (0, 640, 180, 940)
MIN_SPOT = 60

# Keyword number -> id of the question whose solving earns it.
EARNING = {1: "1_3", 2: "3_4", 3: "3_4", 4: "4_3", 5: "5_5", 6: "6_3", 7: "7_3", 8: "8_3",
           9: "9_3", 10: "12_1", 11: "12_2", 12: "12_3", 13: "13_3", 14: "14_3", 15: "15_3",
           16: "16_5"}
# Keyword number -> the one capture id fixed in advance; every other keyword's capture must come
# from a picture of its own room.
FIXED_CAPTURE = {3: "3_1"}

# Line limits that keep each text inside its box at phone size. The answer field scrolls, so an
# answer may run a line longer than the question popup can hold.
LIMITS = {"question": (1, 4), "answer": (2, 7), "hint": (1, 4), "commentary": (3, 6)}
# The widest line a popup text may have, in full-width characters (a half-width one counts half).
# Only a quick pre-check that needs no build: `kabemi --check-assets` lays every line out in each
# popup field that shows it, with the field's own font and width, and reports the lines the field
# would wrap leaving fewer than four characters on a line of their own.
LINE_WIDTH = 20


class Report:
    def __init__(self):
        self.problems = []

    def add(self, where, message):
        self.problems.append(f"{where}: {message}")


def read_game_text(path, report):
    """The text as the game's loader keeps it, or None when the file cannot be used."""
    try:
        raw = path.read_bytes()
    except OSError as error:
        report.add(path.name, f"cannot be read ({error.strerror})")
        return None
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        report.add(path.name, f"is not UTF-8 (byte {error.start})")
        return None
    if not text.startswith(BOM):
        report.add(path.name, "does not begin with a byte-order mark")
    else:
        text = text[1:]
    text = text.replace("\r\n", "\r").replace("\n", "\r")
    return text.strip(" \r\n")


def rows_of(text, name, columns, report):
    rows = []
    for number, line in enumerate(text.split("\r"), 1):
        if line == "":
            report.add(f"{name} row {number}", "empty line")
            continue
        fields = line.split("\t")
        if len(fields) != columns:
            report.add(f"{name} row {number}", f"{len(fields)} columns instead of {columns}")
        rows.append((number, fields + [""] * (columns - len(fields))))
    return rows


def line_count(text):
    return text.count(LINE_BREAK) + 1


def check_lines(where, kind, text, report):
    low, high = LIMITS[kind]
    lines = line_count(text)
    if not low <= lines <= high:
        report.add(where, f"{kind} has {lines} lines (expected {low} to {high})")


def display_width(line):
    """Width in full-width characters; East Asian ambiguous ones (…, —) are full width in the font."""
    return sum(1 if unicodedata.east_asian_width(char) in "FWA" else 0.5 for char in line)


def check_width(where, kind, text, report):
    plain = text.replace(COLOR_OPEN, "").replace(COLOR_CLOSE, "")
    for number, line in enumerate(plain.split(LINE_BREAK), 1):
        width = display_width(line)
        if width > LINE_WIDTH:
            report.add(where, f"{kind} line {number} is {width:g} characters wide "
                              f"(at most {LINE_WIDTH}): {line}")


def check_colour(where, text, required, report):
    """Colour passages open with the marker, close with the closing tag and never nest."""
    tokens = re.findall(re.escape(COLOR_OPEN) + "|" + re.escape(COLOR_CLOSE), text)
    depth = 0
    for token in tokens:
        depth += 1 if token == COLOR_OPEN else -1
        if depth not in (0, 1):
            report.add(where, "colour passages are nested or closed without opening")
            return
    if depth != 0:
        report.add(where, "a colour passage is not closed")
    if required and not tokens:
        report.add(where, "no colour passage for the key phrase")


def check_plain(where, kind, text, report):
    """Texts shown as plain text must not carry markup, which would show as it stands."""
    if COLOR_OPEN in text or COLOR_CLOSE in text or "<font" in text:
        report.add(where, f"{kind} is shown as plain text but holds colour markup")


def check_quest(text, report):
    """Returns the question ids in file order, numbered as the stage catalogue numbers them."""
    ids = []
    stage, sub, counts, first_rows = 0, 0, [], {}
    for number, fields in rows_of(text, "quest.txt", QUEST_COLUMNS, report):
        where = f"quest.txt row {number}"
        title, subtitle, quiz_no, question, answer, miss, hint = fields[:QUEST_COLUMNS]
        if not quiz_no.isdigit():
            report.add(where, f"sub number {quiz_no!r} is not a whole number")
            continue
        if int(quiz_no) == 1:
            stage, sub = stage + 1, 1
            counts.append(0)
            first_rows[stage] = (where, title, miss)
        else:
            sub += 1
            if int(quiz_no) != sub:
                report.add(where, f"sub number {quiz_no} where {sub} follows")
        if stage == 0:
            report.add(where, "the file does not start with sub number 1")
            continue
        counts[-1] += 1
        qid = f"{stage}_{sub}"
        ids.append(qid)
        where = f"quest.txt {qid}"
        if sub > 1 and title != "next":
            report.add(where, f"column 1 is {title!r} instead of \"next\"")
        if subtitle != "next":
            report.add(where, f"column 2 is {subtitle!r} instead of \"next\"")
        for kind, value in (("question", question), ("answer", answer), ("hint", hint)):
            if not value.strip():
                report.add(where, f"{kind} is empty")
            else:
                check_lines(where, kind, value, report)
                check_width(where, kind, value, report)
        if not miss.strip():
            report.add(where, "miss text is empty")
        elif miss != first_rows[stage][2]:
            report.add(where, "miss text differs from the stage's first row")
        else:
            check_width(where, "miss text", miss, report)
        check_colour(where, question, False, report)
        check_colour(where, answer, True, report)
        check_plain(where, "miss text", miss, report)
        check_plain(where, "hint", hint, report)
    check_stage_shape(counts, first_rows, len(ids), report)
    return ids


def check_stage_shape(counts, first_rows, total, report):
    if len(counts) != len(ROOMS):
        report.add("quest.txt", f"{len(counts)} stages instead of {len(ROOMS)}")
    if total > MAX_QUESTIONS:
        report.add("quest.txt", f"{total} questions, more than {MAX_QUESTIONS}")
    for stage, count in enumerate(counts, 1):
        if stage <= len(QUESTIONS_PER_STAGE) and count != QUESTIONS_PER_STAGE[stage - 1]:
            report.add(f"quest.txt stage {stage}",
                       f"{count} questions instead of {QUESTIONS_PER_STAGE[stage - 1]}")
        if count > MAX_PER_STAGE:
            report.add(f"quest.txt stage {stage}", f"{count} questions, more than {MAX_PER_STAGE}")
    for stage, (where, title, _) in first_rows.items():
        if stage > len(ROOMS):
            continue
        room = ROOMS[stage - 1]
        parts = title.split(" ", 1)
        if parts[0] != f"{room}号室" or len(parts) < 2 or not parts[1].strip():
            report.add(where, f"title {title!r} is not \"{room}号室 <title>\"")
        elif parts[1] != parts[1].strip() or re.search(r"\s", parts[0] + parts[1][:1]):
            report.add(where, f"title {title!r} needs exactly one space after the room number")


def check_words(text, ids, report):
    known = set(ids)
    rows = rows_of(text, "words.txt", WORD_COLUMNS, report)
    if len(rows) != len(ROOMS):
        report.add("words.txt", f"{len(rows)} keywords instead of {len(ROOMS)}")
    for keyword, (number, fields) in enumerate(rows, 1):
        where = f"words.txt keyword {keyword}"
        heading, commentary, earning, frame, capture = fields[:WORD_COLUMNS]
        room = ROOMS[keyword - 1] if keyword <= len(ROOMS) else "?"
        match = re.fullmatch(r"(\d{3})号室([のは])「([^「」]+)」", heading)
        if not match or match.group(1) != room:
            report.add(where, f"heading {heading!r} is not \"{room}号室の「…」\" or \"{room}号室は「…」\"")
        elif frame != ("1" if match.group(2) == "の" else "2"):
            report.add(where, f"particle frame {frame!r} does not match \"{match.group(2)}\"")
        if not commentary.strip():
            report.add(where, "commentary is empty")
        else:
            check_lines(where, "commentary", commentary, report)
            check_plain(where, "commentary", commentary, report)
        for kind, qid in (("earning", earning), ("capture", capture)):
            if qid not in known:
                report.add(where, f"{kind} id {qid!r} names no question")
        if keyword in EARNING and earning != EARNING[keyword]:
            report.add(where, f"earned by {earning!r} instead of {EARNING[keyword]!r}")
        expected_capture = FIXED_CAPTURE.get(keyword)
        if expected_capture and capture != expected_capture:
            report.add(where, f"capture {capture!r} instead of {expected_capture!r}")
        elif not expected_capture and capture.split("_")[0] != str(keyword):
            report.add(where, f"capture {capture!r} is not a picture of room {room}")


def check_ending(path, report):
    text = read_game_text(path, report)
    if text is None:
        return
    lines = text.split("\r")
    if len(lines) != ENDING_LINES:
        report.add("ending.txt", f"{len(lines)} lines instead of {ENDING_LINES}")
    if lines[-1] != "END":
        report.add("ending.txt", f"last line is {lines[-1]!r} instead of \"END\"")
    spoken = lines[:-1]
    for number, line in enumerate(spoken, 1):
        if IDEOGRAPHIC_SPACE not in line and len(line) > 8:
            report.add(f"ending.txt line {number}", "words are not separated by ideographic spaces")
        if " " in line or "\t" in line:
            report.add(f"ending.txt line {number}", "holds an ordinary space or a tab")
    breaking = [n for n, line in enumerate(spoken, 1) if LINE_BREAK in line]
    if len(breaking) != 1:
        report.add("ending.txt", f"{len(breaking)} lines hold a line break instead of one")


def check_plan(path, ids, report):
    """Every question has its picture planned; enough questions are answered in a closer view."""
    try:
        plan = path.read_text(encoding="utf-8")
    except OSError as error:
        report.add(path.name, f"cannot be read ({error.strerror})")
        return
    sections = re.split(r"^\*\*(\d+_\d+) — ", plan, flags=re.M)
    planned = dict(zip(sections[1::2], sections[2::2]))
    for qid in ids:
        body = planned.get(qid)
        if body is None:
            report.add(path.name, f"no plan for {qid}")
        elif "hitZone" not in body:
            report.add(path.name, f"{qid} has no answer spot")
    check_spots(planned, report)
    zoomed = [qid for qid, body in planned.items() if "hitZone (frame 2)" in body]
    if len(zoomed) < MIN_ZOOM_QUESTIONS:
        report.add(path.name, f"{len(zoomed)} questions answered in a closer view, "
                              f"fewer than {MIN_ZOOM_QUESTIONS}")
    for qid in planned:
        if qid not in ids:
            report.add(path.name, f"plan for {qid}, which is no question")


SPOT = re.compile(r"^- (hitZone|hitZoneSub|zoomZone)( \(frame 2\))?:.*?\*\*x (\d+)–(\d+), y (\d+)–(\d+)\*\*",
                  re.M | re.S)


def check_spots(planned, report):
    """Spots lie in the picture and are big enough; a room's first-frame answer spots differ."""
    first_frame = {}
    for qid, body in planned.items():
        for zone, closer, *edges in SPOT.findall(body):
            left, right, top, bottom = map(int, edges)
            where = f"rooms.md {qid} {zone}{closer}"
            if not (PICTURE[0] <= left < right <= PICTURE[1] and PICTURE[2] <= top < bottom <= PICTURE[3]):
                report.add(where, "lies outside the picture area")
            if zone != "zoomZone" and min(right - left, bottom - top) < MIN_SPOT:
                report.add(where, f"is smaller than {MIN_SPOT} x {MIN_SPOT}")
            if zone != "zoomZone" and not closer:
                first_frame.setdefault(qid, []).append((left, right, top, bottom))
    for qid, spots in first_frame.items():
        for other, other_spots in first_frame.items():
            same_room = qid.split("_")[0] == other.split("_")[0]
            if same_room and qid < other and any(overlap(a, b) for a in spots for b in other_spots):
                report.add(f"rooms.md {qid}", f"answer spot overlaps the one of {other}")


def overlap(a, b):
    return a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3]


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    textfiles = root / "assets" / "textfile"
    report = Report()
    ids = []
    quest = read_game_text(textfiles / "quest.txt", report)
    if quest is not None:
        ids = check_quest(quest, report)
    words = read_game_text(textfiles / "words.txt", report)
    if words is not None:
        check_words(words, ids, report)
    check_ending(textfiles / "ending.txt", report)
    check_plan(root / "docs" / "rooms.md", ids, report)
    for problem in report.problems:
        print(problem)
    if report.problems:
        print(f"{len(report.problems)} problem(s)")
        return 1
    print(f"content OK: {len(ids)} questions in {len(ROOMS)} stages, {len(ROOMS)} keywords, "
          f"{ENDING_LINES} ending lines")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
