// script_design_check.cpp -- the designs that manualetto works out for
// its scripts (script_design.h) against passabanda's own transcripts of
// those scripts, cell by cell and digit by digit:
//
//   manualetto_script_design PASSABANDA FOLDER
//
// Over a grid of tables (Butterworth at -3 dB and at 1 dB, Bessel in its
// three norms, Chebyshev as a table, elliptic with its zeros; n = 1 … 20,
// the elliptic 2 … 12) and passabanda's own Chebyshev path (r = .1, .5, 1
// and 3 dB), at QBP .05, .3, 1.5, 3.3, 10 and 47.5: each script is written to
// FOLDER, run through passabanda, its transcript read back, and compared
// with manualPathDesign or chebyshevPathDesign: the path, n, r and QBP, and
// every prototype and band-pass cell, exactly, a real pole beyond 2·QBP
// (one cell of two real band-pass poles) included. Exits 1 on the first difference
// of each design, with the script.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "manualetto/dialogue/script_design.h"
#include "manualetto/dialogue/script_text.h"
#include "manualetto/dialogue/transcript.h"
#include "manualetto/prototype/prototype_table.h"

namespace {

using namespace manualetto;

struct Case {
  std::string label;
  std::string script;
  std::optional<Design> expected;
};

std::string transcriptOf(const std::string& passabanda, const std::string& folder, const std::string& script) {
  const std::string in = folder + "/script.in", out = folder + "/transcript.out";
  std::ofstream(in, std::ios::binary) << script;
  const std::string command = "'" + passabanda + "' < '" + in + "' > '" + out + "'";
  if (std::system(command.c_str()) == -1) return "";
  std::ifstream source(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());
}

std::string differenceOf(const Run& expected, const Run& read) {
  std::ostringstream why;
  why.precision(9);
  if (expected.path != read.path) return "path";
  if (expected.poles != read.poles) return "n";
  if (expected.rippleDb != read.rippleDb) return "r";
  if (expected.qbp != read.qbp) return "QBP";
  if (expected.prototype.size() != read.prototype.size()) return "number of prototype cells";
  for (std::size_t i = 0; i < expected.prototype.size(); ++i) {
    const auto& e = expected.prototype[i];
    const auto& r = read.prototype[i];
    if (e.omega != r.omega || e.q != r.q) {
      why << "prototype cell " << i + 1 << ": " << e.omega << " " << e.q << " against " << r.omega << " " << r.q;
      return why.str();
    }
    if (expected.bandpass[i].size() != read.bandpass[i].size()) return "band-pass cells of prototype cell " + std::to_string(i + 1);
    for (std::size_t j = 0; j < expected.bandpass[i].size(); ++j) {
      const auto& eb = expected.bandpass[i][j];
      const auto& rb = read.bandpass[i][j];
      if (eb.fc != rb.fc || eb.q != rb.q) {
        why << "band-pass cell " << j + 1 << " of prototype cell " << i + 1 << ": " << eb.fc << " " << eb.q
            << " against " << rb.fc << " " << rb.q;
        return why.str();
      }
    }
  }
  return "";
}

std::string differenceOf(const Design& expected, const Design& read) {
  if (const std::string poles = differenceOf(expected.poles, read.poles); !poles.empty()) return "poles: " + poles;
  if (expected.zeros.has_value() != read.zeros.has_value()) return "zero run";
  if (expected.zeros) {
    if (const std::string zeros = differenceOf(*expected.zeros, *read.zeros); !zeros.empty()) return "zeros: " + zeros;
  }
  return "";
}

std::vector<Case> cases() {
  const double qbps[] = {0.05, 0.3, 1.5, 3.3, 10, 47.5};
  std::vector<Case> all;
  std::vector<std::pair<std::string, PrototypeSetup>> setups;
  for (int n = 1; n <= 20; ++n) {
    setups.push_back({"butterworth", {Response::Butterworth, n, 0.0L, 0.0L}});
    setups.push_back({"butterworth 1 dB", {Response::Butterworth, n, 1.0L, 0.0L}});
    for (BesselNorm norm : {BesselNorm::Delay, BesselNorm::ThreeDb, BesselNorm::Phase}) {
      setups.push_back({"bessel", {Response::Bessel, n, 0.0L, 0.0L, norm}});
    }
    setups.push_back({"chebisheff .5 dB", {Response::Chebyshev, n, 0.5L, 0.0L}});
    if (n >= 2 && n <= 12) {
      setups.push_back({"ellittico .5/40", {Response::Elliptic, n, 0.5L, 40.0L}});
      setups.push_back({"ellittico 1/60", {Response::Elliptic, n, 1.0L, 60.0L}});
    }
  }
  for (double qbp : qbps) {
    for (const auto& [name, setup] : setups) {
      const PrototypeTable table = prototypeTable(setup);
      if (!fitsPassabanda(table)) continue;
      all.push_back({name + " n=" + std::to_string(setup.poles) + " QBP=" + std::to_string(qbp),
                     scriptText(table, setup.poles, qbp), manualPathDesign(table, setup.poles, qbp)});
    }
    for (double ripple : {0.1, 0.5, 1.0, 3.0}) {
      for (int n = 1; n <= 20; ++n) {
        const auto design = chebyshevPathDesign(n, ripple, qbp);
        all.push_back({"percorso di Chebisheff r=" + std::to_string(ripple) + " n=" + std::to_string(n) +
                           " QBP=" + std::to_string(qbp),
                       chebyshevPathScript(n, ripple, qbp), design});
      }
    }
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: manualetto_script_design PASSABANDA FOLDER\n");
    return 2;
  }
  int failures = 0, compared = 0;
  for (const Case& c : cases()) {
    const TranscriptRead read = readTranscript(transcriptOf(argv[1], argv[2], c.script));
    const auto* designs = std::get_if<std::vector<Design>>(&read);
    std::string why;
    if (!c.expected) {
      why = "no design worked out";
    } else if (designs == nullptr || designs->size() != 1) {
      why = "the transcript holds no single design";
    } else {
      why = differenceOf(*c.expected, designs->front());
    }
    ++compared;
    if (why.empty()) continue;
    ++failures;
    std::printf("FALLITO: %s: %s\n%s", c.label.c_str(), why.c_str(), c.script.c_str());
  }
  std::printf("%d designs compared, %d failures\n", compared, failures);
  return failures == 0 ? 0 : 1;
}
