#!/usr/bin/env python3
"""Writes the inputs of the report command's whole-process timings into DIR: full.csv, 6553
samples of 10 readings in the wide form (the most a data file holds), and long.csv, 32,765 rows
of 6553 samples of 5 in the long form. Fixed seeds, so every run times the same bytes.

Usage: python3 bench/report_files.py DIR
  vardek-report import DIR/full.csv -o DIR/FULL.SPC --values x1,...,x10
  time vardek-report stats DIR/FULL.SPC --json          (beside: cat DIR/FULL.SPC)
  time vardek-report import DIR/long.csv -o DIR/LONG.SPC --sample sample --values diameter \\
      --decimals 3 --base 74 --force                    (beside: cat DIR/long.csv)
"""
import random
import sys

d = sys.argv[1]
r = random.Random(7)
with open(d + '/full.csv', 'w') as f:
    f.write('sample,' + ','.join('x%d' % j for j in range(1, 11)) + '\n')
    for i in range(1, 6554):
        f.write('%d,%s\n' % (i, ','.join('%.3f' % r.gauss(74.0, 0.01) for _ in range(10))))
with open(d + '/long.csv', 'w') as f:
    f.write('sample,reading,diameter\n')
    for i in range(1, 6554):
        for j in range(1, 6):
            f.write('%d,%d,%.3f\n' % (i, j, 74 + r.randint(-40, 40) / 1000))
