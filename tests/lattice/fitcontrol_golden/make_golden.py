#!/usr/bin/env python3
"""Writes the golden control files of the fitting program, rendered here independently of the
C++ writer: masks by Python's decimal module (exact binary value, halves away from zero), single
precision by a float32 round trip, print zones of 14 columns. Run from this folder:
    python3 make_golden.py
The records match the builders in ../fitcontrol_test.cpp."""
import struct
from decimal import Decimal, ROUND_HALF_UP


def single(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def mask(v, m):
    """'#'/'0' digits with a point, or the '0.00E-00' exponent form."""
    d = Decimal(v)  # exact binary value
    neg = d < 0
    d = abs(d)
    if 'E' in m:
        mant_m = m.split('E')[0]
        places = len(mant_m.split('.')[1])
        if d == 0:
            mant, exp = Decimal(0), 0
        else:
            exp = d.adjusted()
            mant = (d.scaleb(-exp)).quantize(Decimal(1).scaleb(-places), ROUND_HALF_UP)
            if mant >= 10:
                mant /= 10
                exp += 1
                mant = mant.quantize(Decimal(1).scaleb(-places), ROUND_HALF_UP)
        s = f"{mant:.{places}f}E{'-' if exp < 0 else ''}{abs(exp):02d}"
        return ('-' if neg and d != 0 else '') + s
    whole_m, _, frac_m = m.partition('.')
    places = len(frac_m)
    r = d.quantize(Decimal(1).scaleb(-places), ROUND_HALF_UP) if places else d.quantize(Decimal(1), ROUND_HALF_UP)
    txt = f"{r:.{places}f}"
    w, _, f = txt.partition('.')
    min_int = whole_m.count('0')
    w = w.lstrip('0').rjust(min_int, '0')
    min_frac = frac_m.count('0')
    while len(f) > min_frac and f.endswith('0'):
        f = f[:-1]
    out = w + ('.' + f if '.' in m else '')
    return ('-' if neg and r != 0 else '') + out


def free_int(n):
    return ('-' if n < 0 else ' ') + str(abs(n)) + ' '


def free_single(x):
    x = single(x)
    s = ('-' if x < 0 else ' ')
    t = f"{abs(x):.7g}"
    if 'e' in t:
        raise ValueError('exponent form not used by these records')
    if '.' in t:
        t = t.rstrip('0').rstrip('.')
    if t.startswith('0.'):
        t = t[1:]
    return s + t + ' '


def zone(line):
    return ' ' * (14 - len(line) % 14)


def render(r):
    L = []
    L.append('TIT> ' + r['title'])
    L.append('COD> ' + ''.join('   ' + mask(c, '0' if i == 0 else '##0') for i, c in enumerate(r['codes'])))
    L.append('FIT> ' + '  ' + mask(r['cycles'], '##0') + '  ' + mask(single(r['eps']), '##0.###')
             + ''.join('  ' + mask(single(x), '0.###') for x in r['relax']))
    L.append('DAT> ' + r['data'])
    L.append('EXC> ' + ''.join('   ' + mask(single(x), '##0.###') for x in r['exc']))
    if r['codes'][5] == 0:
        L.append('BAC> ' + ''.join('   ' + mask(x, '##0.###') for x in r['back'][:5]) + '      ' + mask(r['back'][5], '##0.###'))
    elif r['codes'][5] == 1:
        L.append('BAC> ' + zone('BAC> ') + r['backfile'])
    if r['codes'][6] == 1:
        L.append('SCL> ' + zone('SCL> ') + r['calfile'])
    L.append('WVL> ' + '   ' + mask(single(r['wvl'][0]), '0.######') + '   ' + mask(single(r['wvl'][1]), '0.######')
             + '   ' + mask(single(r['wvl'][2]), '0.####'))
    t = r['the']
    L.append('THE> ' + ''.join('   ' + mask(single(x), '##0.00000') for x in t[:3])
             + ''.join('   ' + mask(single(x), '0.00E-00') for x in t[3:]))
    c = r['cor']
    L.append('COR> ' + '   ' + mask(single(c[0]), '##.000') + '   ' + mask(single(c[1]), '##.000')
             + '   ' + mask(single(c[2]), '###.000') + '   ' + mask(single(c[3]), '###.000'))
    L.append('GLB [1_10]> ' + ''.join('   ' + mask(f, '0') for f in r['glb']))
    p = r['phs']
    L.append('PHS> ' + p[0] + '   ' + p[1] + '   ' + free_int(p[2]) + '   ' + free_int(p[3]) + '   '
             + free_int(p[4]) + '   ' + free_single(p[5]))
    L.append('INT> ' + r['int'])
    for tag, key in (('MET> ', 'met'), ('WAV> ', 'wav'), ('PRO> ', 'pro'), ('HWB> ', 'hwb')):
        L.append(tag + ''.join('  ' + mask(single(x), '##0.00000') for x in r[key]))
    L.append('PAR [1_16>    ' + ', '.join(r['par']))
    return ''.join(l + '\r\n' for l in L)


# A new record: nothing taken from any dialog yet; background fitted, no peak shift (17 lines).
START = dict(title='', codes=[3, 6, 1, 0, 0, 0, 0, 1, 1], cycles=0, eps=0, relax=[0] * 8,
             data='FileName.duo', exc=[0, 0], back=[1, 2, 3, 4, 5, 6], backfile='BackFile.dat',
             calfile='CaliFile.dat', wvl=[1.540598, 1.54433, 0.5], the=[10, 80, 0, 0, 0],
             cor=[0, 0, 0, 0], glb=[0] * 10, phs=['', '', 0, 0, 0, 0], int='',
             met=[0] * 6, wav=[0] * 3, pro=[0] * 3, hwb=[0] * 3, par=[''] * 16)

# Every dialog's defaults taken, background and peak shift from files (18 lines).
DEFAULTS = dict(title='Sample name, Temp.300K, M18AHF', codes=[3, 6, 1, 0, 0, 1, 1, 1, 1], cycles=1, eps=0.2,
                relax=[0.2, 0.2, 0, 0.2, 0.2, 0.2, 0.2, 0], data='FileName.duo', exc=[0, 0],
                back=[0, 0, 0, 0, 0, 0], backfile=' BackFile.dat', calfile=' CaliFile.dat',
                wvl=[1.540598, 1.54433, 0.5], the=[20, 120, 0, 0, 0], cor=[3, 40, 26.58, 0],
                glb=[1, 0, 0, 1, 1, 1, 1, 1, 1, 0], phs=['TEST', 'P', 8, 0, 0, 20], int='Fitout.int',
                met=[4.9168, 4.9168, 5.4086, 90, 90, 120], wav=[0, 0, 0], pro=[1.70916, 0, 3.6],
                hwb=[0.0514, -0.022, 0.016],
                par=['1', '0', '1', '1', '1', '1', '0', '0', '0', '1', '1', '1', '0', '0', '0', '1'])

# Background from the data file, silicon standard: no BAC and no SCL line (16 lines); signs,
# exponents, rounding ties and wide numbers.
MIXED = dict(title='Quartz 295K', codes=[1, 8, 0, 1, 1, 2, 2, 0, 0], cycles=50, eps=0.125,
             relax=[1, 0.0005, 0.9995, 0.5, 0.25, 0.001, 0.1, 0.75], data='/data/q.duo', exc=[35.5, 36.25],
             back=[1, 2, 3, 4, 5, 6], backfile='unused.dat', calfile='unused.cal',
             wvl=[0.7093, 0.71359, 0.5], the=[5.5, 150, -0.0125, 0.00123, -2.5e-7],
             cor=[0.5, 100.25, 26.58, 28.44], glb=[1, 1, 1, 0, 0, 0, 0, 0, 0, 1],
             phs=['Qz', 'R', 14, 1, 2, 12.5], int='q.int',
             met=[5.0, 5.0, 5.0, 85.5, 85.5, 85.5], wav=[0.5, -0.25, 0.125],
             pro=[-1.5, 0.25, 1000.5], hwb=[1.0e-5, -123.456789, 0],
             par=['1', '%1', '%2', '0', 'x', '1', '1', '1', '1', '1', '%1', '%1', '1', '%1', '%1', '0'])

for name, rec in (('start.inp', START), ('defaults.inp', DEFAULTS), ('mixed.inp', MIXED)):
    with open(name, 'w', newline='') as f:
        f.write(render(rec))
