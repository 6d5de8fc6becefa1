#!/usr/bin/env python3
"""Writes the small instrument-file fixtures of this folder and their manifest.tsv.

Each fixture is built from the layout of its format; the expected values of the manifest are
worked out here from what was written (x = start + (i - 1) * step in double precision, then
rounded to single), independently of the program's readers. Run it from any folder:
    python3 tests/data/samples/make_fixtures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
A = "Error encountered while trying to read file, Please check file format!."
U = "Error encountered while trying to read data file. Wrong format!"
M = "Error encountered while trying to open file, please check file format!"
UNKNOWN = "Unknown Data Format!"

rows = []


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def put(name, data):
    mode = "wb"
    with open(os.path.join(HERE, name), mode) as fh:
        fh.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def check_size(b, size):
    assert len(b) == size, (len(b), size)


def row(name, reader, expect="ok", answer="-", xs=None, ys=None, step=None, ymax=None,
        title="-", anode="-", energy=0):
    if expect != "ok":
        # A carriage return inside a message is written as the two characters \\r.
        rows.append([name, reader, answer, expect.replace("\r", "\\r")] + ["-"] * 9)
        return
    ymax = max(ys) if ymax is None else ymax
    rows.append([name, reader, answer, "ok", str(len(ys)), "%.7g" % xs[0], "%.7g" % xs[-1],
                 "%.7g" % step, "%.7g" % ymax, "%.7g" % sum(ys), title, anode, str(energy)])


def grid(start, step, n, first=1):
    return [f32(start + (i - 1 + (first - 1)) * step) for i in range(1, n + 1)]


def crlf(lines):
    return "\r\n".join(lines) + "\r\n"


# ---- X-Y: title, count, pairs ----
ys = [12, 40, 125, 38, 11]
xs_text = ["10.0", "10.5", "11.0", "11.5", "12.0"]
put("xy_pairs.xrd", crlf(['"Quartz, test scan"', "5"] + ["%s,%d" % (x, y) for x, y in zip(xs_text, ys)]))
xs = [f32(float(x)) for x in xs_text]
row("xy_pairs.xrd", "ReadXYData", xs=xs, ys=ys, step=f32(f32(xs[-1] - xs[0]) / 4),
    title="Quartz, test scan")

# run-on pairs separated by blanks, last x above 10000: x in 1/10000 degree
raw_x = [12344878, 12345078, 12345278, 12345478, 12345678]
put("xy_tenthousandths.xrd", crlf(["Fine steps", "5", " ".join("%d %d" % (x, y) for x, y in zip(raw_x, ys))]))
xs = [f32(f32(x) / 10000) for x in raw_x]
row("xy_tenthousandths.xrd", "ReadXYData", xs=xs,
    ys=ys, step=f32(f32(f32(f32(raw_x[-1]) - f32(raw_x[0])) / 4) / 10000), title="Fine steps")

# last x exactly 10000: not scaled
raw_x = [9996, 9997, 9998, 9999, 10000]
put("xy_last10000.xrd", crlf(["Edge", "5"] + ["%d,%d" % (x, y) for x, y in zip(raw_x, ys)]))
row("xy_last10000.xrd", "ReadXYData", xs=[float(x) for x in raw_x], ys=ys, step=1.0, title="Edge")

put("xy_one_point.xrd", crlf(["One", "1", "10.0,5"]))
row("xy_one_point.xrd", "ReadXYData", expect=A)
put("xy_short.xrd", crlf(["Short", "6"] + ["%s,%d" % (x, y) for x, y in zip(xs_text, ys)]))
row("xy_short.xrd", "ReadXYData", expect=A)

# ---- RIET7 ----
ys = [100, 120, 180, 300, 160, 110]
put("riet7_plain.dat", crlf(["RIET7 test", "line two", "line three", "", "10.0 0.02 10.1 1",
                             " ".join(str(y) for y in ys)]))
row("riet7_plain.dat", "ReadRiet7Data", xs=grid(10.0, 0.02, 6), ys=ys, step=f32(0.02))

put("riet7_fourth_line.dat", crlf(["RIET7 test", "line two", "line three", "  100",
                                   "10.0 0.02 10.1 1", " ".join(str(y) for y in ys[1:])]))
row("riet7_fourth_line.dat", "ReadRiet7Data", xs=grid(10.0, 0.02, 6), ys=ys, step=f32(0.02))

ys = [5, 9, 30, 8, 4]
put("riet7_energy.dat", crlf(["EDS", "", "", "", "10.0 0.0125 10.05 0", " ".join(str(y) for y in ys)]))
row("riet7_energy.dat", "ReadRiet7Data", xs=grid(10.0, 0.0125, 5), ys=ys, step=f32(0.0125), energy=1)

# ---- Sietronics CPI ----
ys = [50, 61, 250, 70, 52, 49]
cpi = ["SIETRONICS XRD SCAN", "20.00", "20.10", "0.02", "Cu", "1.5405981", "01-JAN-99",
       "header", "Corundum plate", "SCANDATA"] + [str(y) for y in ys]
put("cpi_plain.cpi", crlf(cpi))
row("cpi_plain.cpi", "ReadCPIData", xs=grid(f32(20.0), f32(0.02), 6), ys=ys, step=f32(0.02),
    title="Corundum plate", anode="Cu")
ys = [3, 4, 11, 5, 3]
cpi = ["SIETRONICS XRD SCAN", "25.0012", "25.0412", "0.01", "Mo", "12.5", "01-JAN-99",
       "header", "Energy scan", "SCANDATA"] + [str(y) for y in ys]
put("cpi_energy.cpi", crlf(cpi))
row("cpi_energy.cpi", "ReadCPIData", xs=grid(f32(25.0012), f32(0.01), 5), ys=ys, step=f32(0.01),
    title="Energy scan", anode="Mo", energy=1)

# ---- TsingHua Rigaku .usr: 13 points, five a line in 12-character columns from column 11 ----
def usr_line(values):
    return " " * 10 + "".join("%12d" % v for v in values)


ys = [10, 11, 12, 13, 14, 20, 30, 45, 30, 20, 15, 12, 11]
head = ["TsingHua data file", "TITLE       :" + " Silicon std   ".ljust(14), "", "", "", "", "", "", "",
        "", " " * 24 + "%12s" % "15.000", " " * 24 + "%12s" % "0.050" + " " * 16 + "%12s" % "13", ""]
put("usr_13.usr", crlf(head + [usr_line(ys[0:5]), usr_line(ys[5:10]), usr_line(ys[10:13])]))
row("usr_13.usr", "ReadUsrData", xs=grid(15.0, 0.05, 13), ys=ys, step=f32(0.05), title="Silicon std")
put("usr_short_header.usr", crlf(head[:10]))
row("usr_short_header.usr", "ReadUsrData",
    expect="Error # 62 was generated by korvex\rInput past end of file")


# ---- Rigaku .dat: 84 header lines, counts from line 85 ----
def rigaku(keys, counts):
    lines = list(keys) + ["*OTHER = %d" % k for k in range(84 - len(keys))]
    body = []
    for k in range(0, len(counts), 4):
        body.append(" ".join("%8d" % c for c in counts[k:k + 4]))
    return crlf(lines + body)


ys = [7, 9, 15, 40, 16, 10, 8]
put("rigaku_plain.dat", rigaku(["*SAMPLE = Kaolinite", "*START  =  5.0000", "*STEP   =  0.0400",
                                "*COUNT  =  6"], ys))
row("rigaku_plain.dat", "ReadRigakuData", xs=grid(5.0, 0.04, 6), ys=ys[:6], step=f32(0.04), title="Kaolinite")
put("rigaku_no_start.dat", rigaku(["*SAMPLE = No start", "*STEP   =  0.0400", "*COUNT  =  7"], ys))
row("rigaku_no_start.dat", "ReadRigakuData", xs=grid(0.0, 0.04, 7), ys=ys, step=f32(0.04), title="No start")
put("rigaku_no_count.dat", rigaku(["*SAMPLE = No count", "*STEP   =  0.0400"], ys))
row("rigaku_no_count.dat", "ReadRigakuData",
    expect="Error # 13 was generated by korvex\rType mismatch")

# ---- Philips UDF ----
ys = [210, 230, 400, 900, 380, 220]
udf = ["SampleIdent,Alumina NIST ,/", "Title1,,/", "Title2,,/", "Anode,Cu,/", "LabdaAlpha1,  1.54060,/",
       "LabdaAlpha2,  1.54439,/", "RatioAlpha21,  0.50000,/", "DivergenceSlit,  1.00,/",
       "ReceivingSlit,  0.20,/", "MonochromatorUsed,YES ,/", "GeneratorVoltage,   40,/",
       "TubeCurrent,   30,/", "FileDateTime,  1-JAN-1999 10:00,/", "SampleComment,,/",
       "ScanAxis,Gonio,/",
       "DataAngleRange,  30.0000,  30.1000,/", "ScanStepSize,    0.020,/", "ScanType,CONTINUOUS,/",
       "ScanStepTime,    1.00,/", "RawScan",
       "     210,     230,     400,     900,", "     380,     220/"]
put("udf_plain.udf", crlf(udf))
row("udf_plain.udf", "ReadUdfData", xs=grid(f32(30.0), f32(0.02), 6), ys=ys, step=f32(0.02),
    title="Alumina NIST", anode="Cu")

# ---- Siemens UXD ----
ys = [33, 35, 60, 140, 58, 34, 32]
uxd = ["; Siemens raw data file", "_FILEVERSION=1", "_SAMPLE='Calcite 104'", "_ANODE='Cu'",
       "_STEPSIZE=0.02", "_START=29.0", "_COUNTS"] + ["   %d" % y for y in ys]
put("uxd_plain.uxd", crlf(uxd))
row("uxd_plain.uxd", "ReadUxdData", xs=grid(29.0, f32(0.02), 7), ys=ys, step=f32(0.02),
    title="Calcite 104", anode="Cu")
put("uxd_blank_header.uxd", crlf(uxd[:3] + [""] + uxd[3:]))
row("uxd_blank_header.uxd", "ReadUxdData", expect=U)
put("uxd_no_counts.uxd", crlf(uxd[:6] + ["   33"]))
row("uxd_no_counts.uxd", "ReadUxdData", expect=U)


# ---- MAC Science ASCII: 51 header lines, then x, y pairs in 1/10000 degree ----
def mac_asc(title_field, step_text, npts_text, ymax_text, pairs):
    lines = ["MAC header %d" % k for k in range(1, 52)]
    lines[6] = "0123456789012345678901234 rest of line seven"
    lines[13] = title_field
    lines[22] = "STEP=%7s rest" % step_text
    lines[29] = "NPTS=%7s" % npts_text
    lines[30] = "YMAX=%11s" % ymax_text
    return crlf(lines + ["%d,%d" % p for p in pairs])


pairs = [(200000, 15), (200200, 17), (200400, 90), (200600, 18), (200800, 14)]
put("macasc_plain.txt", mac_asc("TITLE=Halite pellet", "200", "5", "95", pairs))
row("macasc_plain.txt", "ReadMacAscData", xs=[f32(f32(x) / 10000) for x, _ in pairs],
    ys=[y for _, y in pairs], step=f32(200 / 10000), ymax=95, title="Halite pellet")
put("macasc_header_max.txt", mac_asc("TITLE=Peak above header", "200", "5", "50", pairs))
row("macasc_header_max.txt", "ReadMacAscData", xs=[f32(f32(x) / 10000) for x, _ in pairs],
    ys=[y for _, y in pairs], step=f32(200 / 10000), ymax=50, title="Peak above header")
put("macasc_short_title.txt", mac_asc("TITL", "200", "5", "50", pairs))
row("macasc_short_title.txt", "ReadMacAscData", expect=M)


# ---- binary helpers ----
def buf(size):
    return bytearray(size)


def at(b, offset, fmt, *values):
    struct.pack_into(fmt, b, offset, *values)


# ---- Philips RD ----
ys = [300, 320, 1500, 330, -2]
rd = buf(250)
rd[138:138 + 12] = b"Zincite\x01bulk"
at(rd, 214, "<d", 0.05)
at(rd, 222, "<d", 10.0)
at(rd, 230, "<d", 10.3)           # seven points implied, five present
rd += struct.pack("<5h", *ys) + b"\x07"  # odd trailing byte: not a count
check_size(rd, 250 + 10 + 1)
put("rd_odd_tail.rd", bytes(rd))
row("rd_odd_tail.rd", "ReadRdData", xs=grid(10.0, 0.05, 5), ys=ys, step=f32(0.05), title="Zincite bulk")
rd_long = bytearray(rd[:250]) + struct.pack("<8h", *([1] * 8))
put("rd_too_many.rd", bytes(rd_long))
row("rd_too_many.rd", "ReadRdData", expect=A)

# ---- MAC Science raw: text header, big-endian counts in 8-byte records ----
mr = buf(1028 + 8 * 4)
mr[355:363] = b"  200000"
mr[370:378] = b"  200600"
mr[400:408] = b"     200"
counts = [65538, 7, 16777216, 300]
for i, c in enumerate(counts):
    at(mr, 1028 + 8 * i, ">I", c)
put("macraw_plain.raw", bytes(mr))
row("macraw_plain.raw", "ReadMacRawData", xs=grid(20.0, 0.02, 4), ys=counts, step=f32(0.02))

# ---- BD90 raw ----
bd = buf(258 + 2 * 6)
bd[0:10] = b"BD90 FILE "
bd[29:29 + 17] = b"Gypsum\x1e\x00slide    "
bd[48] = 2
bd[78] = 5
bd[79] = 2
bd[80] = 0
bd[81] = 3
at(bd, 256, "<h", 6)
ys = [44, 46, 120, 47, 45, 43]
at(bd, 258, "<6h", *ys)
check_size(bd, 258 + 12)
put("bd90_plain.raw", bytes(bd))
row("bd90_plain.raw", "ReadBD90Data", xs=[f32(25 + i * f32(0.02)) for i in range(1, 7)], ys=ys,
    step=f32(0.02), title=" Gypsum  slide    ")


# ---- Siemens raw ----
def siemens_v2(ranges, title=b"Feldspar mix", anode=b"Co"):
    b = buf(256)
    b[0:4] = b"RAW2"
    at(b, 4, "<h", len(ranges))
    b[8:8 + len(title)] = title
    b[188:190] = anode
    for start, step, counts in ranges:
        block = buf(40)
        at(block, 0, "<h", 40)
        at(block, 2, "<h", len(counts))
        at(block, 12, "<f", step)
        at(block, 16, "<f", start)
        b += block + struct.pack("<%df" % len(counts), *counts)
    return bytes(b)


v2 = [(10.0, 0.05, [5, 6, 7]), (20.0, 0.1, [50, 60, 70, 80]), (30.0, 0.02, [9, 8])]
put("siemens_v2_three.raw", siemens_v2(v2))
for k, (start, step, counts) in enumerate(v2, 1):
    row("siemens_v2_three.raw", "ReadSiemensRawData", answer=str(k), xs=grid(f32(start), f32(step), len(counts)),
        ys=counts, step=f32(step), title="Feldspar mix", anode="Co")
row("siemens_v2_three.raw", "ReadSiemensRawData", answer="4", expect=UNKNOWN)
row("siemens_v2_three.raw", "ReadSiemensRawData", answer="x", expect=A)
put("siemens_v2_one.raw", siemens_v2(v2[1:2]))
row("siemens_v2_one.raw", "ReadSiemensRawData", xs=grid(20.0, f32(0.1), 4), ys=[50, 60, 70, 80],
    step=f32(0.1), title="Feldspar mix", anode="Co")


def siemens_v101(ranges, title=b"Talc\x05powder", anode=b"\x00Cu\x00", supplement=0):
    b = buf(712)
    b[0:7] = b"RAW1.01"
    at(b, 12, "<i", len(ranges))
    b[325:325 + len(title)] = title
    b[607:611] = anode
    for start, step, counts in ranges:
        head = buf(304 + supplement)
        at(head, 0, "<i", 304)
        at(head, 4, "<i", len(counts))
        at(head, 16, "<d", start)
        at(head, 176, "<d", step)
        at(head, 256, "<i", supplement)
        b += head + struct.pack("<%df" % len(counts), *counts)
    return bytes(b)


put("siemens_v101_one.raw", siemens_v101([(12.0, 0.025, [4, 8, 16, 8, 4])]))
row("siemens_v101_one.raw", "ReadSiemensRawData", xs=grid(12.0, f32(0.025), 5), ys=[4, 8, 16, 8, 4],
    step=f32(0.025), title="Talc powder", anode="Cu")
put("siemens_v101_supplement.raw", siemens_v101([(12.0, 0.025, [4, 8, 16, 8, 4])], supplement=40))
row("siemens_v101_supplement.raw", "ReadSiemensRawData", xs=grid(12.0, f32(0.025), 5), ys=[4, 8, 16, 8, 4],
    step=f32(0.025), title="Talc powder", anode="Cu")
v101 = [(5.0, 0.5, [1, 2, 3]), (8.0, 0.25, [10, 20])]
put("siemens_v101_two.raw", siemens_v101(v101))
for k, (start, step, counts) in enumerate(v101, 1):
    row("siemens_v101_two.raw", "ReadSiemensRawData", answer=str(k), xs=grid(start, f32(step), len(counts)),
        ys=counts, step=f32(step), title="Talc powder", anode="Cu")

bad = bytearray(siemens_v101(v101[:1]))
bad[5:7] = b"00"
put("siemens_v100.raw", bytes(bad))
row("siemens_v100.raw", "ReadSiemensRawData", expect=UNKNOWN)

old = buf(156)
old[0:4] = b"RAW "
at(old, 4, "<i", 4)
at(old, 12, "<f", 0.03)
at(old, 24, "<f", 40.0)
old += struct.pack("<4f", 21, 22, 80, 23)
put("siemens_oldest.raw", bytes(old))
row("siemens_oldest.raw", "ReadSiemensRawData", xs=grid(40.0, f32(0.03), 4), ys=[21, 22, 80, 23], step=f32(0.03))

# ---- ORTEC Maestro .chn ----
n = 16
chn = buf(32)
at(chn, 0, "<h", -1)
at(chn, 30, "<h", n)
counts = [k * k for k in range(n)]
chn += struct.pack("<%di" % n, *counts) + buf(4)
chn += struct.pack("<ff", 0.5, 0.02) + buf(16)
put("chn_16.chn", bytes(chn))
row("chn_16.chn", "ReadChnData", xs=grid(f32(0.5), f32(0.02), n), ys=counts, step=f32(0.02), energy=1)

with open(os.path.join(HERE, "manifest.tsv"), "w", newline="\n") as fh:
    fh.write("# file\treader\tanswer\texpect\tnpts\tfirst_x\tlast_x\tstep\tmax_count\tsum_counts\t"
             "title\tanode\tenergy_dispersive\n")
    fh.write("# Written by make_fixtures.py from the layouts it writes; \\r in a message stands for a carriage return.\n")
    for r in rows:
        fh.write("\t".join(r) + "\n")
print("%d rows" % len(rows))
