#!/usr/bin/env python3
"""Expected values for the statistics unit tests, computed independently of the program.

Usage: python3 tests/reference_statistics.py DIR   (DIR holds pistonrings.csv, viscosity.csv,
orangejuice.csv, circuit.csv, pcmanufact.csv, dyedcloth.csv)

Moments are taken in exact rational arithmetic from the decimal text of the readings; the normal
distribution from math.erfc; chi-square tail probabilities from the regularized incomplete gamma
function (series below a + 1, continued fraction above); float32 rounding through struct. The
output is the numbers the tests hold, printed with 17 significant digits.
"""
import csv
import math
import struct
import sys
from fractions import Fraction


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def column(path, name):
    with open(path, newline='') as f:
        return [row[name] for row in csv.DictReader(f)]


# --- process study ------------------------------------------------------------------------
def moments(xs):
    n = len(xs)
    mean = sum(xs) / n
    m2 = sum((x - mean) ** 2 for x in xs)
    m3 = sum((x - mean) ** 3 for x in xs)
    m4 = sum((x - mean) ** 4 for x in xs)
    var = m2 / (n - 1)
    sigma = math.sqrt(var)
    skew = float(Fraction(n) * m3 / ((n - 1) * (n - 2))) / sigma ** 3
    # G2 = (n(n+1) m4 - 3(n-1) m2^2) / ((n-1)(n-2)(n-3)) / s^4, s^4 = var^2 exactly
    kurt = float((n * (n + 1) * m4 - 3 * (n - 1) * m2 * m2) / ((n - 1) * (n - 2) * (n - 3)) / (var * var))
    return float(mean), sigma, skew, kurt


D2 = [0, 0, 1.128, 1.693, 2.059, 2.326, 2.534, 2.704, 2.847, 2.97, 3.078]


def chart_sigma(ranges, k):
    g = len(ranges)
    d2s = D2[k] * (1 + 0.2778 / ((k - 1) * g))
    return float(sum(ranges)) / (g * d2s)


def phi(z):
    return 0.5 * math.erfc(-z / math.sqrt(2))


def gamma_q(a, x):
    """Regularized upper incomplete gamma Q(a, x)."""
    if x <= 0:
        return 1.0
    lg = a * math.log(x) - x - math.lgamma(a)
    if x < a + 1:
        term = total = 1.0 / a
        ap = a
        while abs(term) > abs(total) * 1e-17:
            ap += 1
            term *= x / ap
            total += term
        return 1.0 - total * math.exp(lg)
    tiny = 1e-300
    b = x + 1 - a
    c = 1 / tiny
    d = 1 / b
    h = d
    i = 1
    while True:
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if abs(d) < tiny else d
        c = b + an / c
        c = tiny if abs(c) < tiny else c
        d = 1 / d
        delta = d * c
        h *= delta
        i += 1
        if abs(delta - 1) < 1e-16:
            break
    return math.exp(lg) * h


def chi_prob(x, df):
    return gamma_q(df / 2, x / 2)


def histogram(xs, cells, decimals):
    """Cells as the process study builds them from doubles (readings as doubles)."""
    hi, lo = max(xs), min(xs)
    w = (hi - lo) / cells
    unit = 10.0 ** decimals
    half = 0.5 / unit
    w = math.ceil(unit * w) / unit
    while lo - half + cells * w < hi:
        w += 1 / unit
    b = [lo - half]
    for _ in range(cells):
        b.append(b[-1] + w)
    counts = [0] * cells
    for x in xs:
        for c in range(cells):
            if b[c] <= x < b[c + 1]:
                counts[c] += 1
                break
    while counts[-1] == 0 and cells > 4:
        counts.pop()
        b.pop()
        cells -= 1
    return b, counts


def chi_square(mean, sigma, n, b, counts):
    cells = len(counts)
    p = [phi((bj - mean) / sigma) for bj in b]
    e = [p[0] * n] + [(p[j] - p[j - 1]) * n for j in range(1, cells + 1)]
    e[cells] += (1 - p[cells]) * n
    e[1] += e[0]
    return sum((counts[j - 1] - e[j]) ** 2 / e[j] for j in range(1, cells + 1))


def format_real(maxlen, decimals, v):
    text = ('%-.*f' % (decimals, v))[:maxlen]
    point = text.find('.')
    if point > 0:
        while len(text) - point - 1 > 2 and text.endswith('0'):
            text = text[:-1]
    return text


def study(name, texts, stored, decimals, base, cells, ranges, k, source, nominal, lsl, usl):
    exact = [Fraction(t) for t in texts]
    mean, sig_ind, skew, kurt = moments(exact)
    sig_chart = chart_sigma(ranges, k)
    sigma = sig_chart if source == 2 else sig_ind
    b, counts = histogram(stored, cells, decimals)
    n = len(exact)
    chi = chi_square(mean, sigma, n, b, counts)
    prob = chi_prob(chi, len(counts) - 1)
    zu, zl = (usl - mean) / sigma, (mean - lsl) / sigma
    below, above = 100 * 0.5 * math.erfc(zl / math.sqrt(2)), 100 * 0.5 * math.erfc(zu / math.sqrt(2))
    cpk = zu / 3 if nominal == lsl else zl / 3 if nominal == usl else min(zu, zl) / 3
    cp = (usl - lsl) / (6 * sigma)
    p = 6 if base == 0 and decimals == 0 else decimals + 2
    print('--', name, 'n', n, 'source', source, 'g', len(ranges), 'k', k)
    print('  sigma_ind %.17g sigma_chart %.17g sum_ranges %.17g' % (sig_ind, sig_chart, float(sum(ranges))))
    print('  mean %.17g skew %.17g kurt %.17g' % (mean, skew, kurt))
    print('  bounds', ', '.join('%.17g' % x for x in b))
    print('  counts', ', '.join(str(c) for c in counts))
    print('  chi %.17g prob %.17g below %.17g above %.17g cpk %.17g cp %.17g' % (chi, prob, below, above, cpk, cp))
    page = ['Mean          ' + format_real(10, p - 1, mean),
            ('Sigma (Chart) ' if source == 2 else 'Sigma (Ind.)  ') + format_real(10, p, sigma),
            'Skewness      %-7.4f' % skew, 'Kurtosis      %-7.4f' % kurt,
            'Chi Square    %-7.3f' % chi, 'Probability   %-6.4f' % prob, '',
            'PerCent < LSL %-3.2f' % below, 'PerCent > USL %-3.2f' % above,
            'Cpk           %-5.2f' % cpk, 'Cp            %-5.2f' % cp, '1/Cp          %-5.3f' % (1 / cp)]
    for line in page:
        print('  "%s"' % line)


def process_study(d):
    rings = column(d + '/pistonrings.csv', 'diameter')
    raw = [round((Fraction(t) - 74) * 1000) for t in rings]
    stored = [r / 10.0 ** 3 + 74 for r in raw]           # as the program converts them
    ranges = [Fraction(max(raw[i:i + 5]) - min(raw[i:i + 5]), 1000) for i in range(0, len(raw), 5)]
    for groups, cells in ((25, 10), (40, 20)):
        for source in (1, 2):
            study('pistonrings %d' % groups, rings[:5 * groups], stored[:5 * groups], 3, 74, cells,
                  ranges[:groups], 5, source, 74.0, 73.95, 74.05)
    visc = column(d + '/viscosity.csv', 'viscosity')
    vraw = [round((Fraction(t) - 33) * 100) for t in visc]
    vstored = [r / 10.0 ** 2 + 33 for r in vraw]
    for m, nominal, lsl, usl in ((2, 34.0, 30.0, 38.0), (3, 33.0, 33.0, 36.0)):
        mr = [Fraction(max(vraw[i - m + 1:i + 1]) - min(vraw[i - m + 1:i + 1]), 100)
              for i in range(m - 1, len(vraw))]
        study('viscosity m=%d' % m, visc, vstored, 2, 33, 10, mr, m, 2, nominal, lsl, usl)
    print('-- normal cdf')
    for x in (0.0, 0.5, -0.5, 0.6629, -0.6629, 1.0, -1.0, 1.96, -1.96, 3.0, -3.0, 5.6568, -5.6568):
        print('  {%r, %.17g},' % (x, phi(x)))
    print('-- chi-square probability')
    for x, df in ((3.841458820694124, 1), (0.5, 1), (2.0, 2), (7.5, 3), (9.487729036781154, 4),
                  (4.2, 5), (12.0, 6), (30.143527205646159, 19), (180.0, 10), (200.0, 19), (176.0, 3)):
        print('  {%r, %d, %.17g},' % (x, df, chi_prob(x, df)))


def d2_by_integration():
    """d2(k), the mean range of k standard normal readings: the integral over x of
    1 - Phi(x)^k - (1 - Phi(x))^k, by Simpson's rule over -10..10 (the tails beyond add less
    than 1e-20)."""
    print('-- d2 by integration')
    steps = 20000
    h = 20.0 / steps
    for k in range(2, 11):
        def f(x):
            p = phi(x)
            return 1 - p ** k - (1 - p) ** k
        total = f(-10.0) + f(10.0)
        for i in range(1, steps):
            total += (4 if i % 2 else 2) * f(-10.0 + i * h)
        d2 = total * h / 3
        print('  {%d, %.6f},  // %.3f' % (k, d2, d2))


def manual_limits_table():
    """The histogram over readings 9.5 .. 10.4 with manual limits 9.0 / 10.0 in 5 cells: the
    cells run from 9.0 to 10.4 in widths of 0.28 (exact decimals here), the last one holding
    its upper boundary; the chi-square of its counts over all 10 readings."""
    xs = [Fraction(95 + i, 10) for i in range(10)]
    b = [Fraction(90, 10) + j * Fraction(28, 100) for j in range(6)]
    counts = [sum(1 for x in xs if b[c] <= x < b[c + 1] or (c == 4 and x == b[5])) for c in range(5)]
    mean, sigma, _, _ = moments(xs)
    print('-- manual limits 9.0 / 10.0, readings 9.5 .. 10.4')
    print('  bounds', ', '.join(str(float(x)) for x in b), 'counts', counts)
    print('  mean %.17g sigma %.17g chi %.17g' % (mean, sigma, chi_square(mean, sigma, len(xs), [float(x) for x in b], counts)))


# --- attribute charts ---------------------------------------------------------------------
def attributes(d):
    def p_chart(name, ds, ns, deleted=()):
        use = [i for i in range(len(ds)) if i + 1 not in deleted]
        D = sum(ds[i] for i in use)
        N = sum(ns[i] for i in use)
        k = len(use)
        p = f32(D / N)
        nbar = f32(N / k)
        t = 3 * math.sqrt(p * (1 - p) / nbar)
        np_bar = f32(D / k)
        p_np = f32(D / (k * ns[0]))
        tn = 3 * math.sqrt(np_bar * (1 - p_np))
        print('--', name, 'D', D, 'N', N, 'k', k)
        print('  p_bar %.9g n_bar %.9g ucl %.9g lcl %.9g' % (p, nbar, f32(p + t), f32(max(0.0, p - t))))
        print('  np_bar %.9g p_bar %.9g np_ucl %.9g np_lcl %.9g' % (np_bar, p_np, f32(np_bar + tn), f32(max(0.0, np_bar - tn))))

    def c_chart(name, xs, deleted=()):
        use = [i for i in range(len(xs)) if i + 1 not in deleted]
        C = sum(xs[i] for i in use)
        c = f32(C / len(use))
        print('--', name, 'C', C, 'k', len(use))
        print('  c_bar %.9g ucl %.9g lcl %.9g' % (c, f32(c + 3 * math.sqrt(c)), f32(max(0.0, c - 3 * math.sqrt(c)))))

    def u_chart(name, xs, ns):
        C, N, k = sum(xs), sum(ns), len(xs)
        u = f32(C / N)
        nbar = f32(N / k)
        t = 3 * math.sqrt(u / nbar)
        print('--', name, 'C', C, 'N', N, 'k', k)
        print('  u_bar %.9g n_bar %.9g ucl %.9g lcl %.9g' % (u, nbar, f32(u + t), f32(max(0.0, u - t))))
        for x, n in zip(xs, ns):
            v = f32(x / n)
            tt = f32(3 * math.sqrt(u / n))
            print('  sample n %d x %d value %.9g ucl %.9g lcl %.9g' % (n, x, v, f32(u + tt), f32(max(0.0, u - tt))))

    # Standard values typed with CALC off: the np limits with p-bar = np-bar / n, the c limits
    # about the typed c-bar.
    def np_standard(np_bar, n):
        p = np_bar / n
        t = 3 * math.sqrt(max(0.0, np_bar * (1 - p)))
        print('-- np standard', np_bar, 'n', n)
        print('  np_ucl %.9g np_lcl %.9g' % (f32(np_bar + t), f32(max(0.0, np_bar - t))))

    def c_standard(c):
        t = 3 * math.sqrt(c)
        print('-- c standard', c)
        print('  c_ucl %.9g c_lcl %.9g' % (f32(c + t), f32(max(0.0, c - t))))

    for np_bar, n in ((7.0, 50), (20.0, 50), (60.0, 50)):
        np_standard(np_bar, n)
    for c in (4.0, 16.0, 2.5):
        c_standard(c)

    oj_d = [int(v) for v in column(d + '/orangejuice.csv', 'D')]
    oj_n = [int(v) for v in column(d + '/orangejuice.csv', 'size')]
    p_chart('orangejuice all', oj_d, oj_n)
    p_chart('orangejuice trial', oj_d[:30], oj_n[:30])
    p_chart('orangejuice trial without 15, 23', oj_d[:30], oj_n[:30], (15, 23))
    cx = [int(v) for v in column(d + '/circuit.csv', 'x')]
    c_chart('circuit trial', cx[:26])
    c_chart('circuit trial without 6, 20', cx[:26], (6, 20))
    c_chart('circuit all', cx)
    u_chart('pcmanufact', [int(v) for v in column(d + '/pcmanufact.csv', 'x')],
            [int(v) for v in column(d + '/pcmanufact.csv', 'size')])
    # The file's sizes count 25 m2 units: twice the textbook's 50 m2 units.
    u_chart('dyedcloth', [int(v) for v in column(d + '/dyedcloth.csv', 'x')],
            [round(2 * float(v)) for v in column(d + '/dyedcloth.csv', 'size')])


if __name__ == '__main__':
    process_study(sys.argv[1])
    d2_by_integration()
    manual_limits_table()
    attributes(sys.argv[1])
