#!/usr/bin/python3
# Makes the indexing cases of tests/data/indexing/: one input file per known structure and the
# manifest indexing.tsv with its conventional cell. Line positions and intensities come from
# cctbx (Debian package python3-cctbx; run with the system python):
#
#   /usr/bin/python3 tests/indexing/make_indexing_cases.py tests/data/indexing
#
# Each list holds the strongest lines up to LINES lines for Cu K-alpha1 (1.5405981 A): lines
# closer than 0.03 deg are merged, every position carries a fixed pseudo-random error of up to
# +-0.01 deg, the weakest of the first 20 lines is left out, and one impurity line is put into
# the first gap from line 20 on that lies at least 0.4 deg from every calculated line (beyond
# the 19 test lines of the trial phase and the 20 lines of M20; a triclinic pattern may have no
# such gap and then has none). Triclinic cases ask for the triclinic trials (TRIC=1).
import math
import os
import random
import sys

from cctbx import crystal, xray

WAVE = 1.5405981
LINES = 22
CARD = ["KH=4,", "KK=4,", "KL=4,", "KS=12,", "THH=6,", "THK=6,", "THL=6,", "THS=10,", "OH1=4,",
        "OK1=4,", "OL1=4,", "OS1=8,", "OH2=4,", "OK2=4,", "OL2=4,", "OS2=10,", "OH3=6,", "OK3=6,",
        "OL3=6,", "OS3=12,", "MH1=2,", "MK1=2,", "ML1=2,", "MS1=3,", "MH2=2,", "MK2=2,", "ML2=2,",
        "MS2=3,", "MH3=2,", "MK3=2,", "ML3=2,", "MS3=3,", "MH4=2,", "MK4=2,", "ML4=2,", "MS4=4,",
        "MONOSET=0,", "MONOGAM=1,", "MONO=135,", "SHORT=1,", "MERIT=10,", "NIX=1,", "IDIV=1,",
        "WAVE=1.5405981,", "VOL=1000,", "CEM=45,", "D1=0.0002,", "SSQTL=0.05,", "CHOICE=3,",
        "TRIC=0,", "END*"]

# name, system, cell, space group, atoms (label, scattering type, fractional position)
STRUCTURES = [
    ("pyrite", "cubic", (5.4166, 5.4166, 5.4166, 90, 90, 90), "P a -3",
     [("Fe", "Fe", (0, 0, 0)), ("S", "S", (0.3851, 0.3851, 0.3851))]),
    ("rutile", "tetragonal", (4.5937, 4.5937, 2.9587, 90, 90, 90), "P 42/m n m",
     [("Ti", "Ti", (0, 0, 0)), ("O", "O", (0.3048, 0.3048, 0))]),
    ("zincite", "hexagonal", (3.2498, 3.2498, 5.2066, 90, 90, 120), "P 63 m c",
     [("Zn", "Zn", (1 / 3, 2 / 3, 0)), ("O", "O", (1 / 3, 2 / 3, 0.382))]),
    ("marcasite", "orthorhombic", (4.4431, 5.4245, 3.3871, 90, 90, 90), "P n n m",
     [("Fe", "Fe", (0, 0, 0)), ("S", "S", (0.2, 0.378, 0))]),
    # two made-up triclinic structures (Niggli cells, three atoms in general positions)
    ("triclinic-a", "triclinic", (6.2205, 8.4950, 8.9719, 105.0055, 91.0079, 92.9769), "P -1",
     [("N", "N", (0.9802, 0.1181, 0.4181)), ("O", "O", (0.7571, 0.152, 0.489)),
      ("Zn", "Zn", (0.0392, 0.6682, 0.7646))]),
    ("triclinic-b", "triclinic", (5.1275, 6.8180, 9.3717, 104.0580, 94.5628, 99.9097), "P -1",
     [("Cu", "Cu", (0.4742, 0.1154, 0.4881)), ("Zn", "Zn", (0.9778, 0.4804, 0.3119)),
      ("O", "O", (0.1441, 0.7497, 0.7404))]),
]


def lines_of(cell, group, atoms):
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
    scatterers = [xray.scatterer(label=l, site=s, u=0.005, scattering_type=t) for l, t, s in atoms]
    structure = xray.structure(crystal_symmetry=symmetry, scatterers=xray.flex.xray_scatterer(scatterers))
    indices = structure.build_miller_set(anomalous_flag=False, d_min=WAVE / 2 / math.sin(math.radians(80)))
    f = indices.structure_factors_from_scatterers(structure, algorithm="direct").f_calc()
    out = []
    for (h, fc), m, d in zip(zip(f.indices(), f.data()), f.multiplicities().data(), f.d_spacings().data()):
        tt = 2 * math.degrees(math.asin(WAVE / (2 * d)))
        th = math.radians(tt / 2)
        lp = (1 + math.cos(2 * th) ** 2) / (math.sin(th) ** 2 * math.cos(th))
        i = abs(fc) ** 2 * m * lp
        if i > 1e-6:
            out.append([tt, i])
    out.sort()
    merged = []
    for tt, i in out:
        if merged and tt - merged[-1][0] < 0.03:
            t0, i0 = merged[-1]
            merged[-1] = [(t0 * i0 + tt * i) / (i0 + i), i0 + i]
        else:
            merged.append([tt, i])
    return merged


def main(folder):
    rng = random.Random(20260)
    rows = ["# file\tsystem\ta\tb\tc\talpha\tbeta\tgamma\tvolume"]
    for name, system, cell, group, atoms in STRUCTURES:
        every = lines_of(cell, group, atoms)
        top = max(i for _, i in every)
        lines = [[t, i / top * 1000] for t, i in every if i / top * 1000 >= 2][:LINES + 1]
        weakest = min(range(min(20, len(lines))), key=lambda k: lines[k][1])
        del lines[weakest]
        lines = lines[:LINES]
        for entry in lines:
            entry[0] += rng.uniform(-0.01, 0.01)
        positions = [t for t, _ in every]
        impurity = None
        for gap in range(19, len(lines) - 1):
            lo, hi = lines[gap][0], lines[gap + 1][0]
            for step in range(1, 200):
                t = lo + (hi - lo) * step / 200
                if min(abs(t - p) for p in positions) >= 0.4:
                    impurity = (gap + 1, t)
                    break
            if impurity:
                break
        if impurity is not None:
            lines.insert(impurity[0], [impurity[1], 60])
        elif system != "triclinic":  # a triclinic pattern may leave no such gap
            raise SystemExit(name + ": no gap for the impurity line")
        text = name + "\r\n"
        for t, i in lines:
            text += "%16.3f       %4d\r\n" % (t, round(i))
        card = [("TRIC=1," if system == "triclinic" else c) if c.startswith("TRIC=") else c for c in CARD]
        text += "\r\n" + "\r\n".join(card) + "\r\n"
        with open(os.path.join(folder, name + ".ndx"), "w", newline="") as f:
            f.write(text)
        uc = crystal.symmetry(unit_cell=cell, space_group_symbol=group).unit_cell()
        rows.append("%s.ndx\t%s\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.2f" % (
            (name, system) + tuple(cell) + (uc.volume(),)))
    with open(os.path.join(folder, "indexing.tsv"), "w") as f:
        f.write("# Made by tests/indexing/make_indexing_cases.py from cctbx structure factors\n")
        f.write("\n".join(rows) + "\n")


main(sys.argv[1])
