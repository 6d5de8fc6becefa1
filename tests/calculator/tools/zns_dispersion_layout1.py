#!/usr/bin/env python3
# Reference table of layout 1 for zinc blende (acentric, F lattice) with anomalous dispersion,
# computed from the listing's rules alone: A(HKL) is A (f0 + f'), B(HKL) is B+, /F(HKL)/ is
# /F+/, PHA.ANG. is the angle of B+ over A; the intensity uses the mean of /F+/^2 and /F-/^2
# with half the multiplicity. Single-precision steps are rounded to binary32 as the calculator
# computes them, the structure-factor sums are double precision.
#
# Produced the fixture with:
#   python3 tests/calculator/tools/zns_dispersion_layout1.py > tests/calculator/fixtures/zns_dispersion_layout1.txt
import math
import struct
from decimal import Decimal, ROUND_HALF_EVEN


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


TWO_PI = 6.283185307179586
DEG = f32(TWO_PI / 360.0)
E = f32(2.7182817)

# The job: a = 5.4093 A, Cu K-alpha1, theta 5 to 40 degrees, identity operator, F lattice.
A_CELL = f32(5.4093)
WAVE = f32(1.54056)
THMIN, THMAX = f32(5.0), f32(40.0)
CENTRE, CENTRING = 1.0, 4.0
# symbol, form-factor a1 b1 a2 b2 a3 b3 a4 b4 c (International Tables), f', f'', atoms (x, y, z, FMULT, OCCUP, B)
KINDS = [
    ("ZN", [14.0743, 3.2655, 7.0318, 0.2333, 5.1652, 10.3163, 2.41, 58.7097, 1.3041], -1.612, 0.678,
     [(0.0, 0.0, 0.0, 1.0, 1.0, 0.5)]),
    ("S", [6.9053, 1.4679, 5.2034, 22.2151, 1.4379, 0.2536, 1.5863, 56.172, 0.8669], 0.319, 0.557,
     [(0.25, 0.25, 0.25, 1.0, 1.0, 0.6)]),
]


def fmt_f(value, width, decimals, scale=0):
    d = Decimal(value) * (Decimal(10) ** scale)
    text = str(d.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_EVEN))
    if text.startswith("0.") and len(text) > width:
        text = text[1:]
    return text.rjust(width) if len(text) <= width else "*" * width


def fmt_i(value, width):
    text = str(value)
    return text.rjust(width) if len(text) <= width else "*" * width


def multiplicity(h, k, l):  # cubic, high Laue symmetry
    if h == k:
        return 12 if l == 0 else (8 if l == h else 24)
    if l == 0:
        return 6 if k == 0 else 24
    return 24 if k == l else 48


def main():
    QL = f32(f32(WAVE * WAVE) / 4.0)
    QA = f32(QL / f32(A_CELL * A_CELL))
    smax = f32(math.sin(f32(THMAX * DEG)))
    smin = f32(math.sin(f32(THMIN * DEG)))
    S2MAX, S2MIN = f32(smax * smax), f32(smin * smin)
    table = []
    for h in range(0, 20):
        for k in range(0, h + 1):
            for l in range(0, k + 1):
                if h == 0:
                    continue
                q = f32((l * l + k * k + h * h) * QA)
                if q > S2MAX or q < S2MIN:
                    continue
                if (h + k) % 2 or (k + l) % 2:  # F lattice
                    continue
                table.append((q, h, k, l))
    table.sort()
    assert len({q for q, *_ in table}) == len(table), "no equal sin^2 theta: the order is the sort's alone"

    rows = []
    for s, h, k, l in table:
        theta = f32(f32(math.atan(f32(math.sqrt(f32(s / f32(1.0 - s)))))) * f32(57.29578))
        sin_theta = f32(f32(math.sin(f32(theta * f32(0.0174533)))) / WAVE)
        s2 = f32(sin_theta * sin_theta)
        cos2 = f32(1.0 - f32(2.0 * s))
        cos_theta = f32(math.sqrt(f32(1.0 - s)))
        lp = f32(f32(1.0 + f32(cos2 * cos2)) / f32(f32(2.0 * s) * cos_theta))
        m = multiplicity(h, k, l)
        A = B = AI = BI = 0.0
        for _, sf, delfr, delfi, atoms in KINDS:
            sc = ss = 0.0
            for x, y, z, fmult, occup, btemp in atoms:
                t = f32(E ** f32(-f32(btemp) * s2))
                w = f32(f32(occup) * f32(fmult))
                phi = TWO_PI * (h * f32(x) + k * f32(y) + l * f32(z))
                sc += f32(t * w) * math.cos(phi)
                ss += f32(t * w) * math.sin(phi)
            f = 0.0
            for i in range(4):
                f = f32(f + f32(f32(sf[2 * i]) * f32(math.exp(f32(-f32(sf[2 * i + 1]) * s2)))))
            f = f32(f32(f + f32(sf[8])) + f32(delfr))
            A += sc * f
            B += ss * f
            AI += sc * f32(delfi) * CENTRE * CENTRING
            BI += ss * f32(delfi) * CENTRING
        A *= CENTRE * CENTRING
        B *= CENTRING
        a_plus = f32(A - BI)
        b_plus = f32(B + AI)
        fsq = A * A + B * B + AI * AI + BI * BI
        intensity = f32(f32(lp * f32(m / 2.0)) * fsq)
        rows.append((h, k, l, theta, s, intensity, a_plus, b_plus, A, m, lp))

    imax = max(r[5] for r in rows)
    print("1 H  K  L    THETA  SIN2*1000 INT.SCALED   INTENSITY UNSCALED           /F(HKL)/        A(HKL)        B(HKL) PHA.ANG. MULT    LPG ")
    for h, k, l, theta, s, intensity, a_plus, b_plus, A, m, lp in rows:
        scaled = intensity * 1000.0 / imax
        a_prime = A + 0.000001
        f_plus = math.sqrt(b_plus * b_plus + (a_plus + 0.000001) ** 2)
        pha = math.atan2(b_plus, a_prime) * 360.0 / TWO_PI
        print(fmt_i(h, 3) + fmt_i(k, 3) + fmt_i(l, 3) + fmt_f(theta, 9, 2) + fmt_f(s, 10, 2, 3) +
              fmt_f(scaled, 10, 1) + fmt_f(intensity, 22, 1) + fmt_f(f_plus, 20, 1) + fmt_f(a_prime, 14, 2) +
              fmt_f(b_plus, 14, 2) + fmt_f(pha, 8, 2) + fmt_i(m, 3) + fmt_f(lp, 8, 2))


if __name__ == "__main__":
    main()
