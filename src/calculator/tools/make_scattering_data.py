#!/usr/bin/env python3
"""Writes scattering_data.cpp, the calculator's compiled scattering tables, from the three
tab-separated data files (xray-form-factors.tsv, anomalous-dispersion.tsv, neutron-lengths.tsv).

    python3 make_scattering_data.py <folder with the .tsv files> <output .cpp>

Numbers are copied as their decimal text with an f suffix, so the compiler rounds each to the
nearest single-precision value, exactly as reading the text would. The row order of the files
is the lookup order and is kept.
"""
import os
import sys


def read_rows(path, columns):
    with open(path, encoding="ascii") as f:
        lines = [line.rstrip("\n").split("\t") for line in f if line.strip("\n") != ""]
    header, rows = lines[0], lines[1:]
    if len(header) != columns:
        raise SystemExit("%s: %d columns, expected %d" % (path, len(header), columns))
    for r in rows:
        if len(r) != columns:
            raise SystemExit("%s: bad row %r" % (path, r))
    return rows


def word(symbol):
    if len(symbol) > 4:
        raise SystemExit("symbol longer than 4 characters: %r" % symbol)
    return '"' + symbol.ljust(4) + '"'


def real(text):
    float(text)  # fails on anything that is not a number
    if "." not in text and "e" not in text.lower():
        text += ".0"
    return text + "f"


def main():
    folder, output = sys.argv[1], sys.argv[2]
    ff = read_rows(os.path.join(folder, "xray-form-factors.tsv"), 11)
    disp = read_rows(os.path.join(folder, "anomalous-dispersion.tsv"), 12)
    neut = read_rows(os.path.join(folder, "neutron-lengths.tsv"), 3)
    if len(ff) != 214 or len(disp) != 96 or len(neut) != 98:
        raise SystemExit("row counts %d, %d, %d; expected 214, 96, 98" % (len(ff), len(disp), len(neut)))
    for i, r in enumerate(disp):
        if r[0] != neut[i][0]:
            raise SystemExit("dispersion row %d (%s) is not element %s" % (i + 1, r[0], neut[i][0]))

    out = []
    out.append("// Scattering-factor, dispersion and neutron-length tables, generated from the data files.")
    out.append("// Written by tools/make_scattering_data.py from xray-form-factors.tsv,")
    out.append("// anomalous-dispersion.tsv and neutron-lengths.tsv; regenerate rather than edit.")
    out.append('#include "calculator/scattering_tables.h"')
    out.append("")
    out.append("namespace kestrel::calc {")
    out.append("")
    out.append("// symbol, a1, b1, a2, b2, a3, b3, a4, b4, c (source in the comment)")
    out.append("const FormFactorRow kFormFactorTable[kFormFactorRows] = {")
    for r in ff:
        out.append("    {%s, {%s}},  // %s" % (word(r[0]), ", ".join(real(v) for v in r[1:10]), r[10]))
    out.append("};")
    out.append("")
    out.append("// Element table of the dispersion and neutron lookups.")
    out.append("const char kElementSymbols[kElementRows][5] = {")
    for i in range(0, len(neut), 10):
        out.append("    " + ", ".join(word(r[0]) for r in neut[i:i + 10]) + ",")
    out.append("};")
    out.append("")
    out.append("// Bound coherent scattering lengths, 1E-12 cm, in element-table order.")
    out.append("const float kNeutronLengths[kElementRows] = {")
    for r in neut:
        out.append("    %s,  // %s %s" % (real(r[1]), r[0], r[2]))
    out.append("};")
    out.append("")
    out.append("// f', f'' in electrons for the Cr, Fe, Cu, Mo and Ag families, elements LI .. CF.")
    out.append("const DispersionPair kDispersionTable[kDispersionRows][kAnodeFamilies] = {")
    for r in disp:
        pairs = ", ".join("{%s, %s}" % (real(r[1 + 2 * k]), real(r[2 + 2 * k])) for k in range(5))
        out.append("    {%s},  // %s %s" % (pairs, r[0], r[11]))
    out.append("};")
    out.append("")
    out.append("}  // namespace kestrel::calc")
    with open(output, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
