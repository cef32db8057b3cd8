#!/usr/bin/env python3
"""Writes the data files of the attribute chart and attributes grid scenario cases: the fixture
each run starts from (files/) and the bytes the run must leave (expected-files/), built here
from the file layout alone, with the averages and limits a chart stores worked out in single
precision apart from the program. Run it from this folder after changing a case.

The reference data sets (tests/unit/app/reference_data.h) give the samples:
  ORANGE   orange juice cans, 54 samples of 50, defectives; sample 5 has note 1, sample 9 is
           deleted without a note
  LOTS     the orange juice over and over, 140 samples
  CIRCUIT  circuit boards, 46 samples of 100, defects
  PCMANU   personal computers, 20 samples of 5, defects
  DYED     dyed cloth, 10 samples of 16 to 26 units, defects by three names; sample 4 has note 2
Samples are stamped from 08:00:00 on 03/14/89, 15 minutes apart."""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "fixtures"))
from grid_cases import write  # noqa: E402
from make_chart_files import file_header, reference_array, settings, stamp, text_field  # noqa: E402

NOTE_DELETED_EMPTY = -6554
CLOCK = (8, 0, 0, 3, 14, 1989)  # VARDEK_CLOCK of the scenario runner


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def lower(centre, three_sigma):
    return 0.0 if centre - three_sigma < 0 else f32(centre - three_sigma)


class Slot:
    def __init__(self, name):
        self.name = name
        self.c_bar = self.u_bar = self.u_ucl_avg_n = self.u_lcl_avg_n = 0.0
        self.c_ucl = self.c_lcl = 0.0

    def bytes(self):
        return text_field(self.name, 11) + struct.pack(
            "<6f", self.c_bar, self.u_bar, self.u_ucl_avg_n, self.u_lcl_avg_n, self.c_ucl,
            self.c_lcl) + b"\0" * 6


class AttributesFile:
    """An attributes file: its header values and samples (size, defectives, counts, note,
    stamp); counts[0] is the total of the defects."""

    def __init__(self, values, default_size, interval, names=()):
        self.values = values
        self.default_size, self.interval = default_size, interval
        self.slots = [Slot("Combined")] + [Slot(n) for n in names]
        self.slots += [Slot(" ") for _ in range(11 - len(self.slots))]
        self.defect_count = len(names)
        self.p_bar = self.np_bar = self.p_ucl_avg_n = self.p_lcl_avg_n = 0.0
        self.np_ucl = self.np_lcl = self.n_bar = 0.0
        self.samples = []

    def add(self, size, defectives, counts, note=0, when=None):
        k = len(self.samples) + 1
        self.samples.append([size, defectives, list(counts) + [0] * (11 - len(counts)), note,
                             when or stamp(k)])
        return self

    def copy(self):
        other = AttributesFile(self.values, self.default_size, self.interval)
        other.__dict__.update({key: value for key, value in self.__dict__.items()})
        other.slots = [Slot(s.name) for s in self.slots]
        for mine, theirs in zip(other.slots, self.slots):
            mine.__dict__.update(theirs.__dict__)
        other.samples = [[s[0], s[1], list(s[2]), s[3], s[4]] for s in self.samples]
        return other

    def header(self):
        out = struct.pack("<ihHh", self.default_size, self.interval, len(self.samples),
                          self.defect_count)
        out += struct.pack("<6f", self.p_bar, self.np_bar, self.p_ucl_avg_n, self.p_lcl_avg_n,
                           self.np_ucl, self.np_lcl)
        out += b"".join(slot.bytes() for slot in self.slots)
        out += struct.pack("<hfff", 0, 0.0, 0.0, self.n_bar)
        assert len(out) == 499
        return out

    def bytes(self):
        out = file_header(2, self.values) + self.header()
        for k, (size, defectives, counts, note, when) in enumerate(self.samples, 1):
            out += struct.pack("<ii11i", size, defectives, *counts)
            out += struct.pack("<8h", note, k, *when)
        return out

    # The averages and limits a chart over samples first..last stores (CALC on).
    def included(self, first, last):
        return [s for s in self.samples[first - 1:last] if s[3] >= 0]

    def p_chart(self, first, last, average_n=False):
        samples = self.included(first, last)
        d, n = sum(s[1] for s in samples), sum(s[0] for s in samples)
        self.p_bar = f32(d / n)
        if average_n:
            self.n_bar = f32(n / len(samples))
            t = 3 * math.sqrt(self.p_bar * (1 - self.p_bar) / self.n_bar)
            self.p_ucl_avg_n, self.p_lcl_avg_n = f32(self.p_bar + t), lower(self.p_bar, t)

    def np_chart(self, first, last):
        samples = self.included(first, last)
        d, k, n = sum(s[1] for s in samples), len(samples), self.samples[first - 1][0]
        self.np_bar, self.p_bar = f32(d / k), f32(d / (k * n))
        t = 3 * math.sqrt(self.np_bar * (1 - self.p_bar))
        self.np_ucl, self.np_lcl = f32(self.np_bar + t), lower(self.np_bar, t)

    def c_chart(self, first, last, slot=0):
        samples = self.included(first, last)
        e = self.slots[slot]
        e.c_bar = f32(sum(s[2][slot] for s in samples) / len(samples))
        t = 3 * math.sqrt(e.c_bar)
        e.c_ucl, e.c_lcl = f32(e.c_bar + t), lower(e.c_bar, t)

    def u_chart(self, first, last, slot=0, average_n=False):
        samples = self.included(first, last)
        e = self.slots[slot]
        n = sum(s[0] for s in samples)
        e.u_bar = f32(sum(s[2][slot] for s in samples) / n)
        if average_n:
            self.n_bar = f32(n / len(samples))
            t = 3 * math.sqrt(e.u_bar / self.n_bar)
            e.u_ucl_avg_n, e.u_lcl_avg_n = f32(e.u_bar + t), lower(e.u_bar, t)


def orange(samples=None):
    juice = reference_array("ORANGEJUICE")
    f = AttributesFile(["ORANGE JUICE", "CANS", "FILLING", "LINE 2", "INSPECTOR", "VISUAL"], 50, 30)
    count = samples or len(juice)
    for k in range(1, count + 1):
        f.add(50, juice[(k - 1) % len(juice)], [0],
              note={5: 1, 9: NOTE_DELETED_EMPTY}.get(k, 0) if samples is None else 0)
    return f


def circuit():
    f = AttributesFile(["CIRCUIT BOARDS", "", "SOLDERING", "", "", ""], 100, 60)
    for c in reference_array("CIRCUIT"):
        f.add(100, 0, [c])
    return f


def pc_manufacturing():
    f = AttributesFile(["COMPUTERS", "", "ASSEMBLY", "", "", ""], 5, 60)
    for x in reference_array("PCMANUFACT"):
        f.add(5, 0, [x])
    return f


# The dyed cloth's defects split over three names, so that the total is their sum.
def dyed_cloth():
    sizes = reference_array("DYEDCLOTH_SIZES")
    f = AttributesFile(["DYED CLOTH", "BOLTS", "DYEING", "", "", ""], sizes[-1], 30,
                       ["SPOTS", "STREAKS", "HOLES"])
    for k, (x, n) in enumerate(zip(reference_array("DYEDCLOTH"), sizes), 1):
        f.add(n, 0, [x, x // 2, x // 3, x - x // 2 - x // 3], note=2 if k == 4 else 0)
    return f


def case(name, file_name, start, end, screen_type=4, hercules=0, printer=0):
    write(name, "files", "VARDEK.INF", settings(screen_type, hercules, printer))
    write(name, "files", file_name + ".spc", start.bytes())
    if end is not None:
        write(name, "expected-files", file_name + ".spc", end.bytes())


def charts():
    start = orange()
    end = start.copy()
    end.p_chart(1, 54)
    case("attr_chart_p_ega", "ORANGE", start, end)

    start = orange(140)
    end = start.copy()
    end.np_chart(1, 140)
    end.samples[2][3] = NOTE_DELETED_EMPTY  # F5 on sample 3, after the averages
    case("attr_chart_np_hercules", "LOTS", start, end, screen_type=0, hercules=1)

    start = circuit()
    end = start.copy()
    end.c_chart(1, 46)
    case("attr_chart_c_cga_grid", "CIRCUIT", start, end, screen_type=1)

    start = pc_manufacturing()
    end = start.copy()
    end.u_chart(1, 20)
    case("attr_chart_u_low_resolution", "PCMANU", start, end, screen_type=2)

    start = dyed_cloth()
    end = start.copy()
    end.u_chart(1, 10, average_n=True)
    case("attr_chart_u_average_size", "DYED", start, end)

    start = circuit()
    end = start.copy()
    end.c_chart(1, 46)
    case("attr_chart_printed_laserjet", "CIRCUIT", start, end, printer=4)


def grids():
    # p: sizes typed, then constant (F7) for new samples; walking back through sample 3 a size
    # is typed, through sample 4 its own is kept.
    start = AttributesFile(["AXLE 7", "MILL 2", "", "", "", ""], 60, 15)
    start.add(50, 5, [0]).add(60, 7, [0])
    end = start.copy()
    end.add(55, 3, [0], when=CLOCK).add(45, 9, [0], when=CLOCK).add(55, 1, [0], when=CLOCK)
    end.default_size = 55
    case("attr_grid_variable_size", "SMALL", start, None)
    write("attr_grid_variable_size", "expected-files", "SMALL.spc", end.bytes())

    # np on a new file: the first size typed, then constant; defectives above it refused. The
    # header fields passed over with ENTER are kept as the 20 blanks the editor shows.
    end = AttributesFile([" " * 20] * 6, 50, 15)
    end.add(50, 3, [0], when=CLOCK).add(50, 4, [0], when=CLOCK)
    write("attr_grid_constant_size", "files", "VARDEK.INF", settings(4, 0, 0))
    write("attr_grid_constant_size", "expected-files", "NPNEW.spc", end.bytes())

    # u with defect names and the data plot after each committed sample: the form the first
    # time (CALC on, a u chart over 1..11), the chart at once the second time (over 1..12).
    start = dyed_cloth()
    end = start.copy()
    end.add(30, 0, [6, 1, 2, 3], when=CLOCK).add(25, 0, [1, 0, 0, 1], when=CLOCK)
    end.default_size = 25
    end.u_chart(1, 12)
    case("attr_grid_data_plot", "DYED", start, end)

    # The same plot after sample 11, where F5 in the chart deletes samples 2 and 8 (8 on the
    # grid's page): leaving the grid keeps both marks.
    start = dyed_cloth()
    end = start.copy()
    end.add(30, 0, [6, 1, 2, 3], when=CLOCK)
    end.default_size = 30
    end.u_chart(1, 11)
    for k in (2, 8):
        end.samples[k - 1][3] = NOTE_DELETED_EMPTY
    case("attr_grid_plot_deletions", "DYED", start, end)


if __name__ == "__main__":
    charts()
    grids()
