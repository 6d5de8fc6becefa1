#!/usr/bin/python3
"""Side-by-side timing of Kestrel's routines and the same work done with numpy/scipy.

Both sides run pinned to one core (taskset / sched_setaffinity), in alternating rounds (Kestrel,
then numpy, then Kestrel ...), and each figure is the median of the rounds' CPU time per call,
so that other work on a loaded machine disturbs both alike. The Kestrel figures come from the
Google Benchmark programs in the build folder (bench_processing_bench, bench_calculator_bench);
numpy, scipy and cctbx are optional: a missing one is noted and its column left empty.

    /usr/bin/python3 bench/compare.py [--build build] [--core 3] [--rounds 7] [--markdown]

Allocation-heavy figures (numpy allocates every result and temporary afresh) depend on how the
allocator returns memory: glibc's default gives blocks above its mmap threshold back to the
system on free, and every call then faults its pages in again, which on a virtual machine costs
more than the arithmetic. Both sides therefore run under one setting, printed with the table:
by default ALLOCATOR below (large blocks stay in the heap); --allocator=default runs both with
glibc's own defaults instead.
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time

# The allocator setting both sides run under (see the module text).
ALLOCATOR = "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=268435456"

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)

try:
    import numpy as np
except ImportError:  # numpy missing: Kestrel's column alone
    np = None
try:
    from scipy import ndimage, signal
except ImportError:
    ndimage = signal = None


# --- the 15000-point pattern of bench/processing_bench.cpp ---

POINTS = 15000


def pattern():
    i = np.arange(1, POINTS + 1, dtype=np.float64)
    x = 10 + 0.01 * (i - 1)
    y = 200 - 1.5 * x + 20 * np.sin(0.37 * i)
    for centre in (25.0, 38.3, 44.5, 65.0, 78.2, 112.0):
        d = (x - centre) / 0.08
        y += 5000 * np.exp(-d * d)
    return x.astype(np.float32), y.astype(np.float32)


# --- the numpy/scipy side: the same work as each Kestrel routine ---

def fourier_sequence(y, n_points):
    """The Fourier view's sequence: the curve mirrored about its first point, zeros between."""
    n = 1
    while n <= 2 * n_points:
        n *= 2
    seq = np.zeros(n, dtype=np.complex128)
    seq[:n_points] = y[:n_points]
    seq[n - n_points + 1:] = y[1:n_points][::-1]
    return seq


def np_fft_amp_phase(seq):
    spectrum = np.fft.fft(seq)
    amplitude = np.abs(spectrum)
    phase = np.arctan(spectrum.imag / spectrum.real) * (360 / (2 * math.pi))
    return amplitude, phase


def np_fourier_filter(y, gaussian, width=0.1, step=0.01):
    n_points = len(y)
    line = y[0] + np.arange(n_points) * (float(y[-1]) - float(y[0])) / (n_points - 1)
    seq = fourier_sequence(y - line, n_points)
    n = len(seq)
    spectrum = np.fft.fft(seq)
    k = np.arange(n)
    freq = np.minimum(k, n - k)
    if gaussian:
        x = freq * width / (step * n)
        weight = np.where(freq < n_points, np.exp(-4 * math.log(2) * x * x), 0.0)
    else:
        cut = int(n_points * step / width)
        weight = np.clip(2 - freq / max(cut, 1), 0, 1)
    return np.fft.ifft(spectrum * weight).real[:n_points] + line


def binomial(m):
    w = np.array([math.comb(m - 1, k) for k in range(m)], dtype=np.float32)
    return w / w.sum()


def zero_sum_kernel(m):
    d = np.arange(-m, m + 1)
    k = 1 - 2 * np.abs(d) / m
    k[m] *= 2
    return k.astype(np.float32)


def numpy_cases():
    """Name of each Kestrel benchmark -> (description, callable doing the same work)."""
    if np is None or signal is None:
        return {}
    _, y = pattern()
    y64 = y.astype(np.float64)
    seq_32768 = fourier_sequence(y, POINTS)
    seq_4096 = fourier_sequence(y, POINTS * 4096 // 32768)
    top = float(y.max())
    cases = {
        "BM_FFT/32768/1": ("np.fft.fft + abs + arctan", lambda: np_fft_amp_phase(seq_32768)),
        "BM_FFT/4096/1": ("np.fft.fft + abs + arctan", lambda: np_fft_amp_phase(seq_4096)),
        "BM_FFT/32768/0": ("np.fft.fft", lambda: np.fft.fft(seq_32768)),
        "BM_FFT/4096/0": ("np.fft.fft", lambda: np.fft.fft(seq_4096)),
        "BM_SavgolSmooth/9": ("savgol_filter", lambda: signal.savgol_filter(y, 9, 2)),
        "BM_SavgolSmooth/105": ("savgol_filter", lambda: signal.savgol_filter(y, 105, 2)),
        "BM_SavgolDeriv/9": ("savgol_filter deriv=2",
                             lambda: signal.savgol_filter(y, 9, 2, deriv=2)),
        "BM_SavgolDeriv/105": ("savgol_filter deriv=2",
                               lambda: signal.savgol_filter(y, 105, 2, deriv=2)),
        "BM_BinomSmooth/9": ("np.convolve", lambda: np.convolve(y, binomial(9), "same")),
        "BM_BinomSmooth/105": ("ndimage.convolve1d",
                               lambda: ndimage.convolve1d(y, binomial(105))),
        "BM_FourierSmooth/1": ("fft, trapezoid window, ifft",
                               lambda: np_fourier_filter(y64, False)),
        "BM_FourierSmooth/2": ("fft, Gaussian window, ifft",
                               lambda: np_fourier_filter(y64, True)),
        "BM_PeakSearch/1": ("find_peaks + peak_widths",
                            lambda: signal.peak_widths(
                                y, signal.find_peaks(y, height=0.01 * top, distance=5)[0])),
        "BM_PeakSearch/2": ("convolve + find_peaks",
                            lambda: signal.find_peaks(
                                np.convolve(y, zero_sum_kernel(4), "same"), height=0.01 * top,
                                distance=5)),
        "BM_PeakSearch/3": ("savgol_filter deriv=2 + find_peaks",
                            lambda: signal.find_peaks(
                                -signal.savgol_filter(y, 9, 2, deriv=2), distance=5)),
        "BM_PeakSearch/4": ("savgol_filter + find_peaks(prominence)",
                            lambda: signal.find_peaks(signal.savgol_filter(y, 9, 2),
                                                      prominence=0.01 * top)),
    }
    peaks = signal.find_peaks(-signal.savgol_filter(y, 9, 2, deriv=2), distance=5)[0]
    cases["BM_CalcFWHM"] = ("peak_widths", lambda: signal.peak_widths(y, peaks))
    cases.update(calculator_cases())
    return cases


# --- the calculator: cctbx's whole path from structure to listing ---

def calculator_cases():
    try:
        from cctbx_bench import cctbx_cases  # beside this script
    except Exception:  # cctbx missing or failing to load
        return {}
    return cctbx_cases()


# --- timing ---

def pin(core):
    os.sched_setaffinity(0, {core})


def time_python(fn, budget=0.2):
    """CPU seconds per call: calls batched until the batch takes about budget seconds."""
    fn()
    calls = 1
    while True:
        start = time.process_time()
        for _ in range(calls):
            fn()
        spent = time.process_time() - start
        if spent >= budget or calls >= 1 << 20:
            return spent / calls
        calls *= 2 if spent < budget / 10 else max(2, int(budget / max(spent, 1e-9)))


def time_kestrel(program, name, core, min_time=0.2):
    """CPU seconds per call of one benchmark of a benchmark program, pinned to core."""
    out = subprocess.run(
        ["taskset", "-c", str(core), program, f"--benchmark_filter=^{name}$",
         f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    if not runs:
        raise RuntimeError(f"no benchmark {name} in {program}")
    unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[runs[0]["time_unit"]]
    return runs[0]["cpu_time"] * unit, runs[0].get("label", "")


def list_benchmarks(program):
    out = subprocess.run([program, "--benchmark_list_tests"], check=True, capture_output=True,
                         text=True).stdout
    return [line.strip() for line in out.splitlines() if line.strip()]


def show(seconds):
    if seconds is None:
        return "—"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds * 1e6:.0f} µs"


# Rows of the table: Kestrel benchmark, routine as the table names it.
ROWS = [
    ("BM_FFT/4096/1", "`FFT` N = 4096, amplitude and phase"),
    ("BM_FFT/32768/1", "`FFT` N = 32768, amplitude and phase"),
    ("BM_FFT/4096/0", "`FFT` N = 4096, spectrum"),
    ("BM_FFT/32768/0", "`FFT` N = 32768, spectrum"),
    ("BM_SavgolSmooth/9", "`SavgolSmooth` 9 points, order 2"),
    ("BM_SavgolSmooth/105", "`SavgolSmooth` 105 points, order 2"),
    ("BM_SavgolDeriv/9", "`SavgolDeriv` 9 points, 2nd derivative"),
    ("BM_SavgolDeriv/105", "`SavgolDeriv` 105 points, 2nd derivative"),
    ("BM_BinomSmooth/9", "`BinomSmooth` 9 points"),
    ("BM_BinomSmooth/105", "`BinomSmooth` 105 points"),
    ("BM_FourierSmooth/1", "`FourierSmooth` trapezoid"),
    ("BM_FourierSmooth/2", "`FourierSmooth` Gaussian"),
    ("BM_PeakSearch/1", "`PeakSearch1` (simple peak)"),
    ("BM_PeakSearch/2", "`PeakSearchZC` (zero convolution)"),
    ("BM_PeakSearch/3", "`PeakSearch2` (2nd derivative)"),
    ("BM_PeakSearch/4", "`PeakSearch3` (test)"),
    ("BM_CalcFWHM", "`CalcFWHM`"),
    ("BM_Calculator/0/0", "calculator, rock-salt deck → listing, in-process (tmpfs)"),
    ("BM_Calculator/1/0", "calculator, quartz deck → listing, in-process (tmpfs)"),
    ("BM_Calculator/1/1", "calculator, quartz deck → listing, in-process (disk)"),
    ("BM_Calculator/2/0", "calculator, forsterite deck → listing, in-process (tmpfs)"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--core", type=int, default=max(os.sched_getaffinity(0)))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--only", help="substring of the benchmark names to run")
    parser.add_argument("--markdown", action="store_true", help="print a Markdown table")
    parser.add_argument("--allocator", default="kept", choices=("kept", "default"),
                        help="'kept' (GLIBC_TUNABLES=" + ALLOCATOR + ") or glibc's 'default'")
    args = parser.parse_args()

    # One allocator setting for this process (numpy) and the benchmark programs it starts: the
    # setting takes effect at program start, so the script starts itself again with it.
    wanted = ALLOCATOR if args.allocator == "kept" else None
    if os.environ.get("KESTREL_COMPARE_ALLOCATOR") != args.allocator:
        env = {k: v for k, v in os.environ.items()
               if k != "GLIBC_TUNABLES" and not k.startswith("MALLOC_")}
        if wanted:
            env["GLIBC_TUNABLES"] = wanted
        env["KESTREL_COMPARE_ALLOCATOR"] = args.allocator
        os.execve(sys.executable, [sys.executable] + sys.argv, env)

    programs = {}
    for program in ("bench_processing_bench", "bench_calculator_bench"):
        path = os.path.join(args.build, "bench", program)
        if os.path.exists(path):
            for name in list_benchmarks(path):
                programs[name] = path
        else:
            print(f"note: {path} not built; its rows are left out", file=sys.stderr)
    if np is None or signal is None:
        print("note: numpy/scipy not installed (Debian: python3-numpy python3-scipy); "
              "Kestrel's column only", file=sys.stderr)
    pin(args.core)
    others = numpy_cases()
    if "BM_Calculator/1/0" in programs and "BM_Calculator/1/0" not in others:
        print("note: cctbx not available (Debian: python3-cctbx); the calculator rows have no "
              "comparison", file=sys.stderr)

    rows = [(b, title) for b, title in ROWS if b in programs
            and (args.only is None or args.only in b)]
    kestrel = {b: [] for b, _ in rows}
    other = {b: [] for b, _ in rows}
    labels = {}
    for _ in range(args.rounds):
        for b, _title in rows:
            seconds, labels[b] = time_kestrel(programs[b], b, args.core)
            kestrel[b].append(seconds)
            if b in others:
                other[b].append(time_python(others[b][1]))

    header = ("routine", "Kestrel", "numpy/scipy doing the same work", "ratio")
    lines = []
    for b, title in rows:
        k = statistics.median(kestrel[b])
        o = statistics.median(other[b]) if other[b] else None
        what = f"{show(o)} ({others[b][0]})" if o is not None else "—"
        ratio = f"{k / o:.2f}" if o else "—"
        lines.append((title, show(k), what, ratio))
    if args.markdown:
        print("| " + " | ".join(header) + " |")
        print("|---|---|---|---|")
        for line in lines:
            print("| " + " | ".join(line) + " |")
    else:
        widths = [max(len(h), *(len(l[i]) for l in lines)) for i, h in enumerate(header)]
        print("  ".join(h.ljust(w) for h, w in zip(header, widths)))
        for line in lines:
            print("  ".join(c.ljust(w) for c, w in zip(line, widths)))
    print(f"\n{args.rounds} alternating rounds on core {args.core}, medians of CPU time per call; "
          "ratio = Kestrel / numpy-scipy (below 1: Kestrel faster). Allocator on both sides: "
          + (f"GLIBC_TUNABLES={wanted}" if wanted else "glibc defaults") + ".")


if __name__ == "__main__":
    main()
