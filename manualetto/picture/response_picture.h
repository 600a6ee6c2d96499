// response_picture.h -- the figure of a design's frequency response: the
// magnitude of the whole cascade and of each cell over the plot range, a
// zoom of the pass band that shows its ripple, the group delay across the
// pass band, and marks at the -3 dB edges and at the pass-band edges.
//
// Frequencies come in normalised (the band-pass centre or the low-pass
// edge at ω = 1) and are shown either so or, given the centre frequency
// f0, in Hz (kHz, MHz), the delay then in seconds (ms, µs, ns) instead of
// units of 1/ω0.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manualetto/picture/figure.h"
#include "manualetto/response/design_response.h"
#include "manualetto/response/mask.h"
#include "manualetto/response/response.h"

namespace manualetto {

struct ResponseDesign {
  std::string title;
  Cascade cascade;                  // total at 0 dB at its maximum
  bool bandpass = true;
  Range range{0.1, 10.0};           // plotRange(cascade.total, bandpass)
  std::optional<double> centreHz;   // f0: the centre of a band-pass, the edge of a low-pass
  Range passBand{0.0, 1.0};         // bandpassEdges(QBP); a low-pass: {0, 1}
  std::optional<Mask> mask;         // the requirements, normalised: its forbidden regions are shaded
  // The cells as the design lists them (DesignResponse::cascadePoleCells
  // and cascadeZeroCells): band-pass (fc, Qc) and fz, or low-pass (Ωn, Qn)
  // and Ωz. Empty: read from the cascade's roots.
  std::vector<std::pair<double, double>> poleCells{};
  std::vector<double> zeroCells{};
};

// responseDesignOf: the picture's view of a design read from a transcript,
// normalised (no f0, no mask: the caller adds them).
// Example: responseDesignOf(designResponse(the design of "s 4 1 10")) has
// the title "Chebisheff n=4, r=1 dB, QBP=10" and four pole cells.
ResponseDesign responseDesignOf(const DesignResponse& design);

// A section of the cascade: a pole cell, and in a notch section the zero
// pair that goes with it.
struct ResponseSection {
  int number = 0;              // its place in the cascade, from 1
  double omega = 0.0;          // the pole cell's fc (Ωn), normalised
  double q = 0.0;
  std::optional<double> zero;  // the zero pair's fz (Ωz), normalised
  Roots response;              // the section alone, at the gain it has in the cascade
};

// responseSections: the sections of the design in the order of the
// cascade (cascadeOrder of circuit.h: increasing Q, by frequency where two
// are equal), each zero pair with the pole cell pairZeros gives it. Each
// section has the gain that puts the output of every section, from the
// filter's input, at the peak of the whole cascade, 0 dB: the first
// section peaks at 0 dB, a later one as far above or below it as the
// sections before it lose or gain there, and the product of them all is
// the cascade. Peaks are read on responseGrid over the design's range.
// Example: for a Chebyshev band-pass of four cells the first section
// peaks at 0 dB and the sum of the sections' dB is the total's.
std::vector<ResponseSection> responseSections(const ResponseDesign& design);

// The level of the -3 dB edges: half the power, -10·log10(2) dB.
inline constexpr double halfPowerDb = -3.0102999566398120;

struct HalfPowerEdges {
  std::optional<double> lower;
  std::optional<double> upper;
};

// halfPowerEdges: the outermost frequencies of the grid's range at which
// the response h crosses -3 dB: from below at the lower edge, to below at
// the upper one. The crossing is found between neighbours of the grid
// (sorted) and bisected, in log ω, to 1e-13 relative. An edge is missing
// when the response is above -3 dB at that end of the grid (the lower edge
// of a low-pass) or nowhere.
// Example: for the Butterworth band-pass of n = 4 and QBP = 10 on
// responseGrid(...), the edges are bandpassEdges(10).
HalfPowerEdges halfPowerEdges(const Roots& h, const std::vector<double>& grid);

// responseGrid: where the magnitude is drawn: 2000 points log-spaced over
// the range, to which every cell's centre frequency (the magnitude of its
// poles) and every zero of the total on the jω axis are added, sorted, so
// that a narrow high-Q peak and the null of a zero are drawn.
// Example: responseGrid(bandpassCascade({{1.01, 500}}, {}), {.5, 2})
// has 2001 points and 1.01 among them.
std::vector<double> responseGrid(const Cascade& cascade, const Range& range);

// addMaskShades: the regions the mask forbids, its frequencies times
// `scale`: beyond each stop edge (outward: below a lower edge, above an
// upper one) the region above -A; in the pass band the region below -R,
// all of it in a zoom, and in the overview a bound at -R over a strip 8 dB
// deep, so that the band does not read as forbidden.
// Example: a mask of one upper edge at 1.2 adds one shade from 1.2 up.
void addMaskShades(Panel& panel, const std::optional<Mask>& mask, double scale, bool overview);

// responseFigure: the figure of the design, three panels, a legend and a
// caption:
//   "modulo": the magnitude in dB over the range, log frequency, y from
//     -100 dB to 5 dB above the highest section (at least +5 dB); each
//     section (responseSections) thin, in a colour of its own, the total
//     bold black; the pass-band edges marked. When the range is
//     plotRange's widest, [1e-3, 1e3] (the response never falls to -80 dB:
//     an elliptic stop band of 40 dB), the narrowest range about 1 that
//     reaches 1.5 times beyond every root is drawn instead (at least
//     plotRange's narrowest);
//   "banda passante": the total on a linear axis from a quarter of the
//     band beyond each edge (logarithmic quarters for a band-pass; from 0
//     for a low-pass), sampled at 801 points and 40 more for each cell
//     (so that each ripple is drawn), y from a little below the total's
//     least value inside the band to a little above 0 dB; the -3 dB edges
//     and the pass-band edges marked;
//   "ritardo di gruppo": the delay of the total over the same frequencies,
//     from 0 to a little above its largest value there;
//   the legend: the cascade, then each section by its number, with its fc
//     and Q (and its zeros) when there are ten sections or fewer, in
//     colours of a ramp along the cascade when there are more;
//   the caption says how the sections are drawn and gives the -3 dB edges,
//     the pass band and f0 in figures.
// With f0 the frequencies are in the engineering unit (mHz … GHz) whose
// labels are shortest, the delay likewise in ps … s.
// Example: responseFigure({"Chebisheff n=4", bandpassCascade(...), true,
// range, 1000.0, bandpassEdges(10)}) has its x axes in kHz.
Figure responseFigure(const ResponseDesign& design);

}  // namespace manualetto
