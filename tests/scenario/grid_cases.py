#!/usr/bin/env python3
"""Writes the data files of the entry grid's scenario cases: the fixture each run starts from
(files/) and the bytes the run must leave (expected-files/), built here from the file layout
alone, apart from the program's own codecs. Run it from this folder after changing a case."""
import os
import struct
import sys

CASES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases")
NOTE_DELETED_EMPTY = -6554


def common_header(type_mark=1, values=("AXLE 7", "MILL 2", "", "", "", "")):
    out = struct.pack("<h", type_mark)
    for value in values:
        text = value.ljust(20).encode()
        out += text + b"\0" * (80 - len(text))
    assert len(out) == 482
    return out


def variables_header(base, decimals, n, count, interval=0, moving=0):
    out = b"MM" + b"\0" * 9
    out += struct.pack("<hhddd", base, decimals, 5.0, 1.0, 9.0)
    out += struct.pack("<hhhH", n, interval, moving, count * n)
    out += struct.pack("<ddddd", 0.0, 0.0, 0.0, 0.0, 0.0)
    out += struct.pack("<hddd", 0, 0.0, 0.0, 0.0)
    assert len(out) == 113
    return out


def head(note, number, time, date):
    return struct.pack("<8h", note, number, *time, *date)


def record(base, decimals, note, number, time, date, readings):
    if base == 0 and decimals == 0:
        body = b"".join(struct.pack("<d", r) for r in readings)
    elif decimals == 0 or decimals > 4:
        body = b"".join(struct.pack("<i", r) for r in readings)
    else:
        body = b"".join(struct.pack("<h", r) for r in readings)
    return head(note, number, time, date) + body


class DataFile:
    """A variables file as a list of samples (note, time, date, readings), numbered in order."""

    def __init__(self, base, decimals, n, interval=0, moving=0):
        self.base, self.decimals, self.n = base, decimals, n
        self.interval, self.moving = interval, moving
        self.samples = []

    def add(self, readings, time=(8, 0, 0), date=(3, 14, 1989), note=0):
        assert len(readings) == self.n
        self.samples.append((note, time, date, list(readings)))
        return self

    def bytes(self):
        out = common_header()
        out += variables_header(self.base, self.decimals, self.n, len(self.samples),
                                self.interval, self.moving)
        for k, (note, time, date, readings) in enumerate(self.samples, 1):
            out += record(self.base, self.decimals, note, k, time, date, readings)
        return out

    def copy(self):
        other = DataFile(self.base, self.decimals, self.n, self.interval, self.moving)
        other.samples = [(s[0], s[1], s[2], list(s[3])) for s in self.samples]
        return other


def note_file(notes):
    out = struct.pack("<h", len(notes))
    for text in notes:
        out += text.ljust(132).encode()
    return out


def write(case, folder, name, data):
    path = os.path.join(CASES, case, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def ten_samples():
    """Ten samples of three readings, decimals 2, each with its own time."""
    f = DataFile(0, 2, 3)
    for k in range(1, 11):
        f.add([k, 10 + k, 20 + k], time=(8, 15 * (k % 4), 0))
    return f


CLOCK = ((8, 0, 0), (3, 14, 1989))  # VARDEK_CLOCK of the scenario runner
NEW = ((0, 0, 0), (1, 1, 1986))     # an inserted sample


def page_two():
    start = ten_samples()
    end = start.copy()
    end.add([12, 34, 5], *CLOCK)
    end.add([12, 3, 7], *CLOCK)  # "123" in a two-digit field: 12, then 3 in the next
    write("grid_page_two", "files", "TEN.spc", start.bytes())
    write("grid_page_two", "expected-files", "TEN.spc", end.bytes())


def insert_with_negatives():
    start = ten_samples()
    end = start.copy()
    end.samples.insert(2, (0, (9, 30, 0), (3, 15, 1989), [-12, -5, 7]))
    write("grid_insert_negatives", "files", "TEN.spc", start.bytes())
    write("grid_insert_negatives", "expected-files", "TEN.spc", end.bytes())


def real_readings():
    start = DataFile(0, 0, 2)
    end = start.copy()
    end.add([12.345678, -1.5], *CLOCK)
    end.add([12.0, 0.1], *CLOCK)  # 3 * 4
    write("grid_real_readings", "files", "REAL.spc", start.bytes())
    write("grid_real_readings", "expected-files", "REAL.spc", end.bytes())


def auto_midnight():
    start = DataFile(0, 1, 2, interval=15).add([10, 20], (23, 50, 0), (12, 31, 1988))
    end = start.copy()
    end.add([5, 6], (0, 5, 0), (1, 1, 1989))
    end.add([7, 8], (0, 20, 0), (1, 1, 1989))  # the sample begun after it is never written
    write("grid_auto_midnight", "files", "AUTO.spc", start.bytes())
    write("grid_auto_midnight", "expected-files", "AUTO.spc", end.bytes())


def notes():
    start = DataFile(0, 2, 3)
    for k, note in enumerate([0, 0, NOTE_DELETED_EMPTY, 0], 1):
        start.add([k, k, k], note=note)
    end = start.copy()
    marks = [0, -2, -1, 0]  # 2: note 2, then deleted; 3 stays deleted with note 1
    end.samples = [(marks[i], *s[1:]) for i, s in enumerate(end.samples)]
    write("grid_notes", "files", "NOTES.spc", start.bytes())
    write("grid_notes", "expected-files", "NOTES.spc", end.bytes())
    write("grid_notes", "expected-files", "NOTES.not", note_file(["Gauge check", "Tool change"]))


def moving_correction():
    """Single readings with a moving size of 3: correcting sample 3 from 8 to 4 changes the
    moving means of samples 3, 4 and 5 from 6.3, 7.0, 6.3 to 5.0, 5.7, 5.0."""
    start = DataFile(0, 1, 1, moving=3)
    for reading in (5, 6, 8, 7, 4):
        start.add([reading])
    end = start.copy()
    end.samples[2] = (0, (8, 0, 0), (3, 14, 1989), [4])
    write("grid_moving_correction", "files", "MOVE.spc", start.bytes())
    write("grid_moving_correction", "expected-files", "MOVE.spc", end.bytes())


def data_plot_deletions():
    """PLOT on: sample 11 is charted with the ten before it, and F5 in the chart deletes
    samples 2, 9 and 11 (9 and 11 on the grid's page). CALC stays off, so that the chart's
    limits come from the stored means, which are 0, and the header keeps its zeros."""
    start = ten_samples()
    end = start.copy()
    end.add([11, 22, 3], *CLOCK)
    for k in (2, 9, 11):
        end.samples[k - 1] = (NOTE_DELETED_EMPTY, *end.samples[k - 1][1:])
    sys.path.insert(0, os.path.join(os.path.dirname(CASES), "fixtures"))
    from make_chart_files import settings
    write("grid_data_plot_deletions", "files", "VARDEK.INF", settings(4, 0, 0))
    write("grid_data_plot_deletions", "files", "TEN.spc", start.bytes())
    write("grid_data_plot_deletions", "expected-files", "TEN.spc", end.bytes())


if __name__ == "__main__":
    page_two()
    insert_with_negatives()
    real_readings()
    auto_midnight()
    notes()
    moving_correction()
    data_plot_deletions()
