#!/usr/bin/env python3
"""Expected values for the analysis core's tests, computed independently of the program.

Usage: python3 tests/reference_report.py tests/data > tests/unit/analysis/reference_report.h

The formulas are the textbook ones written out here: sample means and ranges from the decimal
text of the readings in exact rational arithmetic, c4 from math.gamma, the normal distribution
from math.erf, the Anderson-Darling p-value from D'Agostino and Stephens' four pieces. The chart
constants are the program's printed tables. Every number is printed with 17 significant digits.
"""
import csv
import math
import sys
from fractions import Fraction

A2 = [0, 0, 1.88, 1.023, 0.729, 0.577, 0.483, 0.42, 0.37, 0.34, 0.31]
D4 = [0, 0, 3.27, 2.57, 2.28, 2.11, 2.0, 1.92, 1.86, 1.82, 1.78]
D3 = [0, 0, 0, 0, 0, 0, 0, 0.076, 0.136, 0.184, 0.223]
E2 = [0, 0, 2.66, 1.772, 1.457, 1.29, 1.184, 1.109, 1.054, 1.01, 0.975]
D2 = [0, 0, 1.128, 1.693, 2.059, 2.326, 2.534, 2.704, 2.847, 2.97, 3.078]


def rows(directory, name):
    with open('%s/%s' % (directory, name), newline='') as f:
        return list(csv.DictReader(f))


def out(name, value):
    print('constexpr double %s = %.17g;' % (name, float(value)))


def out_list(name, values):
    print('constexpr double %s[] = {%s};' % (name, ', '.join('%.17g' % float(v) for v in values)))


def mean(xs):
    return sum(xs) / len(xs)


def sd(xs):
    m = mean(xs)
    return math.sqrt(float(sum((x - m) ** 2 for x in xs) / (len(xs) - 1)))


def c4(n):
    return math.sqrt(2.0 / (n - 1)) * math.gamma(n / 2) / math.gamma((n - 1) / 2)


def phi(z):
    return 0.5 * (1 + math.erf(z / math.sqrt(2)))


def piston(directory):
    samples = {}
    for r in rows(directory, 'pistonrings.csv'):
        samples.setdefault(int(r['sample']), []).append(Fraction(r['diameter']))
    groups = [samples[k] for k in sorted(samples)]
    phase1 = groups[:25]
    n = 5
    xbar = mean([mean(g) for g in phase1])
    rbar = mean([max(g) - min(g) for g in phase1])
    print('// pistonrings, Xbar-R and Xbar-S with the limits of samples 1..25')
    out('PISTON_XBAR', xbar)
    out('PISTON_RBAR', rbar)
    out('PISTON_XR_UCL', xbar + Fraction(A2[n]) * rbar)
    out('PISTON_XR_LCL', xbar - Fraction(A2[n]) * rbar)
    out('PISTON_R_UCL', Fraction(D4[n]) * rbar)
    out('PISTON_SIGMA_R', rbar / Fraction(D2[n]))
    sbar = mean([sd(g) for g in phase1])
    c = c4(n)
    out('PISTON_SBAR', sbar)
    out('PISTON_XS_UCL', float(xbar) + 3 / (c * math.sqrt(n)) * sbar)
    out('PISTON_XS_LCL', float(xbar) - 3 / (c * math.sqrt(n)) * sbar)
    out('PISTON_S_UCL', (1 + 3 * math.sqrt(1 - c * c) / c) * sbar)
    out('PISTON_S_LCL', max(0.0, 1 - 3 * math.sqrt(1 - c * c) / c) * sbar)
    out('PISTON_SIGMA_S', sbar / c)
    out_list('PISTON_MEANS', [mean(g) for g in groups])

    # EWMA (lambda 0.2, L 3) and CUSUM (k 0.5) of the means, centre and sigma from Xbar-R.
    sigma_x = float(rbar) / D2[n] / math.sqrt(n)
    lam, z, ewma, ucl = 0.2, float(xbar), [], []
    for i, g in enumerate(groups, 1):
        z = lam * float(mean(g)) + (1 - lam) * z
        ewma.append(z)
        ucl.append(float(xbar) + 3 * sigma_x * math.sqrt(lam / (2 - lam) * (1 - (1 - lam) ** (2 * i))))
    out_list('PISTON_EWMA', ewma)
    out_list('PISTON_EWMA_UCL', ucl)
    hi = lo = 0.0
    cplus, cminus = [], []
    for g in groups:
        zi = (float(mean(g)) - float(xbar)) / sigma_x
        hi = max(0.0, hi + zi - 0.5)
        lo = max(0.0, lo - zi - 0.5)
        cplus.append(hi)
        cminus.append(lo)
    out_list('PISTON_CUSUM_UPPER', cplus)
    out_list('PISTON_CUSUM_LOWER', cminus)

    # Capability and normality of the readings of samples 1..25, spec 73.95 .. 74.05, nominal
    # 74.00, sigma within from Xbar-R.
    xs = [x for g in phase1 for x in g]
    m, so, sw = mean(xs), sd(xs), float(rbar) / D2[n]
    lsl, usl, nom = Fraction('73.95'), Fraction('74.05'), Fraction('74')
    print('// pistonrings, capability of samples 1..25 (LSL 73.95, USL 74.05, nominal 74)')
    out('PISTON_CP', float(usl - lsl) / (6 * sw))
    out('PISTON_CPK', float(min(usl - m, m - lsl)) / (3 * sw))
    out('PISTON_PP', float(usl - lsl) / (6 * so))
    out('PISTON_PPK', float(min(usl - m, m - lsl)) / (3 * so))
    out('PISTON_CPM', float(usl - lsl) / (6 * math.sqrt(so * so + float(m - nom) ** 2)))
    out('PISTON_EXPECTED_BELOW', phi((float(lsl) - float(m)) / so))
    out('PISTON_EXPECTED_ABOVE', 1 - phi((float(usl) - float(m)) / so))
    ys = sorted(float(x) for x in xs)
    N = len(ys)
    zs = [(y - float(m)) / so for y in ys]
    s = sum((2 * i + 1) * (math.log(phi(zs[i])) + math.log(1 - phi(zs[N - 1 - i]))) for i in range(N))
    a2 = -N - s / N
    a = a2 * (1 + 0.75 / N + 2.25 / N ** 2)
    if a >= 0.6:
        p = math.exp(1.2937 - 5.709 * a + 0.0186 * a * a)
    elif a >= 0.34:
        p = math.exp(0.9177 - 4.279 * a - 1.38 * a * a)
    elif a >= 0.2:
        p = 1 - math.exp(-8.318 + 42.796 * a - 59.938 * a * a)
    else:
        p = 1 - math.exp(-13.436 + 101.14 * a - 223.73 * a * a)
    out('PISTON_A2', a2)
    out('PISTON_A2_ADJUSTED', a)
    out('PISTON_AD_P', p)


def viscosity(directory):
    xs = [Fraction(r['viscosity']) for r in rows(directory, 'viscosity.csv')]
    # Moving ranges of two; the centre over batches 2..20, those of the limit range with a window.
    mr = [abs(xs[i] - xs[i - 1]) for i in range(1, len(xs))]
    centre = mean(xs[1:20])
    mrbar = mean(mr[0:19])
    print('// viscosity, individuals with moving ranges of 2, limits of batches 1..20')
    out('VISCOSITY_CENTER', centre)
    out('VISCOSITY_MRBAR', mrbar)
    out('VISCOSITY_UCL', centre + Fraction(E2[2]) * mrbar)
    out('VISCOSITY_LCL', centre - Fraction(E2[2]) * mrbar)
    out('VISCOSITY_MR_UCL', Fraction(D4[2]) * mrbar)


def attributes(directory):
    oj = rows(directory, 'orangejuice.csv')
    d = [int(r['D']) for r in oj]
    n = [int(r['size']) for r in oj]
    keep = [i for i in range(30) if i + 1 not in (15, 23)]
    print('// orangejuice, p chart of samples 1..30, and without samples 15 and 23')
    for name, idx in (('OJ_P', range(30)), ('OJ_REVISED_P', keep)):
        pbar = Fraction(sum(d[i] for i in idx), sum(n[i] for i in idx))
        sig = math.sqrt(float(pbar * (1 - pbar)) / 50)
        out(name + 'BAR', pbar)
        out(name + '_UCL', float(pbar) + 3 * sig)
        out(name + '_LCL', max(0.0, float(pbar) - 3 * sig))
    c = [int(r['x']) for r in rows(directory, 'circuit.csv')]
    keep = [i for i in range(26) if i + 1 not in (6, 20)]
    print('// circuit, c chart of samples 1..26, and without samples 6 and 20')
    for name, idx in (('CIRCUIT_C', range(26)), ('CIRCUIT_REVISED_C', keep)):
        cbar = Fraction(sum(c[i] for i in idx), len(idx))
        out(name + 'BAR', cbar)
        out(name + '_UCL', float(cbar) + 3 * math.sqrt(cbar))
        out(name + '_LCL', max(0.0, float(cbar) - 3 * math.sqrt(cbar)))
    pc = rows(directory, 'pcmanufact.csv')
    x = [int(r['x']) for r in pc]
    size = [int(r['size']) for r in pc]
    ubar = Fraction(sum(x), sum(size))
    print('// pcmanufact, u chart')
    out('PC_UBAR', ubar)
    out('PC_U_UCL', float(ubar) + 3 * math.sqrt(ubar / 5))
    out('PC_U_LCL', max(0.0, float(ubar) - 3 * math.sqrt(ubar / 5)))
    dc = rows(directory, 'dyedcloth.csv')
    x = [int(r['x']) for r in dc]
    units = [2 * Fraction(r['size']) for r in dc]  # counted in 25 square metre units
    ubar = sum(x) / sum(units)
    print('// dyedcloth in 25 m2 units, u chart with its own limits at each sample')
    out('DYED_UBAR', ubar)
    out_list('DYED_U_UCL', [float(ubar) + 3 * math.sqrt(ubar / u) for u in units])


def main():
    directory = sys.argv[1]
    print('// Generated by tests/reference_report.py from the CSV files of tests/data; do not edit.')
    print('#pragma once')
    print()
    print('namespace reference_report {')
    piston(directory)
    viscosity(directory)
    attributes(directory)
    print('}  // namespace reference_report')


if __name__ == '__main__':
    main()
