// time_page.cpp -- the settling page and the table of the response in time.
#include "manualetto/pages/time_page.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace manualetto {

namespace {

// Four significant digits, or the whole number from 1000 up to 10^9, so
// that no exponent stands in a time or a frequency people read.
std::string shortNumber(double value) {
  // The whole-number form is kept below 10^9, which also bounds its length in the buffer. 1234.5
  // prints without decimals, 0.012345 as "0.01235" or its neighbour by rounding, and 1e9 goes back
  // to an exponent. NaN fails both comparisons and takes "%.4g".
  char text[48];
  const double size = std::abs(value);
  std::snprintf(text, sizeof text, size >= 1e3 && size < 1e9 ? "%.0f" : "%.4g", value);
  return text;
}

// Takes an amplitude ratio, not a power, hence the factor 20: 0.5 gives "-6.02 dB". The value must
// be above zero, which settlingPage tests first.
std::string decibels(double value) {
  char text[32];
  const double db = 20.0 * std::log10(value);
  // Values that would round to "-0.00" are replaced by zero: 0.9999 is about -0.0009 dB and prints
  // "0.00 dB".
  std::snprintf(text, sizeof text, "%.2f dB", db < 0.0 && db > -0.005 ? 0.0 : db);
  return text;
}

// Normalised time is t·ω0 with ω0 = 2π·f0, so one unit lasts 1/ω0 seconds: about 0.159 ms at 1000
// Hz.
double secondsPerUnit(double centreHz) { return 1.0 / (2.0 * std::numbers::pi * centreHz); }

}  // namespace

TimeUnit timeUnit(const std::optional<double>& centreHz, double largest) {
  if (!centreHz) return {1.0, ""};
  const double perSecond = secondsPerUnit(*centreHz);
  const double seconds = largest * perSecond;
  // Zero, negative and NaN times are caught here, or they would fail the tests below and come out
  // in nanoseconds.
  if (seconds >= 1.0 || !std::isfinite(seconds) || seconds <= 0.0) return {perSecond, "s"};
  if (seconds >= 1e-3) return {perSecond * 1e3, "ms"};
  if (seconds >= 1e-6) return {perSecond * 1e6, "µs"};
  return {perSecond * 1e9, "ns"};
}

std::string timeText(double t, const TimeUnit& unit) {
  const std::string number = shortNumber(t * unit.scale);
  return unit.name.empty() ? number : number + " " + unit.name;
}

// The rows are counted on time alone, so step and sine must hold at least as many values.
std::string timeTable(const TimeResponse& response, const std::optional<double>& centreHz) {
  const double scale = centreHz ? secondsPerUnit(*centreHz) : 1.0;
  std::string table = "t\tgradino\tseno_f0\n";
  char row[96];
  for (std::size_t i = 0; i < response.time.size(); ++i) {
    std::snprintf(row, sizeof row, "%.9g\t%.9g\t%.9g\n", response.time[i] * scale, response.step[i], response.sine[i]);
    table += row;
  }
  return table;
}

std::string settlingPage(const TimeFigures& figures) {
  // Solves e^(-σt) = 1/1000 for t, giving t = ln(1000)/σ, about 6.908/σ: a normalised σ of 0.05
  // needs t of about 138.2.
  const double decayTime = std::log(1000.0) / figures.slowestDecay;
  // The 0.1 % time picks the unit for both settling times, so the two figures on the last line can
  // be compared directly.
  const TimeUnit unit = timeUnit(figures.centreHz, figures.settledTenthPercent);
  // The decay has a unit of its own, since it may differ from the settling times by orders of
  // magnitude.
  const TimeUnit decayUnit = timeUnit(figures.centreHz, decayTime);
  const char* centre = figures.bandpass ? "ω₀" : "ωp";
  std::string page = "Risposta nel tempo: " + figures.title;
  if (figures.centreHz) {
    page += ", f0 = " + shortNumber(*figures.centreHz) + " Hz\n";
  } else {
    page += "\n(tempo normalizzato t·" + std::string(centre) + ", in secondi con --f0)\n";
  }
  page += "Polo più lento: σ = ";
  if (figures.centreHz) {
    // σ is a rate, so it is divided by the seconds per unit where a time would be multiplied: 0.05
    // at 1000 Hz becomes 314.2 1/s.
    page += shortNumber(figures.slowestDecay / secondsPerUnit(*figures.centreHz)) + " 1/s";
  } else {
    page += shortNumber(figures.slowestDecay) + "·" + centre;
  }
  page += ", e^(-σt) a un millesimo in t = " + timeText(decayTime, decayUnit) + ".\n";
  page += "Seno di f0 acceso a t = 0: inviluppo finale " + shortNumber(figures.finalEnvelope);
  // An envelope of zero has no finite value in decibels, so the bracket is left out.
  if (figures.finalEnvelope > 0.0) page += " (" + decibels(figures.finalEnvelope) + ")";
  page += ".\n";
  page += "Assestamento dell'inviluppo entro l'1 %: t = " + timeText(figures.settledOnePercent, unit) +
          "; entro lo 0.1 %: t = " + timeText(figures.settledTenthPercent, unit) + ".\n";
  return page;
}

}  // namespace manualetto
