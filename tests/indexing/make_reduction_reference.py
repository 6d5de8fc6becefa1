#!/usr/bin/python3
# Makes tests/indexing/data/reduction_reference.tsv: random cells and their Niggli-reduced cells
# by cctbx (Debian package python3-cctbx; run with the system python: /usr/bin/python3).
#
#   /usr/bin/python3 tests/indexing/make_reduction_reference.py > tests/indexing/data/reduction_reference.tsv
#
# Each case starts from a random reduced cell G0 (the cctbx Niggli cell of a random cell) that is
# kept only when it stands clear of every tolerance test of the reduction: each difference that
# the main conditions, the special conditions and the general-group form tests compare is at
# least MARGIN = 0.2 A^2 away from zero (the reduction's tolerance is 0.05 A^2), and no scalar
# product is near zero. The input cell is G0 seen through the inverse of a random unimodular
# matrix N whose entries lie in the reduction's search range (diagonal 1, 2, -2; off-diagonal
# 0, +-1, +-2, +-3), so that N brings the input back to G0 in the first search pass. The
# reference is cctbx's Niggli cell of the input cell (it equals G0); flat input cells that would
# magnify the reduction's rounded degree factor are left out. The form column is 31 for
# an all-acute reduced cell (type I) and 44 otherwise (type II): no special form applies.
import math
import random

from cctbx import uctbx

MARGIN = 0.2
DIAGONAL = (1, 2, -2)
OFF = (0, 1, -1, 2, -2, 3, -3)


def metric(uc):
    aa, bb, cc, ab, ac, bc = uc.metrical_matrix()
    return aa, bb, cc, bc, ac, ab  # A, B, C, D, E, F


def clear_of_tolerances(A, B, C, D, E, F):
    aD, aE, aF = abs(D), abs(E), abs(F)
    typeI = D > 0 and E > 0 and F > 0
    diffs = [aD, aE, aF, B - A, C - B, aD - B / 2, aE - A / 2, aF - A / 2,
             aD - aE, aE - aF, aD - aF]
    if typeI:
        diffs += [D - A / 4, D - F / 2, D - E / 2, E - F / 2, aF - 2 * aE, aF - 2 * aD,
                  aE - 2 * aD]
    else:
        diffs += [aD + aE + aF - (A + B) / 2, D + (B - aF) / 2, E + (A - aF) / 2,
                  A - 2 * aE - aF, aD + aE, aE + aF]
    return all(abs(x) > MARGIN for x in diffs)


def det3(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def inverse_unimodular(m):
    d = det3(m)
    cof = [[0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            r = [k for k in range(3) if k != i]
            c = [k for k in range(3) if k != j]
            minor = m[r[0]][c[0]] * m[r[1]][c[1]] - m[r[0]][c[1]] * m[r[1]][c[0]]
            cof[i][j] = (-1) ** (i + j) * minor
    return [[cof[j][i] * d for j in range(3)] for i in range(3)]  # adjugate / det, det = +-1


def transform(m, G):
    A, B, C, D, E, F = G
    g = [[A, F, E], [F, B, D], [E, D, C]]
    def p(u, v):
        return sum(u[i] * g[i][j] * v[j] for i in range(3) for j in range(3))
    return p(m[0], m[0]), p(m[1], m[1]), p(m[2], m[2]), p(m[1], m[2]), p(m[0], m[2]), p(m[0], m[1])


def cell_of(G):
    A, B, C, D, E, F = G
    a, b, c = math.sqrt(A), math.sqrt(B), math.sqrt(C)
    return (a, b, c, math.degrees(math.acos(D / (b * c))), math.degrees(math.acos(E / (a * c))),
            math.degrees(math.acos(F / (a * b))))


def main():
    rng = random.Random(20261214)
    print("# Random cells and their Niggli-reduced cells by cctbx; made by "
          "tests/indexing/make_reduction_reference.py")
    print("# a\tb\tc\talpha\tbeta\tgamma\tra\trb\trc\tralpha\trbeta\trgamma\tform")
    cases = 0
    while cases < 200:
        params = (rng.uniform(3, 15), rng.uniform(3, 15), rng.uniform(3, 15),
                  rng.uniform(60, 120), rng.uniform(60, 120), rng.uniform(60, 120))
        try:
            G0 = metric(uctbx.unit_cell(params).niggli_cell())
        except Exception:
            continue  # no cell for these angles
        if not clear_of_tolerances(*G0):
            continue
        while True:
            N = [[rng.choice(DIAGONAL) if i == j else rng.choice(OFF) for j in range(3)]
                 for i in range(3)]
            if abs(det3(N)) == 1:
                break
        Gin = transform(inverse_unimodular(N), G0)
        assert all(abs(x - y) < 1e-6 * max(1, abs(y)) for x, y in zip(transform(N, Gin), G0))
        cell = cell_of(Gin)
        if max(cell[:3]) > 60:
            continue
        if min(abs(math.cos(math.radians(x))) for x in cell[3:]) < 0.01:
            continue  # an input angle near 90 degrees would be cleaned to 90
        reduced = uctbx.unit_cell(cell).niggli_cell().parameters()
        # The reduction turns degrees into radians by 0.01745329, 1.5e-8 short of pi/180; a
        # flat input cell magnifies that into its reduced cell. Keep the cells on which it moves
        # the reduced cell by less than 1e-5 relative.
        rounded = cell[:3] + tuple(x * 0.01745329 / (math.pi / 180) for x in cell[3:])
        moved = uctbx.unit_cell(rounded).niggli_cell().parameters()
        if max(abs(x - y) / y for x, y in zip(moved, reduced)) > 1e-5:
            continue
        typeI = all(x < 90 for x in reduced[3:])
        print("\t".join("%.10f" % x for x in cell + tuple(reduced)) + "\t%d" % (31 if typeI else 44))
        cases += 1


main()
