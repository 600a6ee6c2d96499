// yield_design.cpp -- the search for a design that meets its mask built.
#include "manualetto/circuit/yield_design.h"

#include <algorithm>

#include "manualetto/dialogue/script_design.h"
#include "manualetto/dialogue/script_text.h"
#include "manualetto/numerics/refusal.h"
#include "manualetto/prototype/prototype_table.h"
#include "manualetto/response/design_response.h"
#include "manualetto/response/requirements.h"

namespace manualetto {

namespace {

// Turns a mask in Hz into a list of possible designs, builds them from standard resistors and
// compares their yields. plansOf lists the designs by ascending n, madeOf gives a plan its script
// and design, and tryPlan checks the ideal design, chooses the resistors and runs the Monte Carlo.
// designForYield drives the loop and picks the result by index into the list of tried candidates,
// and designChoices then writes that pick as a requirements file. The stop rule of the loop relies
// on the plans being sorted by n.
constexpr int extraOrders = 3;
// A mask ripple of .5 dB gives design ripples of .5, .25, .125 and .0625 dB, in this order.
constexpr double rippleDivisors[] = {1, 2, 4, 8};
constexpr double extraAttenuations[] = {0, 5, 10};

// attenuationDb is set for elliptic plans only; elsewhere it stays empty.
struct Plan {
  Response response;
  int n;
  double rippleDb;
  std::optional<double> attenuationDb;
};

// With no ripple fixed, an elliptic response whose least n is 3 gives 4 orders × 4 ripples × 3
// attenuations = 48 plans; the other responses give 16 at most.
std::vector<Plan> plansOf(const YieldDesignSetup& setup, const RequirementFigures& figures) {
  std::vector<double> ripples;
  if (setup.designRippleDb) {
    ripples.push_back(*setup.designRippleDb);
  } else {
    for (double divisor : rippleDivisors) ripples.push_back(figures.rippleDb / divisor);
  }
  std::vector<Plan> plans;
  for (const ResponseOrder& order : responseOrders(figures)) {
    if (!order.poles || (setup.response && order.response != *setup.response)) continue;
    // The upper end is cut at maxPoles, so a least n close to it gives fewer than four orders.
    for (int n = *order.poles; n <= std::min(*order.poles + extraOrders, maxPoles); ++n) {
      for (double ripple : ripples) {
        if (order.response != Response::Elliptic) {
          plans.push_back({order.response, n, ripple, std::nullopt});
          continue;
        }
        for (double extra : extraAttenuations) plans.push_back({order.response, n, ripple, figures.attenuationDb + extra});
      }
    }
  }
  // The sort must be stable: within one n it keeps the order of response, ripple and attenuation,
  // which decides between candidates of equal yield.
  std::stable_sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) { return a.n < b.n; });
  return plans;
}

// The script of a plan and the design that passabanda makes of it, or
// nullopt when passabanda could not take it.
struct Made {
  std::string script;
  std::optional<Design> design;
};

// Chebyshev takes its own path without a prototype table. The other responses go through the
// table, and one that does not fit returns an empty Made, which tryPlan turns into a refusal.
Made madeOf(const Plan& plan, double qbp) {
  if (plan.response == Response::Chebyshev) {
    return {chebyshevPathScript(plan.n, plan.rippleDb, qbp), chebyshevPathDesign(plan.n, plan.rippleDb, qbp)};
  }
  PrototypeSetup prototype;
  prototype.response = plan.response;
  prototype.poles = plan.n;
  prototype.rippleDb = plan.rippleDb;
  prototype.attenuationDb = plan.attenuationDb.value_or(0.0);
  const PrototypeTable table = prototypeTable(prototype);
  if (!fitsPassabanda(table)) return {};
  return {scriptText(table, plan.n, qbp), manualPathDesign(table, plan.n, qbp)};
}

YieldCandidate candidateOf(const Plan& plan) {
  YieldCandidate candidate;
  candidate.response = plan.response;
  candidate.n = plan.n;
  candidate.designRippleDb = plan.rippleDb;
  candidate.designAttenuationDb = plan.attenuationDb;
  return candidate;
}

// The yield of one plan, or nullopt when its ideal design misses the mask.
std::optional<YieldCandidate> tryPlan(const Plan& plan, const YieldDesignSetup& setup, const RequirementFigures& figures,
                                      const Mask& mask) {
  YieldCandidate candidate = candidateOf(plan);
  const Made made = madeOf(plan, figures.qbp);
  if (!made.design) {
    candidate.refusal = "passabanda non accetta il progetto";
    return candidate;
  }
  const DesignResponse design = designResponse(*made.design);
  candidate.ideal = checkMask(design.cascade.total, mask);
  // Checked before the resistor search and the Monte Carlo, so that no circuits are drawn for a
  // design that misses the mask even with ideal parts.
  if (!candidate.ideal.met) return std::nullopt;
  CircuitSetup circuitSetup;
  circuitSetup.centreHz = figures.f0;
  circuitSetup.ratio = setup.ratio;
  circuitSetup.series = setup.series;
  // A Refusal here concerns this plan alone: it is kept as the candidate's text and the search
  // goes on with the next plan.
  try {
    MaskSearch search = searchForMask(design, circuitSetup, mask);
    candidate.nominal = search.after;
    candidate.circuit = std::move(search.circuit);
  } catch (const Refusal& refusal) {
    candidate.refusal = refusal.what();
    return candidate;
  }
  candidate.yield = monteCarlo(candidate.circuit, mask, setup.tolerance);
  candidate.reached = candidate.yield.percent >= setup.targetPercent;
  candidate.script = made.script;
  return candidate;
}

// A refused candidate has a yield of 0 only because none was computed, so it must not compete for
// the closest.
bool built(const YieldCandidate& c) { return c.refusal.empty(); }

}  // namespace

YieldDesign designForYield(const YieldDesignSetup& setup, const YieldProgress& progress) {
  const RequirementFigures figures = requirementFigures(setup.maskHz);
  const std::vector<Plan> plans = plansOf(setup, figures);
  if (plans.empty()) {
    throw Refusal(std::string(setup.response ? "questa risposta non rispetta" : "nessuna risposta rispetta") +
                  " questi requisiti con n fino a " + std::to_string(maxPoles) + " poli");
  }
  YieldDesign result;
  result.centreHz = figures.f0;
  result.qbp = figures.qbp;
  const Mask mask = normalisedMask(setup.maskHz, figures.f0);
  std::optional<int> reachedAt;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    // The other plans of the same n are still tried: if n = 3 reaches the target, the loop ends at
    // the first plan of n = 4.
    if (reachedAt && plans[i].n > *reachedAt) break;
    if (progress) progress(static_cast<int>(i), static_cast<int>(plans.size()));
    auto candidate = tryPlan(plans[i], setup, figures, mask);
    if (!candidate) {
      ++result.withoutMask;
      continue;
    }
    if (candidate->reached && !reachedAt) reachedAt = candidate->n;
    result.tried.push_back(std::move(*candidate));
  }
  // The recommended design, or the closest one and the tolerance it needs.
  for (std::size_t i = 0; i < result.tried.size(); ++i) {
    const YieldCandidate& c = result.tried[i];
    if (!built(c)) continue;
    // The strict comparison keeps the earlier of two equal yields, here and for the closest.
    if (c.reached && (!result.recommended || c.yield.percent > result.tried[*result.recommended].yield.percent)) {
      result.recommended = i;
    }
    if (!result.closest || c.yield.percent > result.tried[*result.closest].yield.percent) result.closest = i;
  }
  if (result.recommended) {
    // The closest was tracked alongside; it is dropped because it has a meaning only when nothing
    // reaches the target.
    result.closest.reset();
    return result;
  }
  if (result.closest) {
    const YieldCandidate& closest = result.tried[*result.closest];
    // The same circuit is judged again at each tolerance; its resistors are not chosen anew.
    result.closestTolerances = yieldTable(closest.circuit, mask, setup.tolerance);
    result.toleranceNeeded = loosestTolerance(result.closestTolerances, setup.targetPercent);
  }
  return result;
}

RequirementsFile designChoices(const YieldDesign& design, const YieldDesignSetup& setup) {
  RequirementsFile file;
  const Mask& mask = setup.maskHz;
  file.band = std::vector<double>{mask.band->first, mask.band->second};
  file.stopEdges = mask.stopEdges;
  file.rippleDb = mask.rippleDb;
  file.attenuationDb = mask.attenuationDb;
  file.centreHz = design.centreHz;
  const YieldCandidate& chosen = design.tried[*design.recommended];
  file.response = std::string(responseWord(chosen.response));
  file.poles = chosen.n;
  file.designRippleDb = chosen.designRippleDb;
  file.designAttenuationDb = chosen.designAttenuationDb;
  file.series = std::string(seriesName(setup.series));
  // Written as text because the command line reads the ratio as a word, \"100\" or \"50\".
  file.ratio = std::to_string(setup.ratio);
  file.tolerancePercent = setup.tolerance.resistorPercent;
  // A spread of 0 leaves the key out of the file.
  if (setup.tolerance.f0Percent > 0.0) file.f0SpreadPercent = setup.tolerance.f0Percent;
  if (setup.tolerance.qPercent > 0.0) file.qSpreadPercent = setup.tolerance.qPercent;
  file.trials = setup.tolerance.trials;
  file.seed = static_cast<int>(setup.tolerance.seed);
  file.yieldPercent = setup.targetPercent;
  return file;
}

}  // namespace manualetto
