# The arithmetic of three benchmarks of the program, done with numpy on the same data files, for
# `make bench-compare`: the Xbar and R limits of XBAR.SPC (6553 samples of 10 readings), the
# process study of its readings, and the u chart of UCHART.SPC (6553 attributes samples). Each
# job reads its file (numpy.fromfile, the records as a structured array) inside the timed work,
# as the program does, and uses the program's formulas, vectorised. Prints one line per job:
# its name, the microseconds of one run, and its results.
#   python3 bench/compare.py DIRECTORY
import math
import os
import sys
import time

import numpy as np

DIRECTORY = sys.argv[1] if len(sys.argv) > 1 else "."

A2 = [0, 0, 1.88, 1.023, 0.729, 0.577, 0.483, 0.42, 0.37, 0.34, 0.31]
D4 = [0, 0, 3.27, 2.57, 2.28, 2.11, 2.0, 1.92, 1.86, 1.82, 1.78]
D2 = [0, 0, 1.128, 1.693, 2.059, 2.326, 2.534, 2.704, 2.847, 2.97, 3.078]
CELLS = 20
VARIABLES_RECORDS = 595   # the byte where the variables records start
ATTRIBUTES_RECORDS = 981  # and the attributes records

HEAD = [("note", "<i2"), ("sample_no", "<i2"), ("time", "<i2", 3), ("date", "<i2", 3)]
ATTRIBUTES_RECORD = np.dtype([("size", "<i4"), ("defectives", "<i4"), ("defects", "<i4", 11)] + HEAD)


def read_variables(name):
    """The header fields used and the records of a variables file."""
    data = np.fromfile(os.path.join(DIRECTORY, name), dtype=np.uint8)
    kind = data[482:VARIABLES_RECORDS]

    def int16(at):
        return int(kind[at:at + 2].view("<i2")[0])

    def real(at):
        return float(kind[at:at + 8].view("<f8")[0])

    h = {"base": int16(11), "decimals": int16(13), "nominal": real(15), "lower_spec": real(23),
         "upper_spec": real(31), "n": int16(39), "m": int16(43)}
    # Stored reals for plain readings, int32 for decimals 0 or beyond 4, else int16.
    if h["base"] == 0 and h["decimals"] == 0:
        kind_of = "<f8"
    elif h["decimals"] == 0 or h["decimals"] > 4:
        kind_of = "<i4"
    else:
        kind_of = "<i2"
    record = np.dtype(HEAD + [("values", kind_of, (h["n"],))])
    records = np.frombuffer(data, dtype=record, offset=VARIABLES_RECORDS,
                            count=(data.size - VARIABLES_RECORDS) // record.itemsize)
    return h, records


def xbar_r():
    """The Xbar and R chart over the groups charted (all but the first m - 1)."""
    h, records = read_variables("XBAR.SPC")
    n, scale = h["n"], 10.0 ** h["decimals"]
    charted = records[h["m"] - 1:]
    raw = charted["values"].astype(np.float64)
    means = raw.sum(axis=1) / n / scale + h["base"]
    ranges = (raw.max(axis=1) - raw.min(axis=1)) / scale
    kept = charted["note"] >= 0
    grand_mean = means[kept].sum() / kept.sum()
    mean_range = ranges[kept].sum() / kept.sum()
    return {"grand_mean": grand_mean, "mean_range": mean_range,
            "ucl_x": A2[n] * mean_range + grand_mean, "lcl_x": grand_mean - A2[n] * mean_range,
            "ucl_r": D4[n] * mean_range, "min_value": means.min(), "max_value": means.max(),
            "max_range": ranges.max()}


ERF_P = np.array([242.66795523053173, 21.97926161829415, 6.996383488619135, -0.03560984370181538])
ERF_Q = np.array([215.0588758698612, 91.1649054045149, 15.082797630407786, 1.0])
ERFC_P = np.array([300.4592610201616, 451.9189537118729, 339.3208167343437, 152.98928504694038,
                   43.16222722205673, 7.2117582508830935, 0.5641955174789739, -1.3686485738271668e-07])
ERFC_Q = np.array([300.45926095698326, 790.950925327898, 931.3540948506096, 638.9802644656311,
                   277.58544474398764, 77.00015293522947, 12.782727319629423, 1.0])


def normal_cdf(x):
    """The standard normal distribution function by the program's two rational approximations."""
    x = np.asarray(x, dtype=np.float64)
    t = np.abs(x) / math.sqrt(2.0)
    t2 = t * t
    small = t * np.polyval(ERF_P[::-1], t2) / np.polyval(ERF_Q[::-1], t2)
    mid = np.exp(-t2) * np.polyval(ERFC_P[::-1], t) / np.polyval(ERFC_Q[::-1], t)
    negative = x < 0
    result = np.where(t < 0.46875, np.where(negative, (1 - small) / 2, (1 + small) / 2),
                      np.where(negative, mid / 2, (2 - mid) / 2))
    return np.where(t > 4, np.where(negative, 0.0, 1.0), result)


def chi_square_probability(x, df):
    """The upper-tail chi-square probability (Hill and Pike)."""
    a = x / 2
    even = df % 2 == 0
    big = x > 174.99646
    y = 0.0 if df == 1 or big else math.exp(-a)
    s = y if even else 2 * float(normal_cdf(-math.sqrt(x)))
    if df == 1:
        return s
    z = np.arange(1.0 if even else 0.5, (df - 1) / 2 + 1e-9, 1.0)
    if not big:
        e = (1.0 if even else 1 / math.sqrt(3.1415926535897927 * a)) * np.cumprod(a / z)
        return float(e.sum()) * y + s
    e = (0.0 if even else math.log(math.sqrt(3.1415926535897927))) + np.cumsum(np.log(z))
    return s + float(np.exp(math.log(a) * z - a - e).sum())


def process_study():
    """The process study of every undeleted sample's readings, sigma from the control chart."""
    h, records = read_variables("XBAR.SPC")
    n, scale = h["n"], 10.0 ** h["decimals"]
    kept = records[records["note"] >= 0]["values"].astype(np.float64)
    readings = (kept / scale + h["base"]).ravel()
    ranges = (kept.max(axis=1) - kept.min(axis=1)) / scale
    count = float(readings.size)
    mean = readings.sum() / count
    d = readings - mean
    dd = d * d
    d1, d2, d3, d4 = d.sum(), dd.sum(), (dd * d).sum(), (dd * dd).sum()
    sigma_ind = math.sqrt((count * d2 - d1 * d1) / (count * (count - 1)))
    skewness = ((count * count * d3 - 3 * count * d2 * d1 + 2 * d1 ** 3) /
                (count * (count - 1) * (count - 2)) / sigma_ind ** 3)
    kurtosis = ((count * count * (count + 1) * d4 - 4 * count * (count + 1) * d3 * d1 -
                 3 * count * (count - 1) * d2 * d2 + 12 * count * d2 * d1 * d1 - 6 * d1 ** 4) /
                (count * (count - 1) * (count - 2) * (count - 3)) / sigma_ind ** 4)
    g = float(ranges.size)
    sigma = ranges.sum() / (g * D2[n] * (1 + 0.2778 / ((n - 1) * g)))
    # The study's cells: widths in whole units of the last decimal place, wide enough to reach
    # the largest reading, the first boundary half a unit below the smallest; the empty cells
    # at the top dropped, down to four.
    lo, hi = readings.min(), readings.max()
    width = math.ceil(scale * (hi - lo) / CELLS) / scale
    while lo - 0.5 / scale + CELLS * width < hi:
        width += 1 / scale
    bounds = np.cumsum(np.concatenate(([lo - 0.5 / scale], np.full(CELLS, width))))
    bounds[CELLS] = max(bounds[CELLS], hi)
    cell = np.minimum(np.searchsorted(bounds, readings, side="right") - 1, CELLS - 1)
    counts = np.bincount(cell[cell >= 0], minlength=CELLS)
    cells = CELLS
    while cells > 4 and counts[cells - 1] == 0:
        cells -= 1
    counts, bounds = counts[:cells], bounds[:cells + 1]
    p = normal_cdf((bounds - mean) / sigma)
    expected = np.diff(np.concatenate(([0.0], p))) * count
    expected[cells] += (1 - p[cells]) * count
    expected[1] += expected[0]
    expected = expected[1:]
    expected[expected == 0] = 1e-10
    chi_square = float(((counts - expected) ** 2 / expected).sum())
    z_upper = (h["upper_spec"] - mean) / sigma
    z_lower = (mean - h["lower_spec"]) / sigma
    if h["nominal"] == h["lower_spec"]:
        cpk = z_upper / 3
    elif h["nominal"] == h["upper_spec"]:
        cpk = z_lower / 3
    else:
        cpk = min(z_upper, z_lower) / 3
    return {"mean": mean, "sigma": sigma, "skewness": skewness, "kurtosis": kurtosis,
            "chi_square": chi_square, "probability": chi_square_probability(chi_square, cells - 1),
            "pct_below_lsl": (1 - float(normal_cdf(z_lower))) * 100,
            "pct_above_usl": (1 - float(normal_cdf(z_upper))) * 100, "cpk": cpk,
            "cp": (h["upper_spec"] - h["lower_spec"]) / (sigma * 6), "cells": cells}


def u_chart():
    """The u chart of all defects at the average sample size: the averages from the undeleted
    samples, then every sample's value, its exact limits and the limits drawn at it."""
    data = np.fromfile(os.path.join(DIRECTORY, "UCHART.SPC"), dtype=np.uint8)
    records = np.frombuffer(data, dtype=ATTRIBUTES_RECORD, offset=ATTRIBUTES_RECORDS,
                            count=(data.size - ATTRIBUTES_RECORDS) // ATTRIBUTES_RECORD.itemsize)
    sizes = records["size"].astype(np.float64)
    totals = records["defects"][:, 0].astype(np.float64)
    kept = records["note"] >= 0
    u_bar = np.float32(totals[kept].sum() / sizes[kept].sum())
    n_bar = np.float32(sizes[kept].sum() / kept.sum())
    s = 3 * math.sqrt(float(u_bar) / float(n_bar))
    ucl_avg = np.float32(float(u_bar) + s)
    lcl_avg = np.float32(max(float(u_bar) - s, 0.0))
    value = (totals / sizes).astype(np.float32)
    t = (3 * np.sqrt(float(u_bar) / sizes)).astype(np.float32).astype(np.float64)
    upper = (float(u_bar) + t).astype(np.float32)
    lower = np.maximum(float(u_bar) - t, 0.0).astype(np.float32)
    drawn_upper = np.where((value > upper) | (value > ucl_avg), upper, ucl_avg)
    drawn_lower = np.where((value < lower) | (value < lcl_avg), lower, lcl_avg)
    return {"u_bar": u_bar, "n_bar": n_bar, "ucl_avg_n": ucl_avg, "lcl_avg_n": lcl_avg,
            "drawn_upper_sum": drawn_upper.astype(np.float64).sum(),
            "drawn_lower_sum": drawn_lower.astype(np.float64).sum()}


def time_per_run(job):
    """Runs the job until half a second has passed; the microseconds of one run."""
    runs = 0
    start = time.perf_counter()
    while True:
        for _ in range(10):
            job()
        runs += 10
        elapsed = time.perf_counter() - start
        if elapsed >= 0.5:
            return elapsed / runs * 1e6


for name, job in (("xbar_r_limits", xbar_r), ("process_study", process_study), ("u_chart", u_chart)):
    micros = time_per_run(job)
    results = " ".join("%s=%.10g" % (k, float(v)) for k, v in job().items())
    print(name, "%.3f" % micros, results)
