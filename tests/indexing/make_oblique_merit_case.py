#!/usr/bin/python3
# Makes tests/indexing/data/oblique_triclinic_lines.txt: the observed lines of a triclinic cell
# whose angles are all far from 90 degrees, with the figure of merit M(20) that an independent
# refinement and enumeration give for them (numpy; run with the system python, /usr/bin/python3).
#
#   /usr/bin/python3 tests/indexing/make_oblique_merit_case.py > tests/indexing/data/oblique_triclinic_lines.txt
#
# The cell 4.105, 4.560, 5.186 A, 56.69, 57.19, 56.49 degrees (Cu K-alpha1) has lines with h = 2
# or k = 2 among its first 20, where the diagonal terms h^2 A11 and k^2 A22 alone would stop at
# index 1 (h = 2 and k = 2 alone lie beyond the largest line). Its first 25 distinct lines,
# each moved by a fixed error below 6e-5 in sin^2(theta), are the observed lines. The
# independent figure: the six coefficients of sin^2(theta) fitted by least squares to the 25
# lines with their true indices; every triple of a box far larger than the cell needs, one of
# each +-pair, gives the calculated lines; N20 is their number up to the 20th observed line, eps
# the mean distance of the first 20 observed lines to their nearest calculated line, and
# M20 = Q20 / (2 eps N20) (de Wolff, J. Appl. Cryst. 1 (1968) 108).
import itertools
import math

import numpy as np

WAVE = 1.5405981
CELL = (4.105, 4.560, 5.186, 56.69, 57.19, 56.49)
COUNT = 25
BOX = 12


def reciprocal_form(a, b, c, al, be, ga):
    r = math.pi / 180
    ca, cb, cg = math.cos(al * r), math.cos(be * r), math.cos(ga * r)
    g = np.array([[a * a, a * b * cg, a * c * cb],
                  [a * b * cg, b * b, b * c * ca],
                  [a * c * cb, b * c * ca, c * c]])
    return WAVE ** 2 / 4 * np.linalg.inv(g)


def half_space():
    return np.array([t for t in itertools.product(range(-BOX, BOX + 1), repeat=3)
                     if t[2] > 0 or (t[2] == 0 and (t[1] > 0 or (t[1] == 0 and t[0] > 0)))])


def main():
    q = reciprocal_form(*CELL)
    triples = half_space()
    s = np.einsum('ij,jk,ik->i', triples, q, triples)
    order = np.argsort(s)
    s, triples = s[order], triples[order]
    # The index box holds every line up to the largest observed one with room to spare.
    bound = np.sqrt((s[COUNT] + 0.01) * np.diag(np.linalg.inv(q)))
    assert bound.max() < BOX / 2, bound
    assert np.diff(s[:COUNT + 1]).min() > 0.0008, "lines too close for the tolerances"

    errors = 6e-5 * np.array([math.sin(2.3 * i + 0.7) for i in range(COUNT)])
    observed = np.round(s[:COUNT] + errors, 10)
    hkl = triples[:COUNT]

    # Least squares in the refinement's terms: h^2, k^2, l^2, hl, hk, kl.
    h, k, l = hkl[:, 0], hkl[:, 1], hkl[:, 2]
    design = np.column_stack([h * h, k * k, l * l, h * l, h * k, k * l]).astype(float)
    coeff, *_ = np.linalg.lstsq(design, observed, rcond=None)
    qf = np.array([[coeff[0], coeff[4] / 2, coeff[3] / 2],
                   [coeff[4] / 2, coeff[1], coeff[5] / 2],
                   [coeff[3] / 2, coeff[5] / 2, coeff[2]]])
    calc = np.sort(np.einsum('ij,jk,ik->i', triples, qf, triples))

    q20 = observed[19]
    n20 = int(np.count_nonzero(calc <= q20))
    eps = np.mean([np.min(np.abs(calc - x)) for x in observed[:20]])
    m20 = q20 / (2 * eps * n20)

    print("# Observed lines of a triclinic cell with angles far from 90 degrees, and their M(20).")
    print("# Made by: /usr/bin/python3 tests/indexing/make_oblique_merit_case.py"
          " > tests/indexing/data/oblique_triclinic_lines.txt")
    print("cell %.3f %.3f %.3f %.2f %.2f %.2f" % CELL)
    print("N20 %d" % n20)
    print("M20 %.4f" % m20)
    for x in observed:
        print("line %.10f" % x)


if __name__ == "__main__":
    main()
