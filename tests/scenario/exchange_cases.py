#!/usr/bin/env python3
"""Writes the files of the ASCII exchange's scenario cases: the fixture each run starts from
(files/) and the bytes the run must leave (expected-files/), the text lines and the records
built here from the file layouts alone. Run it from this folder after changing a case.

  ascii_round_trip    an attributes file with samples without a date, without a time, with
                      years on both sides of 2000 and with counts of ten digits, exported in
                      the default layout and imported back into a new file
  ascii_import_other  a text of another program (four-digit years, no total column, sizes of
                      nine digits and more) imported into an attributes file of one sample"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "fixtures"))
from attribute_cases import AttributesFile  # noqa: E402
from grid_cases import write  # noqa: E402
from make_chart_files import settings  # noqa: E402

NO_TIME_HOUR, NO_DATE_MONTH = 25, 0
BLANK_VALUES = [" " * 20] * 6  # the header fields of a new file, passed over with ENTER


def layout_bytes(items):
    return struct.pack("<8h", *items)


DEFAULT_LAYOUT = (0, 1, 2, 3, 4, 5, 6, 7)


# --- the text of the export -------------------------------------------------------------------
def two(n):
    return "%02d" % n


def time_text(hour, minute, second):
    if hour == NO_TIME_HOUR:
        return "25:00:00"
    return "%s:%s:%s" % (two(hour), two(minute), two(second))


def date_text(month, day, year):
    if month == NO_DATE_MONTH:
        return "00/00/00"
    return "%s/%s/%s" % (two(month), two(day), two(year % 100))


def export_line(number, sample, defect_count):
    size, defectives, counts, _note, when = sample
    hour, minute, second, month, day, year = when
    fields = [str(number), time_text(hour, minute, second), date_text(month, day, year)]
    fields += [str(c) for c in counts[1:defect_count + 1]]
    fields += [str(size), str(defectives), str(counts[0])]
    return "".join(f + " " for f in fields) + "\r\n"


# --- what the import reads back ----------------------------------------------------------------
def read_back(when):
    """The stamp as the text gives it back: no time as 25:00:00, no date as month 0, day 0 and
    the year 2000 of the two digits 00."""
    hour, minute, second, month, day, year = when
    if hour == NO_TIME_HOUR:
        minute = second = 0
    if month == NO_DATE_MONTH:
        day, year = 0, 2000
    return hour, minute, second, month, day, year


def round_trip():
    names = ["SCRATCH", "DENT"]
    start = AttributesFile(["ROUND TRIP", "LINE 4", "", "", "", ""], 50, 15, names)
    start.add(50, 4, [4, 3, 1], when=(8, 0, 0, 3, 14, 1989))
    start.add(50, 2, [2, 1, 1], when=(8, 15, 0, NO_DATE_MONTH, 0, 0))       # "00/00/-1" once
    start.add(50, 3, [3, 2, 1], when=(NO_TIME_HOUR, -1, -1, 3, 14, 1989))   # "25:-1:-1" once
    start.add(48, 0, [0, 0, 0], note=-6554, when=(NO_TIME_HOUR, 7, 7, NO_DATE_MONTH, 31, 1899))
    start.add(5, 5, [18, 9, 9], when=(23, 59, 59, 12, 31, 1999))
    start.add(5, 0, [0, 0, 0], when=(0, 0, 0, 1, 1, 2000))
    start.add(5, 1, [1, 1, 0], note=3, when=(0, 0, 1, 2, 28, 2049))
    start.add(2000000000, 123456789, [1234567890, 1000000000, 234567890],
              when=(9, 0, 0, 3, 14, 1989))

    case = "ascii_round_trip"
    write(case, "files", "VARDEK.INF", settings(4, 0, 0))
    write(case, "files", "ROUND.spc", start.bytes())
    text = "".join(export_line(k, s, len(names)) for k, s in enumerate(start.samples, 1))
    write(case, "expected-files", "ROUND.dat", text.encode() + b"\x1a")
    write(case, "expected-files", "ROUND.fmt", layout_bytes(DEFAULT_LAYOUT))
    write(case, "expected-files", "ROUND.spc", start.bytes())

    # The new file: its header as the set-up leaves it (default size 1, the names typed), the
    # samples as the text carries them, numbered 1, 2, ... without notes.
    back = AttributesFile(BLANK_VALUES, 1, 15, names)
    for size, defectives, counts, _note, when in start.samples:
        back.add(size, defectives, counts, when=read_back(when))
    write(case, "expected-files", "BACK.spc", back.bytes())


def import_other():
    # Another program's text: sample number, date with four digits, time, size, defectives,
    # the counts of the two defects; no total.
    layout = (0, 1, 3, 2, 6, 4, 5, 0)
    lines = [
        "1\t03/14/1989\t08:00:00\t50\t4\t3\t1",
        "2\t12/31/1999\t23:30:00\t123456789\t98765432\t90000000\t8765432",
        "3\t01/02/2001\t00:15:00\t1234567890\t5\t2147483000\t2000",
    ]
    text = "\r\n".join(lines) + "\r\n"
    names = ["SCRATCH", "DENT"]
    start = AttributesFile(["OTHER PROGRAM", "", "", "", "", ""], 50, 15, names)
    start.add(50, 1, [1, 1, 0], when=(7, 45, 0, 3, 14, 1989))
    end = start.copy()
    for line in lines:
        _number, date, time, size, defectives, a, b = line.split("\t")
        month, day, year = (int(v) for v in date.split("/"))
        hour, minute, second = (int(v) for v in time.split(":"))
        total = min(int(a) + int(b), 2**31 - 1)
        end.add(int(size), int(defectives), [total, int(a), int(b)],
                when=(hour, minute, second, month, day, year))

    case = "ascii_import_other"
    write(case, "files", "VARDEK.INF", settings(4, 0, 0))
    write(case, "files", "OTHER.spc", start.bytes())
    write(case, "files", "OTHER.dat", text.encode())
    write(case, "files", "OTHER.fmt", layout_bytes(layout))
    write(case, "expected-files", "OTHER.spc", end.bytes())


if __name__ == "__main__":
    round_trip()
    import_other()
