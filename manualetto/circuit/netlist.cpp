// netlist.cpp -- the ngspice deck of a circuit.
#include "manualetto/circuit/netlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace manualetto {

namespace {

// The integrators: a transconductance into a capacitor, scaled with fi so
// that its time constant stays 1/(2π·fi) (1 nF at fi = 1 kHz, 1 µF at
// 1 Hz), and a resistor to ground that gives the node a path for the
// operating point while it costs the integrator nothing that shows: its
// gain at DC is leakGain, its pole at fi/leakGain, whatever fi is.
constexpr double integratorSiemens = 2.0 * std::numbers::pi * 1e3 * 1e-9;
constexpr double leakGain = 1e9;
// The open-loop gain of the ideal op-amps.
constexpr double opAmpGain = 1e7;

// Nine significant digits, with a plain exponent where one is needed and no unit suffix: SPICE
// reads M as milli, so scaled suffixes would be a trap here.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Index 0 is the filter input, so section k always runs from node(k - 1) to node(k), the first one
// included.
std::string node(int section) { return section == 0 ? "in" : "bp" + std::to_string(section); }

// A section with a notch must also carry fzHz, which is dereferenced without a test; fiHz must be
// above zero, since the capacitor is divided by it.
std::string sectionDeck(int index, const CircuitSection& s, double fiHz) {
  const std::string name = "sezione" + std::to_string(index);
  const double gm = integratorSiemens;
  // At fi = 1 kHz, gm = 6.283e-6 S gives 1 nF, and leakOhms is about 1.59e14 ohms at every fi.
  const double farads = gm / (2.0 * std::numbers::pi * fiHz);
  const double leakOhms = leakGain / gm;
  std::string deck = "* Sezione " + std::to_string(index) + ": fc = " + number(s.fcHz) + " Hz, Q = " + number(s.q);
  if (s.notch) deck += ", zeri a " + number(*s.fzHz) + " Hz";
  deck += "\n* ottenuti f0 = " + number(s.fit.f0Hz) + " Hz, Q = " + number(s.fit.q);
  if (s.notch) deck += ", fn = " + number(s.notch->fnHz) + " Hz";
  // The second port decides which inner node the cascade sees; a notch section still has its own
  // bp node, which feeds R3.
  deck += "\n.subckt " + name + " in " + (s.notch ? "notch" : "bp") + "\n";
  deck += "* sommatore invertente: R2 da HP al nodo di somma s\n";
  // Esomma senses (0, s), so hp = -1e7 times the voltage of s; with the pins swapped the feedback
  // through R2 would be positive. The loop gives f0 = fi*sqrt(R2/R4) and Q = (R3/R2)*sqrt(R2/R4):
  // R2 = R4 = 10k with R3 = 100k gives f0 = fi and Q = 10.
  deck += "R1 in s " + number(s.r1) + "\nR2 hp s " + number(s.fit.r2) + "\nR3 bp s " + number(s.fit.r3) + "\nR4 lp s " +
          number(s.fit.r4) + "\nEsomma hp 0 0 s " + number(opAmpGain) + "\n";
  deck += "* integratori, guadagno unitario a fi: BP = (wi/s)*HP, LP = (wi/s)*BP\n";
  // The current source runs from ground into ibp, so a positive hp charges the capacitor upwards
  // and the integrator does not invert.
  deck += "Gbp 0 ibp hp 0 " + number(gm) + "\nCbp ibp 0 " + number(farads) + "\nRbp ibp 0 " +
          number(leakOhms) + "\nEbp bp 0 ibp 0 1\n";
  deck += "Glp 0 ilp bp 0 " + number(gm) + "\nClp ilp 0 " + number(farads) + "\nRlp ilp 0 " +
          number(leakOhms) + "\nElp lp 0 ilp 0 1\n";
  if (s.notch) {
    deck += "* amplificatore esterno degli zeri: notch = -(Rg/Rh)*HP - (Rg/Rl)*LP\n";
    deck += "Rh hp n " + number(s.notch->rh) + "\nRl lp n " + number(s.notch->rl) + "\nRg notch n " + number(s.rg) +
            "\nEnotch notch 0 0 n " + number(opAmpGain) + "\n";
  }
  return deck + ".ends " + name + "\n";
}

std::string validityComments(const Circuit& c) {
  const double clock = c.clockHz;
  return "* Il modello e' a tempo continuo e vale ben sotto fCLK/2 = " + number(clock / 2) +
         " Hz: il chip\n"
         "* campiona, e vicino a fCLK/2 la sua risposta si allontana da quella del modello.\n"
         "* Gli ingressi vicino a fCLK e ai suoi multipli (" + number(clock) + ", " + number(2 * clock) +
         " Hz, ...)\n"
         "* ricadono in banda (aliasing): il modello non lo mostra; serve un filtro\n"
         "* anti-aliasing prima del chip e uno di ricostruzione dopo.\n"
         "* A rapporti bassi (50, e meno ancora sotto) l'errore dei dati campionati sposta\n"
         "* un poco f0 da fi*sqrt(R2/R4), e il Q con lei; il modello non lo vede.\n";
}

}  // namespace

AcSweep acSweep(const Circuit& circuit) {
  const Roots& total = circuit.total;
  // Frequencies here are ratios to the centre, hence the search from 1e-3 to 1e3.
  const double floorDb = peakOf(total, 1e-3, 1e3).db - 60.0;
  // 1. The narrowest width whose two edges are 60 dB down, up to a decade.
  double width = 10.0;
  // k stops at 16, a width of about 9.46; if no width passes, the full decade set above stays.
  for (int k = 0; 1.5 * std::pow(10.0, k / 20.0) < 10.0; ++k) {
    const double w = 1.5 * std::pow(10.0, k / 20.0);
    if (magnitudeDb(total, 1.0 / w) <= floorDb && magnitudeDb(total, w) <= floorDb) {
      width = w;
      break;
    }
  }
  // 2. Points: 300 in the pass band.
  const double band = std::log10(circuit.passEdges.to / circuit.passEdges.from);
  // For 900 to 1100 Hz the band is 0.0872 decades, which gives 3443 points a decade. The clamp
  // comes before the cast, so a very narrow band cannot overflow the int.
  const int points = static_cast<int>(std::clamp(std::ceil(300.0 / band), 100.0, 50000.0));
  return {circuit.centreHz / width, circuit.centreHz * width, points};
}

std::string netlistText(const Circuit& circuit) {
  const double fiHz = circuit.clockHz / circuit.ratio;
  const std::size_t count = circuit.sections.size();
  // The title has to come first, because SPICE takes the first line of a deck as its title
  // whatever it holds.
  std::string deck = "passabanda circuito: " + circuit.title + "\n";
  deck += "* f0 = " + number(circuit.centreHz) + " Hz; clock fCLK = " + number(circuit.clockHz) + " Hz, rapporto " +
          std::to_string(circuit.ratio) + ", fi = " + number(fiHz) + " Hz\n";
  deck += "* " + std::to_string(count) + " sezioni in cascata (uscite bp1 .. bp" + std::to_string(count) +
          "), uscita del filtro: out\n";
  deck += validityComments(circuit);
  for (std::size_t k = 0; k < count; ++k) deck += sectionDeck(static_cast<int>(k) + 1, circuit.sections[k], fiHz);
  deck += "Vin in 0 AC 1\n";
  for (std::size_t k = 1; k <= count; ++k) {
    deck += std::string("X") + std::to_string(k) + " " + node(static_cast<int>(k) - 1) + " " + node(static_cast<int>(k)) +
            " sezione" + std::to_string(k) + "\n";
  }
  // A unity copy gives the output one fixed name, whatever the number of sections.
  deck += "Eout out 0 " + node(static_cast<int>(count)) + " 0 1\n";
  const AcSweep sweep = acSweep(circuit);
  // The input has an AC magnitude of 1, so vdb(out) is the filter's gain in dB directly.
  deck += ".ac dec " + std::to_string(sweep.pointsPerDecade) + " " + number(sweep.fromHz) + " " + number(sweep.toHz) +
          "\n.print ac vdb(out)\n.end\n";
  return deck;
}

}  // namespace manualetto
