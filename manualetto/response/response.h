// response.h -- the frequency response of a cascade of second-order cells,
// worked out from its poles and zeros. Frequencies are angular and
// normalised: the centre of a band-pass and the edge of a low-pass are at
// ω = 1. Magnitudes are products kept as a mantissa and a power of two, a
// logarithm taken once, and phases sums of continuous arguments, one term
// per root, so that a cascade of a thousand cells neither overflows nor
// wraps.
#pragma once
#include <array>
#include <complex>
#include <utility>
#include <vector>

namespace manualetto {

using Complex = std::complex<double>;

// A rational function by its roots:
//   H(s) = gain · s^originZeros · Π(s − zᵢ) / Π(s − pᵢ).
struct Roots {
  std::vector<Complex> poles;  // every pole, conjugates listed
  std::vector<Complex> zeros;  // every finite zero off the origin, conjugates listed
  int originZeros = 0;         // zeros at s = 0
  double gain = 1.0;
};

// quadraticRoots: the two roots of s² + (w/q)·s + w², w > 0, q ≠ 0: a
// conjugate pair -w/(2q) ± j·w·√(1 − 1/(4q²)) for |q| > .5 (the upper one
// first), the double root -w/(2q) for |q| == .5, and two real roots for
// |q| < .5 (the larger in magnitude first). A negative q puts them in the
// right half-plane.
// Example: quadraticRoots(1, 1) == {-.5 + j·.8660254, -.5 - j·.8660254}.
std::array<Complex, 2> quadraticRoots(double w, double q);

// bandpassPoleCell: (ωc/Qc)·s / (s² + (ωc/Qc)·s + ωc²) with ωc = fc: the
// poles of quadraticRoots(fc, q), one zero at the origin and the gain ωc/Qc,
// which makes |H(jωc)| = 1, its peak.
// Example: bandpassPoleCell(1, 10) has poles -.05 ± j·.9987492, gain .1.
Roots bandpassPoleCell(double fc, double q);

// lowpassPoleCell: Ωn/(s + Ωn) when q == .5 exactly (passabanda's first-
// order cell), Ωn²/(s² + (Ωn/Qn)·s + Ωn²) for any other q; unit gain at DC.
// Example: lowpassPoleCell(2, .5) has the one pole -2 and gain 2.
Roots lowpassPoleCell(double omega, double q);

// axisZeroCell: s² + ω², the pair of zeros ±jω (a band-pass zero cell fz or
// a low-pass zero cell Ωz).
// Example: axisZeroCell(3) has zeros ±j·3 and gain 1.
Roots axisZeroCell(double omega);

// multiply: the cascade of a and b: their roots together, the product of
// their gains.
// Example: multiply(bandpassPoleCell(1, 2), axisZeroCell(2)) has two poles,
// the zeros ±j·2, one origin zero and gain .5.
Roots multiply(const Roots& a, const Roots& b);

// The cascade of a design: the whole response and each pole cell alone.
struct Cascade {
  Roots total;               // its maximum over frequency is 0 dB
  std::vector<Roots> cells;  // one per pole cell, each with its own peak at 0 dB
};

// bandpassCascade: P pole cells (fc, Qc) and Z ≤ P zero cells fz. Each zero
// cell takes the place of the s of one pole cell, so the numerator is
// s^(P−Z)·Π(s² + fz²). The gain of the total is set, as a logarithm, so that
// its peak is 0 dB: the product of a hundred cell gains ωc/Qc never has to
// be formed.
// Example: bandpassCascade({{1, 5}}, {}).total == bandpassPoleCell(1, 5)
// (to rounding in the gain).
Cascade bandpassCascade(const std::vector<std::pair<double, double>>& poleCells,
                        const std::vector<double>& zeroFrequencies);

// lowpassCascade: the product of the pole cells (Ωn, Qn) times Π(s² + Ωz²),
// scaled so that its maximum, at DC or at a peak, is 0 dB; each cell scaled
// to its own peak (Qn/√(1 − 1/(4Qn²)) when Qn² > 1/2, DC otherwise).
// Example: lowpassCascade({{1, 1}, {1, .5}}, {}) is the third-order
// Butterworth, 0 dB at DC and -3.0103 dB at ω = 1.
Cascade lowpassCascade(const std::vector<std::pair<double, double>>& poleCells,
                       const std::vector<double>& zeroOmegas);

// magnitudeDb: 20·log10|H(jω)|: the squared distances from jω to the roots
// multiplied sixteen at a time in double, each block's product carried as
// a mantissa and a power of two (a block with a factor beyond 1e±19 summed
// as logarithms instead), and one logarithm of the ratio at the end; as
// exact as a sum of logarithms, and -infinity exactly at a zero on the jω
// axis (and at ω = 0 with origin zeros).
// Example: magnitudeDb(bandpassPoleCell(1, 10), 1) == 0.
double magnitudeDb(const Roots& h, double omega);

// phaseDegrees: the unwrapped phase of H(jω), the sum of the continuous
// arguments of the factors: a pole or zero off the axis gives an atan2
// that is continuous in ω (for a right-half-plane root on the branch where
// a conjugate pair sums to 0° at ω = 0); a zero at s = 0 adds +90° for ω > 0;
// a zero ±jωz on the axis adds -90° below its frequency and +90° above (0°
// exactly at it), the 180° jump of the null in the magnitude; a negative
// gain adds 180°.
// Example: phaseDegrees(bandpassPoleCell(1, 10), 1) == 0; at ω → 0 it
// tends to +90°, at ω → ∞ to -90°.
double phaseDegrees(const Roots& h, double omega);

// groupDelay: -dφ/dω, φ in radians (a time in units of 1/ω), analytically:
// Σ_poles σ/(σ² + (ω − ωp)²) for p = -σ + jωp, minus the same term for each
// zero off the axis; zeros on the axis and at the origin add nothing.
// Example: groupDelay(bandpassPoleCell(1, 10), 1) == 20 (2·Qc/ωc).
double groupDelay(const Roots& h, double omega);

struct Peak {
  double omega;
  double db;
};

// peakOf: the maximum of |H(jω)| over [from, to], 0 < from < to. The
// function is sampled at peakSamples(h, from, to); the sampled local
// maxima are ranked by the parabola in log ω through each and its two
// neighbours, and the eight ranked highest (with those ranked within 0.5 dB
// of the first, up to 64: the nearly equal peaks of a ripple), and the
// highest sample, are refined to the zero of the analytic slope of ln|H(jω)| between the
// sample and a neighbour, by Brent's method, to 1e-13 relative in ω. For
// more than 400 roots the samples are ranked by levels worked out through
// clusters of roots (multipole expansions, to about 1e-6 dB), so that the
// search grows as n·log n with the roots; what it returns is exact. A
// maximum at an end of the range is that end.
// Example: peakOf(bandpassPoleCell(1.2, 1000), .1, 10) == {1.2, 0}.
Peak peakOf(const Roots& h, double from, double to);

// peakSamples: the points that peakOf samples [from, to] at: a log grid of
// 200 points a decade, and for every root r the nine frequencies
// |Im r| + k·|Re r|/2, k = -4 ... 4, that fall inside (so that no peak of a
// high-Q cell, nor a ripple peak between two roots, falls between samples
// unseen), sorted, each once.
// Example: peakSamples(bandpassPoleCell(1, 10), .1, 10) holds .95, 1 and 1.05.
std::vector<double> peakSamples(const Roots& h, double from, double to);

// peakOfSamples: the maximum of |H(jω)| as peakOf finds it, from its
// levels in dB (exact or close) at sorted points that resolve its
// features as peakSamples does: for a response whose levels are kept up
// to date as it grows, cell by cell, at fixed points.
// Example: peakOfSamples(h, p, levels of h at p) == peakOf(h, p.front(),
// p.back()) for p = peakSamples(h, from, to).
Peak peakOfSamples(const Roots& h, const std::vector<double>& points, const std::vector<double>& levelsDb);

struct Range {
  double from;
  double to;
};

// plotRange: a log range centred on 1 (from = 1/to) for the normalised
// response h (as Cascade::total is): the narrowest of the widths
// 1.5·10^(k/20) (band-pass) or 10·10^(k/20) (low-pass, a decade each
// side at least), k = 0, 1, ..., at whose edges the response is at or below
// -80 dB: both edges for a band-pass, the upper edge for a low-pass; at most
// [1/widest, widest] (by default [1e-3, 1e3]), where -80 dB is not reached
// (a one-pole low-pass, an elliptic stop band of 40 dB). The narrowest
// width tried is widest when that is smaller.
// Example: plotRange(lowpassCascade({{1, .5}}, {}).total, false) ==
// {1e-3, 1e3}.
Range plotRange(const Roots& h, bool bandpass, double widest = 1e3);

// stopBandReach: the widest range worth drawing for a design: where the
// prototype reaches Ω = 30, a decade and a half past its pass band (30 for
// a low-pass; for a band-pass of the given QBP the ω with
// QBP·(ω - 1/ω) = 30). Example: stopBandReach(true, 10) == 3.302776.
double stopBandReach(bool bandpass, double qbp);

// bandpassEdges: the pass-band edges of the band-pass of total quality
// factor qbp under passabanda's s -> QBP·(s + 1/s), where the prototype's
// Ω = 1 goes: ω1,2 = √(1 + b²/4) ∓ b/2 with b = 1/qbp, so ω2 - ω1 = b and
// ω1·ω2 = 1.
// Example: bandpassEdges(10) == {.9512492, 1.0512492}.
Range bandpassEdges(double qbp);

// logSpaced: `count` frequencies (count >= 2) over the range, both ends
// included, evenly spaced in their logarithm.
// Example: logSpaced({.1, 10}, 3) == {.1, 1, 10}.
std::vector<double> logSpaced(const Range& range, int count);

// linearSpaced: the same, evenly spaced. Example: linearSpaced({0, 1}, 3) == {0, .5, 1}.
std::vector<double> linearSpaced(const Range& range, int count);

// sortedUnion: the points and the more, sorted, each value once.
// Example: sortedUnion({2, 1}, {1, 3}) == {1, 2, 3}.
std::vector<double> sortedUnion(std::vector<double> points, const std::vector<double>& more);

}  // namespace manualetto
