#!/usr/bin/env python3
"""Writes the data files of these chart cases, from the file layout alone:
  chart_notes_hercules, chart_notes_ega  the piston rings (note 1 on sample 3) and the orange
      juice (note 1 on sample 5) with a note file each; the chart screens only show a note,
      so both note files must be left as they were, byte for byte
  chart_every_reading_keeps_limits  the piston rings with the means and limits of an earlier
      Xbar chart in the header; the chart of every reading (CALC on) must leave them there
Run it from this folder after changing a case."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "fixtures"))
from attribute_cases import orange  # noqa: E402
from grid_cases import note_file, write  # noqa: E402
import make_chart_files  # noqa: E402


def folder(name, kind):
    path = os.path.join(HERE, "cases", name, kind)
    os.makedirs(path, exist_ok=True)
    return path


def notes_case(name, screen_type, hercules):
    write(name, "files", "VARDEK.INF", make_chart_files.settings(screen_type, hercules, 0))
    make_chart_files.write_piston(os.path.join(folder(name, "files"), "PISTON.spc"))
    start = orange()
    end = start.copy()
    end.p_chart(1, 54)
    write(name, "files", "ORANGE.spc", start.bytes())
    write(name, "expected-files", "ORANGE.spc", end.bytes())
    for kind in ("files", "expected-files"):
        write(name, kind, "PISTON.not", note_file(["Gauge reset"]))
        write(name, kind, "ORANGE.not", note_file(["New lids"]))


def every_reading_case(name):
    write(name, "files", "VARDEK.INF", make_chart_files.settings(4, 0, 0))
    stored = dict(mean_xbar=74.001, mean_range=0.023, ucl_x=74.0143, lcl_x=73.9877,
                  ucl_r=0.0485)
    for kind in ("files", "expected-files"):
        make_chart_files.write_piston(os.path.join(folder(name, kind), "PISTON.spc"), **stored)


if __name__ == "__main__":
    notes_case("chart_notes_hercules", 0, 1)
    notes_case("chart_notes_ega", 4, 0)
    every_reading_case("chart_every_reading_keeps_limits")
