// design_response.cpp -- the response of a design read from a transcript.
#include "manualetto/response/design_response.h"

#include <cmath>

#include "manualetto/dialogue/typed_number.h"
#include "manualetto/numerics/refusal.h"

namespace manualetto {

namespace {

using CellPairs = std::vector<std::pair<double, double>>;

bool isZeroCell(const PrototypeCellRead& cell) { return cell.q >= zeroCellQ; }

// The runs of a design, poles first.
std::vector<const Run*> runsOf(const Design& design) {
  std::vector<const Run*> runs{&design.poles};
  if (design.zeros) runs.push_back(&*design.zeros);
  return runs;
}

// The cells of a design sorted into poles and zeros: the prototype cells
// (Ωn, Qn) and the band-pass cells (fc, Qc) of each.
struct SortedCells {
  CellPairs prototypePoles, bandpassPoles;
  std::vector<double> prototypeZeros, bandpassZeros;
};

SortedCells sortCells(const Design& design) {
  SortedCells sorted;
  for (const Run* run : runsOf(design)) {
    for (std::size_t i = 0; i < run->prototype.size(); ++i) {
      const PrototypeCellRead& cell = run->prototype[i];
      const bool zero = isZeroCell(cell);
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

std::string shown(const std::optional<double>& value) {
  return value ? typedNumber(static_cast<long double>(*value)) : std::string("?");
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

const Design& chooseDesign(const std::vector<Design>& designs, int wanted) {
  if (designs.empty()) throw Refusal("nel trascritto non c'è nessun progetto con le sue celle");
  if (wanted == 0) return designs.back();
  if (static_cast<std::size_t>(wanted) > designs.size()) {
    throw Refusal("--progetto " + std::to_string(wanted) + ": il trascritto ha " +
                     (designs.size() == 1 ? std::string("un solo progetto")
                                          : std::to_string(designs.size()) + " progetti"));
  }
  return designs[static_cast<std::size_t>(wanted) - 1];
}

DesignResponse designResponse(const Design& design, const std::optional<KnownResponse>& known) {
  const SortedCells cells = sortCells(design);
  DesignResponse response;
  response.bandpass = design.isBandpass();
  const CellPairs& poles = response.bandpass ? cells.bandpassPoles : cells.prototypePoles;
  const std::vector<double>& zeros = response.bandpass ? cells.bandpassZeros : cells.prototypeZeros;
  if (poles.empty()) throw Refusal("il progetto non ha celle di poli: solo zeri non fanno una risposta");
  if (zeros.size() > poles.size()) {
    throw Refusal("il progetto ha più celle di zeri (" + std::to_string(zeros.size()) + ") che di poli (" +
                     std::to_string(poles.size()) + ")");
  }
  response.cascade = response.bandpass ? bandpassCascade(poles, zeros) : lowpassCascade(poles, zeros);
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
