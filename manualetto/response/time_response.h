// time_response.h -- the response in time of a cascade: to a unit step, and
// to a sine at the centre, sin(t), switched on at t = 0, with its envelope.
// Time is normalised like frequency: the centre of a band-pass (the edge of
// a low-pass) is at ω = 1, so that t·ω0 is the time in seconds times 2π·f0.
//
// The responses are exact, not integrated: the cascade is a chain of
// second-order sections (and one of the first order for an odd real pole),
// their state-space forms joined into one system x' = A·x + B·u,
// y = C·x + D·u. An input e^(λt) (λ = 0 for the step, λ = j for the sine)
// gives from rest
//   y(t) = H(λ)·e^(λt) − C·e^(At)·(λI − A)⁻¹·B,
// and the free part is stepped from sample to sample by the matrix
// exponential e^(AΔ) itself. Poles that coincide (a repeated cell, a
// double real pole) need nothing special, as partial fractions would.
#pragma once
#include <vector>

#include "manualetto/response/response.h"

namespace manualetto {

struct TimeResponse {
  std::vector<double> time;      // normalised, from 0 to the duration, evenly spaced
  std::vector<double> step;      // the response to the unit step
  std::vector<double> sine;      // the response to sin(t) switched on at t = 0
  std::vector<double> envelope;  // |y(t)| of the response y to e^(jt), whose
                                 // imaginary part is `sine`: |sine| ≤ envelope
  double finalEnvelope = 0.0;    // its final value |H(j)|
};

// slowestDecay: σ of the slowest pole, the least −Re p over the poles of h,
// which sets how long the response takes to settle; a Refusal (Italian) for
// a pole on the jω axis or beyond it, whose response never settles.
// Example: slowestDecay(bandpassPoleCell(1, 10)) == .05 (ω0/(2Q)).
double slowestDecay(const Roots& h);

// defaultDuration: the time in which the slowest pole decays to one
// thousandth, ln(1000)/slowestDecay(h).
// Example: defaultDuration(bandpassPoleCell(1, 10)) == 138.155 (ln 1000 · 20).
double defaultDuration(const Roots& h);

// timeResponse: the step, the sine and its envelope at `points` (≥ 2) times
// evenly spaced from 0 to duration (> 0). A Refusal for a pole that does
// not decay (slowestDecay) and for a numerator of higher degree than the
// denominator, whose step response would hold impulses.
// Example: for lowpassPoleCell(1, .5), 1/(s + 1), step[i] == 1 − e^(−t) and
// envelope[i] == |e^(jt) − e^(−t)|/√2.
TimeResponse timeResponse(const Roots& h, double duration, int points);

// settlingTimes: for each fraction (.01 for 1 %), the time after which the
// envelope stays within ±fraction of its final value |H(j)| (of 1, the
// peak of a normalised cascade, when |H(j)| is zero): the last time it lies
// outside, found on a grid that follows its fastest beat (or, for the
// slowest cascades, of at most 20000 points per decay to a thousandth) and
// bisected between samples to 1e-12 relative. The search goes on until a
// whole decay time ln(1000)/σ has passed with the envelope within a tenth
// of the least band, for at most 30 of them; 0 when it never leaves the
// band. The same Refusals as timeResponse.
// Example: for bandpassPoleCell(1, 100), whose envelope is nearly
// 1 − e^(−t/200), settlingTimes(h, {.01}) is close to 200·ln 100 = 921.
std::vector<double> settlingTimes(const Roots& h, const std::vector<double>& fractions);

}  // namespace manualetto
