"""The calculator's work done with cctbx, for bench/compare.py: structure to listing file.

The whole path as a crystallographer writes it with cctbx: the structure from its space group,
cell and atoms; the unique reflections from 2theta 10 to 120 degrees (Cu K-alpha1); structure
factors summed directly; multiplicities, Lorentz-polarisation factors and intensities scaled to
1000; the reflections sorted by d; one listing line per reflection written to a file in a
tmpfs folder.
"""

import math
import os
import tempfile

from cctbx import crystal, miller, xray  # noqa: F401  (miller: set building)
from cctbx.array_family import flex

WAVE = 1.54056
THETA_MIN, THETA_MAX = 5.0, 60.0

STRUCTURES = {
    # name: (space group, cell, [(label, element, site, B)])
    "BM_Calculator/0/0": ("F m -3 m", (5.6402, 5.6402, 5.6402, 90, 90, 90),
                          [("Na1", "Na", (0, 0, 0), 1.0), ("Cl1", "Cl", (0.5, 0.5, 0.5), 0.8)]),
    "BM_Calculator/1/0": ("P 32 2 1", (4.9134, 4.9134, 5.4052, 90, 90, 120),
                          [("Si1", "Si", (0.4697, 0, 2 / 3), 0.6),
                           ("O1", "O", (0.4135, 0.2669, 0.7858), 1.2)]),
    "BM_Calculator/2/0": ("P n m a", (10.207, 5.980, 4.756, 90, 90, 90),
                          [("Mg1", "Mg", (0, 0, 0), 0.5), ("Mg2", "Mg", (0.2774, 0.25, 0.9915), 0.5),
                           ("Si1", "Si", (0.0940, 0.25, 0.4262), 0.4),
                           ("O1", "O", (0.0913, 0.25, 0.7657), 0.6),
                           ("O2", "O", (0.4474, 0.25, 0.2215), 0.6),
                           ("O3", "O", (0.1628, 0.0331, 0.2777), 0.6)]),
}


def whole_path(space_group, cell, atoms, folder):
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=space_group)
    scatterers = flex.xray_scatterer()
    for label, element, site, b in atoms:
        scatterers.append(xray.scatterer(label=label, site=site, b=b, scattering_type=element))
    structure = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers)
    d_min = WAVE / (2 * math.sin(math.radians(THETA_MAX)))
    d_max = WAVE / (2 * math.sin(math.radians(THETA_MIN)))
    indices = structure.build_miller_set(anomalous_flag=False, d_min=d_min, d_max=d_max)
    f = indices.structure_factors_from_scatterers(xray_structure=structure,
                                                  algorithm="direct").f_calc()
    d = f.d_spacings().data()
    m = f.multiplicities().data()
    lines = []
    rows = []
    for hkl, fc, dv, mult in zip(f.indices(), f.data(), d, m):
        theta = math.asin(WAVE / (2 * dv))
        c2 = math.cos(2 * theta) ** 2
        lp = (1 + c2) / (math.sin(theta) ** 2 * math.cos(theta))
        rows.append((dv, hkl, fc, mult, lp * mult * abs(fc) ** 2, math.degrees(theta)))
    rows.sort(key=lambda r: -r[0])
    top = max(r[4] for r in rows) if rows else 1
    for dv, hkl, fc, mult, intensity, theta in rows:
        lines.append("%3d%3d%3d%7.2f%7.2f%9.4f%10.1f%17.1f%13.2f%13.2f%8.2f%3d\n" % (
            hkl[0], hkl[1], hkl[2], theta, 2 * theta, dv, intensity * 1000 / top, abs(fc),
            fc.real, fc.imag, math.degrees(math.atan2(fc.imag, fc.real)), mult))
    with open(os.path.join(folder, "listing.txt"), "w") as out:
        out.writelines(lines)


def cctbx_cases():
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    folder = tempfile.mkdtemp(prefix="kestrel-cctbx-", dir=base)
    names = {"BM_Calculator/0/0": "rock salt", "BM_Calculator/1/0": "quartz",
             "BM_Calculator/2/0": "forsterite"}
    return {key: (f"cctbx whole path, {names[key]}",
                  (lambda s=s: whole_path(s[0], s[1], s[2], folder)))
            for key, s in STRUCTURES.items()}
