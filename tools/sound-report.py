#!/usr/bin/python3
"""Renders test signals through the built Brasswick.vst3 with the console host and draws what the
plug-in does to sound: the transfer curve at drive 0/25/50/75/100, the harmonic spectrum of a 1 kHz
sine and the aliasing spectrum of a 5 kHz sine at full drive, and the output true peak of the
torture material. Writes PNGs and a Markdown table of the figures (figures.md) to the output
folder; the README's "Sound" section shows them.

    tools/sound-report.py [--build build] [--out docs/sound] [--quick]

Needs Debian's python3-numpy, python3-scipy and python3-matplotlib (scripts/install-deps.sh) and a
build with the bundle and the console host (scripts/build.sh or scripts/test.sh).
"""

import argparse
import os
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from scipy import signal  # noqa: E402
from scipy.io import wavfile  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CEILING_DB = -0.4


class Host:
    """The console host rendering float WAV files through the bundle, latency removed."""

    def __init__(self, build):
        self.host = os.path.join(build, "tools", "brasswick-host_artefacts", "Release", "brasswick-host")
        self.bundle = os.path.join(build, "source", "plugin", "Brasswick_artefacts", "Release", "VST3", "Brasswick.vst3")
        for path in (self.host, self.bundle):
            if not os.path.exists(path):
                sys.exit(f"not found: {path} (build the project first, or pass --build)")
        self.work = tempfile.mkdtemp(prefix="brasswick-sound-")
        self.count = 0

    def render(self, x, rate, drive, input_db=0.0, output_db=0.0):
        """x: frames x 2 float array. Returns the output as float64, same shape."""
        self.count += 1
        src = os.path.join(self.work, "in.wav")
        dst = os.path.join(self.work, "out.wav")
        wavfile.write(src, int(rate), np.asarray(x, dtype=np.float32))
        cmd = [self.host, "render", "--plugin", self.bundle, "--in", src, "--out", dst,
               "--drive", str(drive), "--input", str(input_db), "--output", str(output_db)]
        result = subprocess.run(cmd, capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit(f"render failed: {' '.join(cmd)}\n{result.stdout}{result.stderr}")
        _, y = wavfile.read(dst)
        scale = {np.dtype("int16"): 2.0 ** 15, np.dtype("int32"): 2.0 ** 31}.get(y.dtype, 1.0)
        return y.astype(np.float64) / scale


def meter_filter(factor=16, taps_per_phase=1024, beta=9.0):
    """16x interpolation filter of an independent true-peak meter: a Kaiser-windowed sinc
    (beta 9, 1024 taps per phase), flat to 0.497 of the rate with its stopband near -90 dB. An
    ideal (brick-wall) reconstruction would add the Gibbs ringing of every abrupt onset, which no
    converter's reconstruction filter shows."""
    length = factor * taps_per_phase + 1
    t = (np.arange(length) - (length - 1) / 2) / factor
    h = np.sinc(t) * np.kaiser(length, beta)
    return h * (factor / h.sum())


METER = meter_filter()


def true_peak(x, factor=16):
    """Largest magnitude of the reconstructed signal, samples included."""
    x = np.asarray(x, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    peak = np.abs(x).max()
    for ch in range(x.shape[1]):
        stuffed = np.zeros(x.shape[0] * factor)
        stuffed[::factor] = x[:, ch]
        peak = max(peak, np.abs(signal.fftconvolve(stuffed, METER)).max())
    return peak


def db(v):
    return 20.0 * np.log10(np.maximum(v, 1e-12))


# Torture material, as in the ceiling test: stereo, sample peak 0.5 (-6 dBFS) before the input gain.
def white_noise(rate, n, rng):
    return rng.uniform(-1.0, 1.0, (n, 2))


def low_passed_noise(cutoff):
    def make(rate, n, rng):
        h = signal.firwin(255, min(cutoff(rate), 0.499) * 2.0, window="blackman")
        return signal.lfilter(h, 1.0, rng.uniform(-1.0, 1.0, (n + 255, 2)), axis=0)[255:]
    return make


def log_sweep(rate, n, rng):
    t = np.arange(n) / rate
    seconds, f0, f1 = n / rate, 20.0, 0.97 * rate / 2
    k = np.log(f1 / f0)
    phase = 2 * np.pi * f0 * seconds / k * (np.exp(k * t / seconds) - 1.0)
    return np.stack([np.sin(phase), np.sin(phase + np.pi / 2)], axis=1)


def clipped_sine(rate, n, rng):
    t = np.arange(n) / rate
    return np.clip(8.0 * np.stack([np.sin(2 * np.pi * 1000 * t), np.sin(2 * np.pi * 1000 * t + 1.0)], axis=1), -1, 1)


def stepped_squares(rate, n, rng):
    i = np.arange(n)
    f = 997.0 * (1.0 + (i // max(1, n // 6)) * 1.37)
    t = i / rate
    return np.clip(8.0 * np.stack([np.sin(2 * np.pi * f * t), np.sin(2 * np.pi * f * 1.013 * t + 1.0)], axis=1), -1, 1)


def quarter_rate(rate, n, rng):
    i = np.arange(n)
    return np.stack([np.where(i % 4 < 2, 1.0, -1.0), np.where((i % 4 == 1) | (i % 4 == 2), 1.0, -1.0)], axis=1)


MATERIALS = [
    ("white noise", white_noise),
    ("noise to 20 kHz", low_passed_noise(lambda rate: 20000.0 / rate)),
    ("noise to 0.9 Nyquist", low_passed_noise(lambda rate: 0.45)),
    ("log sweep to 0.97 Nyquist", log_sweep),
    ("clipped 1 kHz sine", clipped_sine),
    ("stepped clipped squares", stepped_squares),
    ("fs/4 at 45 degrees", quarter_rate),
]


def sine(rate, seconds, frequency, amplitude):
    t = np.arange(int(rate * seconds)) / rate
    x = amplitude * np.sin(2 * np.pi * frequency * t)
    return np.stack([x, x], axis=1)


def spectrum_db(x, rate):
    """Level spectrum in dBFS (a full-scale sine reads 0 dB) with a Blackman-Harris window."""
    window = signal.windows.blackmanharris(len(x))
    s = np.abs(np.fft.rfft(x * window)) * 2.0 / window.sum()
    return np.fft.rfftfreq(len(x), 1.0 / rate), db(s)


def level_at(freqs, levels, f, width=3.0):
    band = np.abs(freqs - f) <= width
    return levels[band].max()


def transfer_curves(host, out):
    rate, frequency = 48000, 20.0
    x = sine(rate, 0.5, frequency, 0.9)
    fig, ax = plt.subplots(figsize=(6, 5))
    period = int(rate / frequency)
    for drive in (0, 25, 50, 75, 100):
        y = host.render(x, rate, drive, output_db=-6.0)
        seg = slice(len(x) - period, len(x))
        ax.plot(x[seg, 0], y[seg, 0] * 2.0, label=f"drive {drive}", lw=1.4)
    ax.set_xlabel("input (20 Hz sine, peak -0.9 dBFS)")
    ax.set_ylabel("output, +6 dB (rendered at output -6 dB)")
    ax.set_title("Transfer curve")
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "transfer.png"), dpi=110)
    plt.close(fig)


def harmonic_spectrum(host, out):
    rate, f0 = 48000, 1000.0
    y = host.render(sine(rate, 1.0, f0, 0.5), rate, 100)[:, 0]
    freqs, levels = spectrum_db(y[rate // 4:], rate)
    fundamental = level_at(freqs, levels, f0)
    harmonics = {k: level_at(freqs, levels, k * f0) - fundamental for k in range(2, 11)}
    power = sum(10 ** (v / 10) for k, v in harmonics.items() if k * f0 < rate / 2)
    thd = 10 * np.log10(power)
    fig, ax = plt.subplots(figsize=(8, 4))
    ax.plot(freqs / 1000, levels, lw=0.8)
    for k in range(1, 11):
        ax.annotate(f"H{k}" if k > 1 else "f0", (k, level_at(freqs, levels, k * f0) + 3), ha="center", fontsize=8)
    ax.set_xlim(0, rate / 2000)
    ax.set_ylim(-160, 5)
    ax.set_xlabel("kHz")
    ax.set_ylabel("dBFS")
    ax.set_title("1 kHz sine at -6 dBFS, drive 100, 48 kHz")
    ax.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "harmonics.png"), dpi=110)
    plt.close(fig)
    return fundamental, harmonics, thd


def aliasing_spectrum(host, out):
    rate, f0 = 48000, 5000.0
    y = host.render(sine(rate, 1.0, f0, 0.5), rate, 100)[:, 0]
    freqs, levels = spectrum_db(y[rate // 4:], rate)
    fundamental = level_at(freqs, levels, f0)
    # Everything that is neither a harmonic below Nyquist nor near DC is an alias.
    harmonic = np.zeros_like(freqs, dtype=bool)
    for k in range(1, int(rate / 2 / f0) + 1):
        harmonic |= np.abs(freqs - k * f0) <= 20.0
    other = (~harmonic) & (freqs > 50.0)
    worst = levels[other].max() - fundamental
    worst_at = freqs[other][np.argmax(levels[other])]
    fig, ax = plt.subplots(figsize=(8, 4))
    ax.plot(freqs / 1000, levels, lw=0.8, color="tab:red", label="aliases and noise")
    masked = np.where(harmonic, levels, np.nan)
    ax.plot(freqs / 1000, masked, lw=1.2, color="tab:blue", label="fundamental and harmonics")
    ax.set_xlim(0, rate / 2000)
    ax.set_ylim(-160, 5)
    ax.set_xlabel("kHz")
    ax.set_ylabel("dBFS")
    ax.set_title("5 kHz sine at -6 dBFS, drive 100, 48 kHz: what folds back from above 24 kHz")
    ax.grid(alpha=0.3)
    ax.legend(loc="lower left")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "aliasing.png"), dpi=110)
    plt.close(fig)
    return worst, worst_at


def torture(host, out, quick):
    rates = (48000,) if quick else (44100, 48000, 96000)
    drives = (0, 50, 100)
    worst = {(name, d): -100.0 for name, _ in MATERIALS for d in drives}
    for rate in rates:
        n = int(rate * 0.4)
        for m, (name, make) in enumerate(MATERIALS):
            x = make(rate, n, np.random.default_rng(1234 + m))
            x = x * (0.5 / np.abs(x).max())
            # Silence first: the host hands parameter changes to the plug-in with its first block,
            # so its gain and drive ramps (20 ms) settle before the material starts. Silence after
            # it flushes the latency.
            x = np.concatenate([np.zeros((int(rate * 0.1), 2)), x, np.zeros((int(rate * 0.05), 2))])
            for drive in drives:
                for input_db in (12, 24):
                    for output_db in ((0,) if quick else (0, 12)):
                        y = host.render(x, rate, drive, input_db, output_db)
                        worst[(name, drive)] = max(worst[(name, drive)], db(true_peak(y)))
    fig, ax = plt.subplots(figsize=(8, 4.5))
    width = 0.27
    positions = np.arange(len(MATERIALS))
    for i, drive in enumerate(drives):
        ax.bar(positions + (i - 1) * width, [worst[(name, drive)] + 3.0 for name, _ in MATERIALS], width,
               bottom=-3.0, label=f"drive {drive}")
    ax.axhline(CEILING_DB, color="k", lw=1, ls="--", label="ceiling -0.4 dBFS")
    ax.axhline(-0.2, color="tab:red", lw=1, ls=":", label="-0.2 dBTP")
    ax.set_xticks(positions)
    ax.set_xticklabels([name for name, _ in MATERIALS], rotation=20, ha="right", fontsize=8)
    ax.set_ylim(-1.0, 0.6)
    ax.set_ylabel("worst output true peak, dBTP")
    outputs = "0" if quick else "0/+12"
    ax.set_title(f"Torture material, input +12/+24 dB, output {outputs} dB, " + "/".join(f"{r / 1000:g}" for r in rates) + " kHz")
    ax.grid(axis="y", alpha=0.3)
    ax.legend(fontsize=8, ncol=2, loc="upper right")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "true-peak.png"), dpi=110)
    plt.close(fig)
    return worst, rates


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="build directory (default: build)")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "sound"), help="where the PNGs and figures.md go")
    parser.add_argument("--quick", action="store_true", help="torture material at 48 kHz and output 0 dB only")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    plt.rcParams.update({"font.size": 9, "svg.hashsalt": "brasswick"})

    host = Host(args.build)
    transfer_curves(host, args.out)
    fundamental, harmonics, thd = harmonic_spectrum(host, args.out)
    alias, alias_at = aliasing_spectrum(host, args.out)
    worst, rates = torture(host, args.out, args.quick)

    lines = ["| figure | measured |", "|---|---|"]
    lines.append(f"| 1 kHz, -6 dBFS in, drive 100: fundamental out | {fundamental:+.1f} dBFS |")
    lines.append("| ... harmonics H2 / H3 / H5 / H7 | "
                 + " / ".join(f"{harmonics[k]:+.1f}" for k in (2, 3, 5, 7)) + " dB re fundamental |")
    lines.append(f"| ... THD (H2-H10 below Nyquist) | {thd:+.1f} dB ({100 * 10 ** (thd / 20):.1f} %) |")
    lines.append(f"| 5 kHz, -6 dBFS in, drive 100: largest alias | {alias:+.1f} dB re fundamental, at {alias_at / 1000:.2f} kHz |")
    for drive in (0, 50, 100):
        name, value = max(((n, worst[(n, drive)]) for n, _ in MATERIALS), key=lambda p: p[1])
        lines.append(f"| torture material, drive {drive}: worst output true peak | {value:+.2f} dBTP ({name}) |")
    table = "\n".join(lines) + "\n"
    detail = ["", "| material | drive 0 | drive 50 | drive 100 |", "|---|---|---|---|"]
    for name, _ in MATERIALS:
        detail.append(f"| {name} | " + " | ".join(f"{worst[(name, d)]:+.2f}" for d in (0, 50, 100)) + " |")
    with open(os.path.join(args.out, "figures.md"), "w") as f:
        f.write(table + "\n".join(detail) + "\n")
    print(table + "\n".join(detail))
    print(f"\n{host.count} renders; plots in {args.out}")


if __name__ == "__main__":
    main()
