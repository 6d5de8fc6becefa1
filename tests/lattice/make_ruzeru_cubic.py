#!/usr/bin/python3
# Makes tests/lattice/ruzeru_cubic.txt: the refinement listing of a silicon pattern from its card
# block on, with every number computed here by numpy, independently of the program:
#
#   /usr/bin/python3 tests/lattice/make_ruzeru_cubic.py > tests/lattice/ruzeru_cubic.txt
#
# The fit is the one the listing describes: a zero offset of theta and the reciprocal edge a* of
# a cubic cell, the wavelength held, least squares on theta in radians by Gauss-Newton with ten
# passes (nine updates, the tenth evaluates and inverts at the final values). The standard
# deviations are the diagonal of the inverse normal matrix times the variance of fit; the direct
# edge follows as 1/a* with sigma(a) = sigma(a*)/a*^2. Numbers are written by the listing's masks:
# "#" a digit left out when it would be a leading zero of the whole part or a trailing zero of the
# fraction, "0" a digit always written, the point always written, halves rounded away from zero;
# a value that rounds to zero is written without a sign.
import math
import sys
from decimal import ROUND_HALF_UP, Decimal, localcontext

import numpy as np

CRLF = "\r\n"
DEG_PER_RAD = 180.0 / (4.0 * math.atan(1.0))
PASSES = 10

SAMPLE = "Si"
WAVELENGTH = np.float32(1.540598)  # Angstrom, held in single precision as the window holds it
START_EDGE = np.float32(5.40)  # Angstrom
# Silicon (a = 5.4309 Angstrom) with a theta zero of 0.02 degrees, each 2theta read off with an
# error of up to 0.06 degrees; the 511 line is 0.10 degrees high.
OBSERVATIONS = (
    (1, 1, 1, "28.487"),
    (2, 2, 0, "47.330"),
    (3, 1, 1, "56.180"),
    (4, 0, 0, "69.160"),
    (3, 3, 1, "76.450"),
    (4, 2, 2, "88.011"),
    (5, 1, 1, "95.094"),
    (4, 4, 0, "106.760"),
)


def fixed(value, mask):
    """A number by a mask of "#", "0" and "." (no exponent)."""
    whole, _, frac = mask.partition(".")
    decimals = len(frac)
    required = frac.rfind("0") + 1
    with localcontext() as ctx:
        ctx.rounding = ROUND_HALF_UP
        ctx.prec = 60
        text = format(Decimal(float(value)).quantize(Decimal(1).scaleb(-decimals)), "f")
    negative = text.startswith("-")
    text = text.lstrip("-")
    int_digits, _, frac_digits = text.partition(".")
    frac_digits = frac_digits.rstrip("0")
    frac_digits += "0" * (required - len(frac_digits))
    int_digits = int_digits.lstrip("0")
    int_digits = "0" * (whole.count("0") - len(int_digits)) + int_digits
    out = int_digits + ("." + frac_digits if "." in mask else "")
    if negative and any(c not in "0." for c in out):
        out = "-" + out
    return out


def scientific(value):
    """A number by the mask "0.0000000E-00"."""
    if value == 0:
        return "0.0000000E00"
    with localcontext() as ctx:
        ctx.rounding = ROUND_HALF_UP
        ctx.prec = 60
        text = format(Decimal(float(value)), ".7E")
    mantissa, _, exponent = text.partition("E")
    e = int(exponent)
    return mantissa + "E" + ("-" if e < 0 else "") + "%02d" % abs(e)


def field(value, mask, width):
    return fixed(value, mask).rjust(width)


def values_line(p):
    masks = ("##0.000", "###0.00000", "##0.00000", "##0.00000", "##0.00000", "##0.000", "##0.000", "##0.000")
    return "".join(field(v, m, 9) for v, m in zip(p, masks)) + CRLF


def reciprocal_line(edges, angles):
    return ("   RECIP. LATTICE:" + "".join(field(e, "##0.00000", 9) for e in edges)
            + "".join(field(a, "##0.000", 9) for a in angles) + CRLF)


def main():
    h = np.array([o[0] for o in OBSERVATIONS], dtype=float)
    k = np.array([o[1] for o in OBSERVATIONS], dtype=float)
    l = np.array([o[2] for o in OBSERVATIONS], dtype=float)
    two_theta = np.array([np.float32(o[3]) for o in OBSERVATIONS], dtype=np.float32)
    # Observed theta in radians, stored in single precision.
    theta_obs = np.array([np.float32(float(t) / DEG_PER_RAD / 2) for t in two_theta], dtype=float)
    n = len(OBSERVATIONS)
    root_n = np.sqrt(h * h + k * k + l * l)
    half_lambda = float(WAVELENGTH) * 0.5

    def model(zero, a_star):
        sine = half_lambda * a_star * root_n
        theta = np.arcsin(sine)
        # d theta / d zero = 1; d theta / d a* with b* = c* = a* moving together.
        jacobian = np.column_stack([np.ones(n), half_lambda * root_n / np.cos(theta)])
        return zero + theta, jacobian

    p = np.array([0.0, 1.0 / float(START_EDGE)])
    start_recip = p[1]
    trace = []
    for step in range(PASSES):
        trace.append("".join("  " + scientific(v) for v in p) + CRLF)
        calc, jac = model(p[0], p[1])
        inverse = np.linalg.inv(jac.T @ jac)
        if step == PASSES - 1:
            break
        p = p + inverse @ (jac.T @ (theta_obs - calc))
    calc, _ = model(p[0], p[1])
    residual_sum = float(np.sum((calc - theta_obs) ** 2))
    variance = residual_sum / (n - 2)
    r_factor = math.sqrt(residual_sum / float(np.sum(theta_obs ** 2)))
    sigma = np.sqrt(np.diag(inverse) * variance)

    zero_deg = p[0] * DEG_PER_RAD
    edge = 1.0 / p[1]
    edge_sigma = sigma[1] / p[1] ** 2
    rule = "-" * 50

    out = []
    out.append("   " + rule + CRLF)
    out.append("   Input data file for " + SAMPLE + CRLF)
    out.append("   " + rule + CRLF)
    out.append("   " + SAMPLE + CRLF)
    out.append("   " + fixed(1, "##") + "  " + fixed(PASSES, "#0") + CRLF)
    out.append("   " + fixed(WAVELENGTH, "###.######") + "  " + fixed(0, "#0.####") + CRLF)
    out.append("   " + fixed(0, "#0") + "  " + fixed(1, "#0") + "  " + CRLF)
    out.append("   " + fixed(START_EDGE, "##0.#####") + "  " + fixed(START_EDGE, "##0.####0") + "  "
               + fixed(START_EDGE, "##0.####0") + "  " + "".join(fixed(90, "##0.#####") + "  " for _ in range(3)) + CRLF)
    out.append("   " + fixed(1, "#0") + "   " + fixed(0, "#0") + "  " + "  ".join(fixed(0, "#0") for _ in range(4)) + CRLF)
    for (hh, kk, ll, _), t in zip(OBSERVATIONS, two_theta):
        out.append(field(hh, "###0", 5) + field(kk, "###0", 5) + field(ll, "##0", 5) + field(t, "##0.000", 12) + CRLF)
    out.append("    0    0    0" + CRLF)
    out.append(rule + CRLF)
    out.append(CRLF)
    out.append("   NUMBER OF OBSERVATIONS    :   " + fixed(n, "###0") + CRLF)
    out.append("   MAX. NUMBER OF ITERATIONS :   " + fixed(PASSES, "#0") + CRLF)
    out.append("   CONTRAINTS OF REFINEMENT  :   A=B=C " + CRLF)
    out.append("   INITIAL VALUES :   " + CRLF)
    out.append("   ZERO    LAMBDA       A       B        C      ALPHA     BETA    GAMMA" + CRLF)
    out.append("     " + fixed(1, "0.") + "".join("       " + fixed(f, "0.") for f in (0, 1, 0, 0, 0, 0, 0)) + CRLF)
    out.append(values_line([0, WAVELENGTH, START_EDGE, START_EDGE, START_EDGE, 90, 90, 90]))
    out.append(reciprocal_line([start_recip] * 3, [90] * 3))
    out.append("   VOLUME (A**2)   :  " + fixed(float(START_EDGE) ** 3, "##0.00000") + CRLF)
    out.append(CRLF)
    out.append("   NUMBER OF INDEPEDNET PARAMETERS : " + fixed(2, "#0") + CRLF)
    out.append(CRLF)
    out.extend(trace)
    out.append("   END VALUES    : (STANDARD DEVIATIONS:2ND LINE )" + CRLF)
    out.append("   PLEASE NOTE THAT THE CONSTRAINTS OF  REFINEMENT ACT ON" + CRLF)
    out.append("   RECIPROCAL PARAMETERS  AND NOT ON THE DIRECT PAPARAMETRES." + CRLF)
    out.append("   ZERO    LAMBDA       A       B        C      ALPHA     BETA    GAMMA  " + CRLF)
    out.append(values_line([zero_deg, WAVELENGTH, edge, edge, edge, 90, 90, 90]))
    out.append(values_line([sigma[0] * DEG_PER_RAD, 0, edge_sigma, edge_sigma, edge_sigma, 0, 0, 0]))
    out.append(reciprocal_line([p[1]] * 3, [90] * 3))
    out.append("   VOLUME (A**2)   :  " + fixed(edge ** 3, "##0.00000") + CRLF)
    out.append(CRLF)
    out.append("     H     K     L  TH(OBS)    TH-ZERO    TH(CALC)     DIFF." + CRLF)
    out.append(CRLF)
    over2 = over1 = 0
    for i, (hh, kk, ll, _) in enumerate(OBSERVATIONS):
        obs = theta_obs[i] * DEG_PER_RAD
        cal = calc[i] * DEG_PER_RAD
        diff = (obs - zero_deg) - (cal - zero_deg)
        if abs(diff) > 0.02:
            over2 += 1
        elif abs(diff) > 0.01:
            over1 += 1
        out.append(field(hh, "##0", 6) + field(kk, "##0", 6) + field(ll, "##0", 6) + field(obs, "##0.00000", 10)
                   + field(obs - zero_deg, "##0.00000", 10) + field(cal - zero_deg, "##0.00000", 10)
                   + field(diff, "##0.00000", 10) + CRLF)
    if over2:
        out.append("   *****  " + fixed(over2, "##0") + " LINES WITH DIFF. >0.02, PLEASE CHECK!!!" + CRLF)
    if over1:
        out.append("   *****  " + fixed(over1, "##0") + " LINES WITH DIFF. >0.01, PLEASE CHECK!" + CRLF)
    out.append("   SQRT(SUM(TH O-C)**2)/(NREF-NPAR))*1000 =     " + fixed(math.sqrt(variance) * 1000, "0.00000") + CRLF)
    out.append("   R FACTOR :      " + fixed(r_factor, "0.00000") + CRLF)
    out.append(CRLF)
    out.append("     H     K     L     D(OBS)    D(CALC)" + CRLF)
    out.append(CRLF)
    for i, (hh, kk, ll, _) in enumerate(OBSERVATIONS):
        d_obs = half_lambda / math.sin(theta_obs[i] - p[0])
        d_calc = half_lambda / math.sin(calc[i] - p[0])
        out.append(field(hh, "##0", 6) + field(kk, "##0", 6) + field(ll, "##0", 6) + field(d_obs, "##0.00000", 11)
                   + field(d_calc, "##0.00000", 11) + CRLF)
    sys.stdout.buffer.write("".join(out).encode("ascii"))


if __name__ == "__main__":
    main()
