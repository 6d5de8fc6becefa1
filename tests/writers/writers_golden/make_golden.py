#!/usr/bin/env python3
"""Independent reference for the export golden files (writers_golden/*).

Renders the small test pattern of writers_golden_test.cpp by the layout rules of each format,
using Python's decimal arithmetic for the masks and number forms; the C++ writers are checked
against its output byte for byte. Run it from this folder to regenerate the files.
"""
import math
import struct
from decimal import Decimal, ROUND_HALF_UP, ROUND_HALF_EVEN

CRLF = "\r\n"


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


# The test pattern (built identically in writers_golden_test.cpp).
NPTS = 13
STEP = f32(0.02)
XX = [f32(f32(10.0) + f32(STEP * float(i))) for i in range(NPTS)]
COUNTS = [f32(v) for v in (0, 1, 12.5, 13.5, 100.49, 999.5, 1234.5, 65535, 70000.4, -2.5, 5,
                           99999, 40)]
TITLE = "Quartz SRM 1"
YEAR, MONTH, DAY = 2027, 3, 5
WAVELENGTH = 1.5405981  # written when none was known
FOURIER = [(1234.5, 0.0), (17.25, -90.0), (1.0 / 3.0, 45.5), (0.5, 180.0)]


def mask(v, m):
    """Digit mask: '#' optional digit, '0' forced digit, '.' point; half away from zero."""
    int_part, _, frac_part = m.partition(".")
    decimals = len(frac_part)
    q = Decimal(v).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP)
    neg = q < 0
    q = abs(q)
    digits = f"{q:.{decimals}f}"
    whole, _, frac = digits.partition(".")
    forced = int_part.count("0")
    whole = whole.lstrip("0")
    if len(whole) < forced:
        whole = "0" * (forced - len(whole)) + whole
    text = whole + ("." if "." in m else "") + frac
    if neg and q != 0:
        text = "-" + text
    return text


def pad(text, width):
    assert len(text) <= width, (text, width)
    return " " * (width - len(text)) + text


def free(v, sig):
    """Free form: sign blank or '-', magnitude rounded to sig digits, trailing blank."""
    sign = "-" if v < 0 else " "
    d = Decimal(abs(v))
    if d == 0:
        return sign + "0 "
    exp = d.adjusted()
    q = d.quantize(Decimal(1).scaleb(exp - sig + 1), rounding=ROUND_HALF_EVEN)
    text = f"{q:f}"
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    if text.startswith("0."):
        text = text[1:]
    return sign + text + " "


def free_single(v):
    return free(v, 7)


def free_double(v):
    return free(v, 15)


def free_int(n):
    return (" " if n >= 0 else "-") + str(abs(n)) + " "


def short_int(n):
    return free_int(n)[:-1]


def tight_int(n):
    return free_int(n).strip()


def zone_step(length):
    nxt = (length // 14 + 1) * 14
    return " " * (nxt - length)


def whole(v):
    return int(Decimal(v).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def today():
    return pad(f"{YEAR:04d}-{MONTH:02d}-{DAY:02d}", 20)


def columns(per_line, field, filler=""):
    out = ""
    full = NPTS // per_line
    i = 0
    for _ in range(full):
        for _ in range(per_line):
            out += field(COUNTS[i])
            i += 1
        out += CRLF
    rest = NPTS - full * per_line
    if rest:
        for _ in range(rest):
            out += field(COUNTS[i])
            i += 1
        if filler:
            out += filler * (per_line - rest)
    return out


def title_right(width):
    return TITLE[:width] if len(TITLE) >= width else pad(TITLE, width)


def write(name, text):
    with open(name, "w", newline="", encoding="latin-1") as f:
        f.write(text)


def main():
    x1, xn = XX[0], XX[-1]
    write("golden.pow",
          title_right(18) + " 300K, " + " start" + pad(mask(x1, "##0.000"), 7) + " stop" +
          pad(mask(xn, "##0.000"), 7) + " step" + pad(mask(STEP, "#.000"), 5) + today() + CRLF +
          columns(10, lambda v: pad(mask(v, "######0."), 8)))
    write("golden.cpi",
          CRLF.join(["SIETRONICS XRD SCAN", mask(x1, "###.000"), mask(xn, "###.000"),
                     mask(STEP, "###.000"), "Cu", "1.5405981",
                     f"{MONTH:02d}-{DAY:02d}-{YEAR:04d}", "1", TITLE, "SCANDATA"] +
                    [tight_int(whole(v)) for v in COUNTS]) + CRLF)
    write("golden.xdd",
          CRLF.join([TITLE, free_single(x1), free_single(STEP), free_single(xn), "1", "2",
                     free_double(WAVELENGTH)] + [free_int(whole(v)) for v in COUNTS]) + CRLF)
    header = "".join(pad(mask(v, "###0.000"), 8) for v in (x1, STEP, xn))
    write("golden_fullprof.dat", header + CRLF + columns(10, lambda v: pad(mask(v, "#######0"), 8)))
    write("golden_lhpm.dat", header + title_right(18) + CRLF +
          columns(10, lambda v: pad(mask(v, "######0."), 8)))
    write("golden_dbws.dat", header + TITLE.ljust(56)[:56] + CRLF +
          columns(8, lambda v: pad(mask(v, "#####0."), 7) + " "))
    records = -(-NPTS // 10)
    gsas1 = ("  " + pad(mask(x1, "###0.000"), 6) + pad(mask(STEP, "###0.000"), 8) +
             pad(mask(xn, "###0.000"), 8) + "  " + title_right(18) +
             pad(f"{DAY}.{MONTH}.{YEAR}", 22) + " " * 14)
    gsas2 = ("BANK 1" + pad(short_int(NPTS), 5) + pad(short_int(records), 5) + " " + "CONST" +
             pad(free_single(f32(100.0 * x1))[:-1], 5) + pad(free_single(f32(100.0 * STEP))[:-1], 5) +
             " 0 0 STD" + " " * 39)
    assert len(gsas1) == 80 and len(gsas2) == 79
    write("golden_gsas.dat", gsas1 + CRLF + gsas2 + CRLF +
          columns(10, lambda v: pad(mask(v, "#######0"), 8), "       0"))
    write("golden.int", "GENERAL" + CRLF + free_int(NPTS) + CRLF +
          "".join(mask(x, "##0.00") + pad(short_int(whole(v)), 7) + CRLF for x, v in zip(XX, COUNTS)))
    count8 = pad(short_int(NPTS), 8)
    duo2 = ("DUO" + count8 + ".000" + pad(mask(x1, "#####0.00000"), 12) +
            pad(mask(STEP, "#####0.00000"), 12) + pad(mask(xn, "####0.000000"), 12) +
            "    300.0000   1" + count8)
    assert len(duo2) == 75
    write("golden.duo", TITLE + ",  300K, 50KV/200mA, Gelvan format, " + today() + CRLF + duo2 +
          CRLF + columns(8, lambda v: pad(mask(v, "######0."), 8)))
    xy = TITLE + "  " + "Original Data" + CRLF + free_int(NPTS) + CRLF
    for x, v in zip(XX, COUNTS):
        line = free_single(x)
        line += zone_step(len(line)) + free_single(math.floor(v))
        xy += line + CRLF
    write("golden.xrd", xy)
    fourier = ""
    for amp, phase in FOURIER:
        line = free_double(amp)
        line += zone_step(len(line)) + free_double(phase)
        fourier += line + CRLF
    write("golden_fourier.txt", fourier)


if __name__ == "__main__":
    main()
