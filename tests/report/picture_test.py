#!/usr/bin/env python3
"""vardek-report chart, study and book as a script reads their output: the SVG parsed (one
marker per sample with its class and data-sample, the centre and limit lines of each chart,
the limit labels against the numbers of `stats --json`), PNG and PDF sizes and page counts,
the red of the signal markers in a rendered PNG where the SVG places them, and the book of a
directory holding every kind of file and two damaged ones, which it must leave as it was.

Usage: picture_test.py VARDEK-REPORT DATA-DIR"""
import hashlib
import json
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

R, DATA = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
SVG = "{http://www.w3.org/2000/svg}"
MARKERS = ("point", "signal", "deleted")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(*args, status=0):
    p = subprocess.run([R, *args], capture_output=True)
    check(p.returncode == status, f"{' '.join(args)}: status {p.returncode}, not {status}: {p.stderr.decode()}")
    return p


# --- fixtures, built from the reference sets through import, then from the file layout -----

def make_fixtures():
    imports = [
        ("piston.spc", "pistonrings.csv", "--sample sample --values diameter --decimals 3 --base 74 "
         "--lsl 73.95 --usl 74.05 --nominal 74"),
        ("viscos.spc", "viscosity.csv", "--values viscosity"),
        ("ojuice.spc", "orangejuice.csv", "--kind p --counts D --size size"),
        ("circuit.spc", "circuit.csv", "--kind c --counts x --size size"),
        ("pcmanuf.spc", "pcmanufact.csv", "--kind u --counts x --size size"),
    ]
    for name, csv, options in imports:
        run("import", os.path.join(DATA, csv), "-o", name, *options.split())
    # Sample 10 of the pistons deleted: the note field (first of each record) set to the
    # program's mark for a deleted sample without a note.
    data = bytearray(open("piston.spc", "rb").read())
    record = (len(data) - 595) // 40
    struct.pack_into("<h", data, 595 + 9 * record, -6554)
    open("pistond.spc", "wb").write(data)
    # A Pareto file: the common header with type mark 3, then the block of defects.
    header = bytearray(482)
    struct.pack_into("<h", header, 0, 3)
    block = bytearray(1490)
    for i, (name, count, weight) in enumerate([("SCRATCH", 120, 2), ("DENT", 75, 3), ("STAIN", 40, 1),
                                                ("CRACK", 12, 5), ("BURR", 9, 1)]):
        struct.pack_into("<35sih", block, 12 + 41 * i, name.encode(), count, weight)
    struct.pack_into("<h", block, 1488, 5)
    open("defects.spc", "wb").write(header + block)


# --- SVG --------------------------------------------------------------------------------

def svg_of(*args):
    p = run("chart", *args, "-o", "-")
    return ET.fromstring(p.stdout)


def group(root, cls):
    return [g for g in root.iter(SVG + "g") if g.get("class") == cls]


def markers(g):
    return [e for e in g if e.get("class") in MARKERS]


def stats_of(*args):
    return json.loads(run("stats", *args, "--json").stdout)


def expected_class(point, rules):
    return "deleted" if point["deleted"] else "signal" if rules else "point"


def label_text(root, g, line):
    labels = [t.text for t in root.iter(SVG + "text") if t.get("class") == "label" and t.get("data-line") == line]
    return labels


def fmt(value, decimals):
    text = f"{value:.{decimals}f}"
    return text.replace("-", "\u2212") if value < 0 and float(text) != 0 else text.lstrip("-")


CASES = [  # file, chart type, second chart, label decimals
    ("piston.spc", "xbar-r", True, 4),
    ("pistond.spc", "xbar-r", True, 4),
    ("piston.spc", "xbar-s", True, 4),
    ("viscos.spc", "i-mr", True, 6),
    ("pistond.spc", "ewma", False, 4),
    ("pistond.spc", "cusum", False, 3),
    ("ojuice.spc", "p", False, 4),
    ("ojuice.spc", "np", False, 2),
    ("circuit.spc", "c", False, 2),
    ("pcmanuf.spc", "u", False, 4),
]


def test_chart_svg():
    for name, chart, two, decimals in CASES:
        what = f"{name} {chart}"
        root = svg_of(name, "--chart", chart)
        stats = stats_of(name, "--chart", chart)
        points = stats["points"]
        firsts = group(root, "first")
        check(len(firsts) == 1, f"{what}: one group of the first chart")
        if not firsts:
            continue
        first = firsts[0]
        for cls in ("center", "ucl", "lcl"):
            check(sum(1 for e in first if e.get("class") == cls) == 1, f"{what}: one {cls} line in the first chart")
        ms = markers(first)
        check([int(m.get("data-sample")) for m in ms] == [p["sample"] for p in points],
              f"{what}: one marker per sample, in order")
        signalled = {s["sample"] for s in stats["signals"] if s["chart"] == "first"}
        if chart != "cusum":
            for m, p in zip(ms, points):
                check(m.get("class") == expected_class(p, p["rules"]),
                      f"{what}: sample {p['sample']} drawn as {m.get('class')}")
        else:
            # C+ and C- share the panel: a signal is on whichever sum passed h.
            drawn = {int(m.get("data-sample")) for g in group(root, "first") + group(root, "second")
                     for m in markers(g) if m.get("class") == "signal"}
            check(drawn == signalled, f"{what}: signals {sorted(drawn)} not {sorted(signalled)}")
        for p in points:
            if p["deleted"]:
                check(next(m for m in ms if int(m.get("data-sample")) == p["sample"]).get("class") == "deleted",
                      f"{what}: deleted sample {p['sample']}")
        seconds = group(root, "second")
        check(len(seconds) == (1 if two or chart == "cusum" else 0), f"{what}: groups of the second chart")
        if two and seconds:
            for cls in ("center", "ucl", "lcl"):
                check(sum(1 for e in seconds[0] if e.get("class") == cls) == 1, f"{what}: {cls} of the second chart")
            with_second = [p["sample"] for p in points if p.get("second") is not None]
            check([int(m.get("data-sample")) for m in markers(seconds[0])] == with_second,
                  f"{what}: one marker per sample on the second chart")
        # The labels name the limits of the last point (steps of p and u, EWMA), to decimals.
        last = [p for p in points if p.get("ucl") is not None][-1]
        for line, value in (("ucl", last["ucl"]), ("lcl", last["lcl"])):
            texts = label_text(root, first, line)
            check(any(t.endswith(" " + fmt(value, decimals)) for t in texts),
                  f"{what}: {line} label {texts} does not show {fmt(value, decimals)}")
        if two:
            texts = label_text(root, first, "center")
            for value in (stats["chart"]["center"], stats["chart"]["second"]["center"]):
                check(any(t.endswith(" " + fmt(value, decimals)) for t in texts), f"{what}: centre labels {texts}")
        titles = [t.text for t in root.iter(SVG + "text") if t.get("class") == "title"]
        check(titles and titles[0].startswith(name), f"{what}: the title names the file: {titles}")
    # Dates under the sample numbers: each dated tick shows its own sample's date.
    with open("dated.csv", "w") as f:
        f.write("sample,date,x\n")
        for s in range(1, 31):
            f.write(f"{s},2026-03-{s:02d},{10 + (s % 7) * 0.1:.1f}\n")
    run("import", "dated.csv", "-o", "dated.spc", "--values", "x", "--date", "date")
    root = svg_of("dated.spc")
    texts = list(root.iter(SVG + "text"))
    ticks = {t.get("x"): t.text for t in texts if t.get("class") == "tick" and t.get("text-anchor") == "middle"}
    dates = [(t.get("x"), t.text) for t in texts if t.get("class") == "date"]
    check(len(dates) >= 3, f"dated samples: {len(dates)} dates under the axis")
    for x, date in dates:
        check(x in ticks and date == f"2026-03-{int(ticks[x]):02d}", f"date {date} under sample {ticks.get(x)}")
    check(not any(t.get("class") == "date" for t in svg_of("piston.spc").iter(SVG + "text")),
          "samples without dates show none")
    # Limits of samples of varying sizes are steps: one level a sample, highest where the
    # sample is smallest; the labels give the last sample's.
    with open("vary.csv", "w") as f:
        f.write("sample,x,size\n")
        for s in range(1, 21):
            f.write(f"{s},{10 + s % 4},{(5, 8, 12, 20)[s % 4]}\n")
    run("import", "vary.csv", "-o", "vary.spc", "--kind", "u", "--counts", "x", "--size", "size")
    root = svg_of("vary.spc", "--chart", "u")
    for cls in ("ucl", "lcl"):
        line = [e for e in group(root, "first")[0] if e.get("class") == cls][0]
        ys = [float(p.split(",")[1]) for p in line.get("points").split()]
        check(len(ys) == 40 and all(ys[2 * i] == ys[2 * i + 1] for i in range(20)), f"u chart {cls}: not 20 steps")
        if cls == "ucl":  # the lower limit of the small samples is held at 0
            check(len({ys[2 * i] for i in range(20)}) == 4, "u chart: four sizes, not four upper limits")
    ucl_ys = [float(p.split(",")[1]) for p in
              [e for e in group(root, "first")[0] if e.get("class") == "ucl"][0].get("points").split()]
    check(ucl_ys[2 * 3] < ucl_ys[2 * 0], "u chart: the smallest sample (4, size 5) has the highest upper limit")
    # Pareto: one bar per ranked row, largest weighted count (count x weight) first.
    root = svg_of("defects.spc")
    bars = [e for e in root.iter() if e.get("class") == "bar"]
    check([b.get("data-name") for b in bars] == ["SCRATCH", "DENT", "CRACK", "STAIN", "BURR"],
          f"pareto: bars {[b.get('data-name') for b in bars]}")


# --- PNG and PDF ------------------------------------------------------------------------

def png_pixels(path):
    """Width, height and rows of (r, g, b) from a PNG of 8-bit RGB or RGBA, non-interlaced."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    bpp = {2: 3, 6: 4}[color]
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, [[tuple(r[x * bpp:x * bpp + 3]) for x in range(width)] for r in rows]


def centre(element):
    if element.tag == SVG + "circle":
        return float(element.get("cx")), float(element.get("cy"))
    xy = [tuple(map(float, p.split(","))) for p in element.get("points").split()]
    return sum(x for x, _ in xy) / len(xy), sum(y for _, y in xy) / len(xy)


def red(rgb):
    r, g, b = rgb
    return r > 170 and g < 90 and b < 90


def test_png_pdf():
    run("chart", "piston.spc", "-o", "piston.png")
    width, height, pixels = png_pixels("piston.png")
    check((width, height) == (1000, 700), f"PNG size {width}x{height}")
    root = svg_of("piston.spc")
    signals = [centre(m) for m in root.iter() if m.get("class") == "signal"]
    points = [centre(m) for m in root.iter() if m.get("class") == "point"]
    check(len(signals) > 0, "the pistons have signals")
    for x, y in signals:
        check(red(pixels[round(y)][round(x)]), f"PNG: no red at the signal marker at {x:.0f},{y:.0f}")
    check(not any(red(pixels[round(y)][round(x)]) for x, y in points), "PNG: an ordinary point is red")
    run("chart", "piston.spc", "--size", "640x480", "-o", "small.PNG")
    check(png_pixels("small.PNG")[:2] == (640, 480), "PNG --size 640x480")
    for args, size in ((["chart", "piston.spc"], "1000 x 700"), (["study", "piston.spc"], "1000 x 700"),
                       (["chart", "viscos.spc", "--size", "800x600"], "800 x 600")):
        run(*args, "-o", "one.pdf")
        info = subprocess.run(["pdfinfo", "one.pdf"], capture_output=True, text=True).stdout
        check("Pages:           1" in info and f"Page size:       {size} pts" in info, f"{args} PDF: {info}")


def test_study_svg():
    stats = stats_of("pistond.spc")
    p = run("study", "pistond.spc", "--cells", "7", "-o", "-")
    root = ET.fromstring(p.stdout)
    cells = [e for e in root.iter() if e.get("class") == "cell"]
    check(len(cells) == 7, f"study: {len(cells)} cells, not 7")
    check(sum(int(c.get("data-count")) for c in cells) == 195, "study: the cells hold the 195 readings in range")
    for cls in ("lsl", "usl", "nominal", "normal"):
        check(any(e.get("class") == cls for e in root.iter()), f"study: no {cls} line")
    values = {t.get("data-key"): t.text for t in root.iter(SVG + "text") if t.get("class") == "value"}
    cap = stats["capability"]
    for key in ("cp", "cpk", "pp", "ppk", "cpm"):
        check(values.get(key) == f"{cap[key]:.2f}", f"study: {key} {values.get(key)} not {cap[key]:.2f}")
    check(values.get("p") == f"{stats['normality']['p']:.4f}", "study: the Anderson-Darling p-value")
    check(values.get("observed-above") == f"{cap['observed_above'] * 100:.3f} %", "study: observed above USL")
    labels = [t.text for t in root.iter(SVG + "text") if t.get("class") == "label"]
    check("LSL 73.950" in labels and "USL 74.050" in labels and "Nominal 74.000" in labels, f"study labels {labels}")
    # Sturges: 195 readings, ceil(log2 195) + 1 = 9 cells.
    root = ET.fromstring(run("study", "pistond.spc", "-o", "-").stdout)
    check(sum(1 for e in root.iter() if e.get("class") == "cell") == 9, "study: Sturges' cells")


# --- book -------------------------------------------------------------------------------

def tree_state(directory):
    return {n: hashlib.sha256(open(os.path.join(directory, n), "rb").read()).hexdigest() + str(os.stat(os.path.join(directory, n)).st_mtime_ns)
            for n in sorted(os.listdir(directory))}


def test_book():
    os.mkdir("dir")
    for name in ("piston.spc", "pistond.spc", "viscos.spc", "ojuice.spc", "circuit.spc", "pcmanuf.spc", "defects.spc"):
        os.link(name, os.path.join("dir", name.upper() if name == "ojuice.spc" else name))
    open("dir/PISTON.NOT", "wb").close()
    open("dir/ZZTRUNC.SPC", "wb").write(open("piston.spc", "rb").read()[:300])
    open("dir/AAJUNK.spc", "wb").write(b"\x07\x00" + b"x" * 700)
    open("dir/README.TXT", "w").write("not looked at\n")
    before = tree_state("dir")
    run("book", "dir", "-o", "book.pdf")
    check(tree_state("dir") == before, "book changed the directory")
    info = subprocess.run(["pdfinfo", "book.pdf"], capture_output=True, text=True).stdout
    # Seven data files, three variables files with a study page each, the skipped page.
    check("Pages:           11" in info, f"book: {info}")
    text = subprocess.run(["pdftotext", "-layout", "book.pdf", "-"], capture_output=True, text=True).stdout
    pages = text.split("\f")[:-1]
    order = ["circuit.spc", "defects.spc", "OJUICE.SPC", "pcmanuf.spc", "piston.spc", "piston.spc",
             "pistond.spc", "pistond.spc", "viscos.spc", "viscos.spc", "Files skipped"]
    for i, (page, name) in enumerate(zip(pages, order)):
        check(name in page and f"page {i + 1} of 11" in page, f"book page {i + 1}: no footer naming {name}")
    check("Capability study" in pages[5], "book: the pistons' study follows their chart")
    # The statistics under a chart are the report's: limits to the labels' decimals, signals.
    stats = stats_of("pistond.spc")
    c, r = stats["chart"], stats["chart"]["second"]
    flat = " ".join(pages[6].split())
    for text in (f"Chart: CL {fmt(c['center'], 4)}, UCL {fmt(c['ucl'], 4)}, LCL {fmt(c['lcl'], 4)}",
                 f"range: CL {fmt(r['center'], 4)}, UCL {fmt(r['ucl'], 4)}, LCL {fmt(r['lcl'], 4)}",
                 f"Signals ({len(stats['signals'])})", "Deleted: 10",
                 f"Cp {stats['capability']['cp']:.2f}, Cpk {stats['capability']['cpk']:.2f}"):
        check(text in flat, f"book: the pistond page lacks {text!r}")
    last = pages[-1]
    check("AAJUNK.spc" in last and "not a data file" in last, "book: the foreign file on the last page")
    check("ZZTRUNC.SPC" in last and "truncated" in last, "book: the truncated file on the last page")
    check("README.TXT" not in text, "book: a file that is not named as a data file is not looked at")


def test_refusals():
    cases = [
        ["chart", "piston.spc"],
        ["chart", "piston.spc", "-o", "x.gif"],
        ["chart", "piston.spc", "-o", "x.svg", "--size", "50x50"],
        ["chart", "piston.spc", "-o", "piston.spc"],
        ["study", "ojuice.spc", "-o", "x.svg"],
        ["study", "piston.spc", "-o", "x.svg", "--cells", "0"],
        ["chart", "missing.spc", "-o", "x.svg"],
        ["book", "nodir", "-o", "x.pdf"],
        ["book", ".", "-o", "x.png"],
    ]
    for args in cases:
        p = run(*args, status=2)
        check(p.stdout == b"" and p.stderr.count(b"\n") == 1, f"{args}: one line on stderr, nothing on stdout")
    check(not os.path.exists("x.svg") and not os.path.exists("x.pdf"), "a refused command wrote its output")


with tempfile.TemporaryDirectory() as work:
    os.chdir(work)
    make_fixtures()
    test_chart_svg()
    test_png_pdf()
    test_study_svg()
    test_book()
    test_refusals()
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
