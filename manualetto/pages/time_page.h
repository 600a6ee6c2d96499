// time_page.h -- the texts of `risposta --tempo`: the settling of the
// envelope on a page, and the table of the step and sine responses.
//
// Times come in normalised (t·ω0, the centre of a band-pass or the edge of
// a low-pass at ω0 = 1) and are shown so, or, given the centre frequency
// f0, in seconds: t/(2π·f0).
#pragma once
#include <optional>
#include <string>

#include "manualetto/response/time_response.h"

namespace manualetto {

// What the page and the figure say of a design's response in time; the
// times normalised.
struct TimeFigures {
  std::string title;               // the design's: "Chebisheff n=4, r=1 dB, QBP=10"
  bool bandpass = true;
  std::optional<double> centreHz;  // f0
  double slowestDecay = 0.0;       // σ of the slowest pole
  double finalEnvelope = 0.0;      // |H(jω0)|
  double settledOnePercent = 0.0;  // the envelope within 1 % of its final value from here on
  double settledTenthPercent = 0.0;
};

// A scale from normalised times to the ones shown, and its unit's name.
struct TimeUnit {
  double scale = 1.0;
  std::string name;  // "s", "ms", "µs", "ns"; empty when normalised
};

// timeUnit: without a centre, the normalised time itself (scale 1, no
// name); with one, seconds or a thousandth, millionth, billionth of one,
// the largest unit that puts `largest` (normalised) at 1 or above.
// Example: timeUnit(1000.0, 100.0) is {1/(2π·1000)·1000, "ms"}: 100
// normalised is 15.9 ms.
TimeUnit timeUnit(const std::optional<double>& centreHz, double largest);

// timeText: a normalised time in the unit, with four significant digits
// (a whole number from 1000 up), and the unit's name.
// Example: timeText(100.0, timeUnit(1000.0, 100.0)) == "15.92 ms";
// timeText(14336.4, timeUnit(std::nullopt, 1.0)) == "14336".
std::string timeText(double t, const TimeUnit& unit);

// timeTable: the text of `risposta --tempo --tabella`: the header
// "t\tgradino\tseno_f0", then a row for each time of the response, numbers
// "%.9g", t normalised or, with a centre, in seconds.
// Example: the first row of any cascade without a direct term is "0\t0\t0".
std::string timeTable(const TimeResponse& response, const std::optional<double>& centreHz);

// settlingPage: the page of `risposta --tempo`: the design, its slowest
// pole and its decay to a thousandth, the final value of the envelope of
// the sine at f0, and the times from which the envelope stays within 1 %
// and 0.1 % of it.
// Example: a line of it reads "Assestamento dell'inviluppo entro l'1 %:
// t = 86.04 ms; entro lo 0.1 %: t = 129.3 ms."
std::string settlingPage(const TimeFigures& figures);

}  // namespace manualetto
