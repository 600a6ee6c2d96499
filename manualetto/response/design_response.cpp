// design_response.cpp -- the response of a design read from a transcript.
#include "manualetto/response/design_response.h"

#include <cmath>

#include "manualetto/dialogue/typed_number.h"
#include "manualetto/numerics/refusal.h"

namespace manualetto {

namespace {

using CellPairs = std::vector<std::pair<double, double>>;

std::string shown(const std::optional<double>& value) {
  return value ? typedNumber(static_cast<long double>(*value)) : std::string("?");
}

// The runs of a design, poles first.
std::vector<const Run*> runsOf(const Design& design) {
  std::vector<const Run*> runs{&design.poles};
  if (design.zeros) runs.push_back(&*design.zeros);
  return runs;
}

// The cells of a design sorted into poles and zeros: the prototype cells
// (Ωn, Qn) and the band-pass cells (fc, Qc) of each. Every cell of the run
// of the poles is a pole, every cell of the zero run a zero.
struct SortedCells {
  CellPairs prototypePoles, bandpassPoles;
  std::vector<double> prototypeZeros, bandpassZeros;
};

SortedCells sortCells(const Design& design) {
  SortedCells sorted;
  for (const Run* run : runsOf(design)) {
    const bool zero = run != &design.poles;
    for (std::size_t i = 0; i < run->prototype.size(); ++i) {
      const PrototypeCellRead& cell = run->prototype[i];
      if (zero) {
        sorted.prototypeZeros.push_back(cell.omega);
      } else {
        sorted.prototypePoles.emplace_back(cell.omega, cell.q);
      }
      for (const BandpassCellRead& bandpass : run->bandpass[i]) {
        if (zero) {
          sorted.bandpassZeros.push_back(bandpass.fc);
        } else {
          sorted.bandpassPoles.emplace_back(bandpass.fc, bandpass.q);
        }
      }
    }
  }
  return sorted;
}

// ---------------------------------------------------------------- checks

std::string printed(double value) { return typedNumber(static_cast<long double>(value)); }

[[noreturn]] void refuseCell(int line, const std::string& what) {
  throw Refusal("riga " + std::to_string(line) + ": " + what);
}

// A cell that no filter is made of: a frequency that is not above 0, a
// pole whose Q is not (an unstable one, or one on the axis).
void checkCell(int line, const char* frequencyLabel, double frequency, std::optional<double> q) {
  if (!(frequency > 0)) {
    refuseCell(line, std::string(frequencyLabel) + " " + printed(frequency) + ": la frequenza di una cella va sopra 0");
  }
  if (q && !(*q > 0)) refuseCell(line, "Qn=" + printed(*q) + ": con Qn <= 0 la cella è instabile");
}

void checkRun(const Run& run, bool zeros, bool bandpass) {
  for (std::size_t i = 0; i < run.prototype.size(); ++i) {
    const PrototypeCellRead& cell = run.prototype[i];
    checkCell(cell.line, "Ωn=", cell.omega, zeros ? std::nullopt : std::optional(cell.q));
    if (!bandpass) continue;
    for (const BandpassCellRead& cut : run.bandpass[i]) {
      checkCell(cut.line, "fcn=", cut.fc, zeros ? std::nullopt : std::optional(cut.q));
    }
  }
}

// The QBP of a run as the design uses it: nothing for a low-pass only one.
std::optional<double> bandpassQbp(const Run& run) {
  if (!run.qbp || *run.qbp <= 0) return std::nullopt;
  return run.qbp;
}

// Zeros converted with another QBP than their poles are zeros of another
// filter.
void checkZeroQbp(const Design& design) {
  if (!design.zeros || design.poles.prototype.empty()) return;
  if (bandpassQbp(design.poles) == bandpassQbp(*design.zeros)) return;
  refuseCell(design.zeros->prototype.front().line, "zeri con QBP=" + shown(design.zeros->qbp) + " e poli con QBP=" +
                                                       shown(design.poles.qbp) + ": il QBP va dato uguale");
}

std::string cellsText(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The title: the response and its order as the transcript or the caller
// knows them, the manual path's cells only when nothing names them.
std::string titleOf(const Design& design, const std::optional<KnownResponse>& known, bool bandpass,
                    int poleCells, int zeroCells) {
  const Run& run = design.poles;
  std::string title;
  if (run.path == Path::Chebyshev) {
    title = "Chebisheff n=" + shown(run.poles) + ", r=" + shown(run.rippleDb) + " dB";
  } else if (known && !known->name.empty()) {
    title = known->name;
    if (known->poles) {
      title += " n=" + std::to_string(*known->poles);
    } else if (run.poles) {
      title += " n=" + shown(run.poles);
    }
  } else {
    title = "Percorso manuale: " + cellsText(poleCells, "cella", "celle");
    if (zeroCells > 0) title += " di poli e " + cellsText(zeroCells, "di zeri", "di zeri");
  }
  title += bandpass ? ", QBP=" + shown(run.qbp) : std::string(", solo passabasso");
  return title;
}

}  // namespace

namespace {

[[noreturn]] void refuseCut(const Design& design, int number) {
  throw Refusal("il progetto " + std::to_string(number) + " (" +
                titleOf(design, std::nullopt, design.isBandpass(), static_cast<int>(design.poleCells().size()),
                        static_cast<int>(design.zeroCells().size())) +
                ") è troncato: " + design.cutShort);
}

}  // namespace

const Design& chooseDesign(const std::vector<Design>& designs, int wanted) {
  if (designs.empty()) throw Refusal("nel trascritto non c'è nessun progetto con le sue celle");
  // 1. The designs that --progetto counts: the complete ones. A design cut
  // short is named by the number it would have.
  int complete = 0;
  const Design* cutAfterLast = nullptr;
  for (const Design& design : designs) {
    if (!design.isComplete()) {
      if (cutAfterLast == nullptr) cutAfterLast = &design;
      if (wanted == 0 && &design == &designs.back()) refuseCut(design, complete + 1);
      continue;
    }
    cutAfterLast = nullptr;
    if (++complete == wanted || (wanted == 0 && &design == &designs.back())) return design;
  }
  // 2. Fewer than asked for: the one that follows the last complete design
  // is cut short, or there is none.
  if (cutAfterLast != nullptr && wanted == complete + 1) refuseCut(*cutAfterLast, complete + 1);
  if (complete == 0) throw Refusal("nel trascritto non c'è nessun progetto completo");
  throw Refusal("--progetto " + std::to_string(wanted) + ": il trascritto ha " +
                (complete == 1 ? std::string("un solo progetto") : std::to_string(complete) + " progetti"));
}

DesignResponse designResponse(const Design& design, const std::optional<KnownResponse>& known) {
  const SortedCells cells = sortCells(design);
  DesignResponse response;
  response.bandpass = design.isBandpass();
  checkRun(design.poles, false, response.bandpass);
  if (design.zeros) checkRun(*design.zeros, true, response.bandpass);
  checkZeroQbp(design);
  const CellPairs& poles = response.bandpass ? cells.bandpassPoles : cells.prototypePoles;
  const std::vector<double>& zeros = response.bandpass ? cells.bandpassZeros : cells.prototypeZeros;
  if (poles.empty()) throw Refusal("il progetto non ha celle di poli: solo zeri non fanno una risposta");
  if (zeros.size() > poles.size()) {
    throw Refusal("il progetto ha più celle di zeri (" + std::to_string(zeros.size()) + ") che di poli (" +
                     std::to_string(poles.size()) + ")");
  }
  response.cascade = response.bandpass ? bandpassCascade(poles, zeros) : lowpassCascade(poles, zeros);
  const double gain = response.cascade.total.gain;
  if (!std::isfinite(gain) || gain == 0.0) {
    throw Refusal("la risposta di questo progetto esce dal campo della doppia precisione: il suo guadagno "
                  "non si scrive in un numero (troppe celle, o Q troppo alti)");
  }
  response.poleCells = static_cast<int>(cells.prototypePoles.size());
  response.zeroCells = static_cast<int>(cells.prototypeZeros.size());
  response.title = titleOf(design, known, response.bandpass, response.poleCells, response.zeroCells);
  response.passEdges = response.bandpass ? bandpassEdges(*design.poles.qbp) : Range{0.0, 1.0};
  response.qbp = design.poles.qbp;
  response.range = plotRange(response.cascade.total, response.bandpass,
                             stopBandReach(response.bandpass, design.poles.qbp.value_or(1.0)));
  response.cascadePoleCells = poles;
  response.cascadeZeroCells = zeros;
  return response;
}

}  // namespace manualetto
