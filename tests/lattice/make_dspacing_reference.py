#!/usr/bin/python3
# Makes tests/lattice/data/dspacing_reference.tsv: the distinct d-spacings of one cell of every
# crystal class and lattice centring of the lattice window, by cctbx (Debian package
# python3-cctbx; run with the system python: /usr/bin/python3).
#
#   /usr/bin/python3 tests/lattice/make_dspacing_reference.py > tests/lattice/data/dspacing_reference.tsv
#
# Distinct d-spacings depend only on the metric and the centring of the lattice, not on the Laue
# class, so each cell is given the lowest-symmetry group of its lattice: "P 1", or the Hall
# symbols "A 1", "B 1", "C 1", "I 1", "F 1" and "R 1" (R: obverse, hexagonal axes). cctbx lists
# every reflection of the whole sphere up to Friedel pairs (miller.build_set with
# anomalous_flag=False), so no asymmetric unit of a higher Laue class can hide a line.
import math

from cctbx import crystal, miller, sgtbx

WAVELENGTH = 1.5405981  # Cu K-alpha1, Angstrom
RANGES = ((10.0, 90.0), (40.0, 140.0))  # 2theta, degrees

# name, class code of the window's class list (1 Triclinic .. 7 Cubic, 0 typed text), lattice code
# (1 P, 2 A, 3 B, 4 C, 5 I, 6 F, 7 R), cell (Angstrom, degrees), group of the reference
CASES = (
    ("corundum", 5, 7, (4.7588, 4.7588, 12.992, 90, 90, 120), "R 1"),
    ("calcite", 5, 7, (4.9896, 4.9896, 17.061, 90, 90, 120), "R 1"),
    ("quartz", 5, 1, (4.9168, 4.9168, 5.4089, 90, 90, 120), "P 1"),
    ("triclinic P", 1, 1, (4.1, 5.3, 6.2, 81, 97, 103), "P 1"),
    ("baddeleyite", 2, 1, (5.1505, 5.2116, 5.3173, 90, 99.23, 90), "P 1"),
    ("monoclinic C", 2, 4, (6.9, 4.0, 5.3, 90, 108, 90), "C 1"),
    ("monoclinic I", 2, 5, (5.6, 4.7, 6.1, 90, 93.5, 90), "I 1"),
    ("aragonite", 3, 1, (4.9614, 7.9671, 5.7404, 90, 90, 90), "P 1"),
    ("orthorhombic A", 3, 2, (4.3, 5.7, 7.9, 90, 90, 90), "A 1"),
    ("orthorhombic B", 3, 3, (4.3, 5.7, 7.9, 90, 90, 90), "B 1"),
    ("alpha-uranium", 3, 4, (2.854, 5.869, 4.955, 90, 90, 90), "C 1"),
    ("orthorhombic I", 3, 5, (4.3, 5.7, 7.9, 90, 90, 90), "I 1"),
    ("orthorhombic F", 3, 6, (5.1, 6.2, 7.3, 90, 90, 90), "F 1"),
    ("rutile", 4, 1, (4.5937, 4.5937, 2.9587, 90, 90, 90), "P 1"),
    ("anatase", 4, 5, (3.7845, 3.7845, 9.5143, 90, 90, 90), "I 1"),
    ("rhombohedral axes", 6, 1, (5.128, 5.128, 5.128, 55.28, 55.28, 55.28), "P 1"),
    ("strontium titanate", 7, 1, (3.905, 3.905, 3.905, 90, 90, 90), "P 1"),
    ("garnet", 7, 5, (11.459, 11.459, 11.459, 90, 90, 90), "I 1"),
    ("silicon", 7, 6, (5.4309, 5.4309, 5.4309, 90, 90, 90), "F 1"),
)

# The window offers every centring with every class, also where the pair is no lattice of the
# class (a tetragonal cell with an A-centring, R on rhombohedral axes): one cell of each class
# with each centring not above, and a cell in the class box's typed-text state (code 0).
CENTRINGS = ((2, "A 1"), (3, "B 1"), (4, "C 1"), (5, "I 1"), (6, "F 1"), (7, "R 1"))
OTHER_PAIRS = (
    ("triclinic", 1, (2, 3, 4, 5, 6, 7), (4.1, 5.3, 6.2, 81, 97, 103)),
    ("monoclinic", 2, (2, 3, 6, 7), (5.6, 4.7, 6.1, 90, 93.5, 90)),
    ("monoclinic gamma unique", 2, (7,), (5.6, 4.7, 6.1, 90, 90, 97)),
    ("monoclinic right-angled", 2, (7,), (4.3, 5.7, 7.9, 90, 90, 90)),
    ("orthorhombic", 3, (7,), (4.3, 5.7, 7.9, 90, 90, 90)),
    ("tetragonal", 4, (2, 3, 4, 6, 7), (4.2, 4.2, 6.3, 90, 90, 90)),
    ("hexagonal", 5, (2, 3, 4, 5, 6), (4.9168, 4.9168, 5.4089, 90, 90, 120)),
    ("rhombohedral axes", 6, (2, 3, 4, 5, 6, 7), (5.128, 5.128, 5.128, 55.28, 55.28, 55.28)),
    ("cubic", 7, (2, 3, 4, 7), (4.3, 4.3, 4.3, 90, 90, 90)),
    ("typed class", 0, (7,), (5.6, 4.7, 6.1, 90, 93.5, 90)),
)
CASES += tuple((name + " " + hall[0], cls, code, cell, hall)
               for name, cls, codes, cell in OTHER_PAIRS
               for code, hall in CENTRINGS if code in codes)


def d_at(two_theta):
    return WAVELENGTH / (2 * math.sin(math.radians(two_theta / 2)))


# The lattice symmetry of the classes whose lines list each family once (a family: the
# reflections that symmetry makes equivalent). The monoclinic and rhombohedral classes and typed
# text list some equivalent reflections as lines of their own, so no count is given for them.
LATTICE_SYMMETRY = {1: "-P 1", 3: "-P 2 2", 4: "-P 4 2", 5: "-P 6 2", 7: "-P 4 2 3"}


def reflections_in_range(cell, hall, start, end):
    symmetry = crystal.symmetry(unit_cell=cell, space_group=sgtbx.space_group(hall))
    d_min, d_max = d_at(end), d_at(start)
    indices = miller.build_set(symmetry, anomalous_flag=False, d_min=d_min * (1 - 1e-9))
    d = indices.d_spacings().data()
    return indices.select((d >= d_min) & (d <= d_max))


def family_count(cls, cell, hall, start, end):
    if cls not in LATTICE_SYMMETRY:
        return "-"
    symmetry = crystal.symmetry(unit_cell=cell, space_group=sgtbx.space_group(LATTICE_SYMMETRY[cls]))
    allowed = reflections_in_range(cell, hall, start, end)
    families = miller.set(symmetry, allowed.indices(), anomalous_flag=False).map_to_asu()
    return str(len(set(families.indices())))


def distinct_spacings(cell, hall, start, end):
    values = sorted(reflections_in_range(cell, hall, start, end).d_spacings().data())
    out = []
    for d in values:
        if not out or d - out[-1] > 1e-9 * d:
            out.append(d)
    return out


def main():
    print("# Distinct d-spacings (Angstrom) by cctbx, made by:")
    print("#   /usr/bin/python3 tests/lattice/make_dspacing_reference.py > tests/lattice/data/dspacing_reference.tsv")
    print("# Columns (tab-separated): case, class code, lattice code, a b c alpha beta gamma,")
    print("# wavelength, 2theta start, 2theta end, reference group, the number of families of")
    print("# allowed reflections in the range (\"-\" where the class lists some equivalent ones apart),")
    print("# the d-spacings in the range.")
    for name, cls, lattice, cell, hall in CASES:
        for start, end in RANGES:
            ds = distinct_spacings(cell, hall, start, end)
            print("\t".join([name, str(cls), str(lattice), " ".join(repr(float(v)) for v in cell),
                             repr(WAVELENGTH), repr(start), repr(end), hall,
                             family_count(cls, cell, hall, start, end),
                             " ".join("%.8f" % d for d in ds)]))


if __name__ == "__main__":
    main()
