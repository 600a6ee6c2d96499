// design_response.h -- from a design read back from a transcript to its
// response: the cascade of its cells and what the picture says of it.
//
// The cells of a design's zero run (transcript.h, rule 6) are pairs of
// zeros on the jΩ axis, and their band-pass cells zero pairs; every cell of
// its run of poles is a pole, whatever its Qn. A band-pass design (QBP > 0)
// is the cascade of its band-pass cells; a low-pass one (QBP <= 0) that of
// its prototype cells.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manualetto/response/response.h"
#include "manualetto/dialogue/transcript.h"

namespace manualetto {

// What a caller knows of a design that its transcript does not say: the
// response it was made for (by a requirements file, or by a script of
// manualetto's, which passabanda's manual path does not see), named as the
// title shows it, and the prototype's order.
struct KnownResponse {
  std::string name;          // "Ellittico", "Butterworth"
  std::optional<int> poles;  // n; when missing, the transcript's answer to poli=?
};

// What a design is, for the picture and the tables.
struct DesignResponse {
  bool bandpass = false;
  Cascade cascade;
  std::string title;                        // "Chebisheff n=4, r=1 dB, QBP=10"
  Range passEdges{0.0, 1.0};                // the ripple edges (band-pass), or (0, 1)
  Range range{0.1, 10.0};                   // what the picture and the table show
  int poleCells = 0;                        // prototype cells of poles and of zeros
  int zeroCells = 0;
  std::optional<double> qbp;                // as the design's run accepted it
  // The cells the cascade is made of: band-pass (fc, Qc) pole cells and fz
  // zero cells, or for a low-pass prototype (Ωn, Qn) and Ωz.
  std::vector<std::pair<double, double>> cascadePoleCells;
  std::vector<double> cascadeZeroCells;
};

// chooseDesign: the design asked for, counting the complete designs from
// 1, or the last design for 0; a Refusal (Italian) when there is none, not
// that one, or the one asked for is cut short (naming it and what it
// lacks).
// Example: chooseDesign(two designs, 1) is the first; (two designs, 3)
// throws; (a complete design and one cut short, 0) throws "il progetto 2
// (Chebisheff n=8, r=1 dB, QBP=3) è troncato: ha 3 delle 4 celle ...".
const Design& chooseDesign(const std::vector<Design>& designs, int wanted);

// designResponse: the cascade and the texts of a design; a Refusal for
// one that has no pole cell, or more zero cells than pole cells (its
// numerator would outgrow the denominator), for a cell that no filter is
// made of (naming its line: an Ωn or fcn <= 0, a pole with Qn <= 0), for
// zeros given with another QBP than their poles, and for a response whose
// gain lies beyond the double range. The title names the response and its
// order: "Chebisheff n=4, r=1 dB" on the Chebyshev path, else the known
// response ("Ellittico n=3"); a manual design that nothing else names is
// "Percorso manuale: 2 celle di poli e 1 di zeri". Then the QBP, or "solo
// passabasso".
// Example: the design "s 4 1 10" gives a band-pass of 4 pole cells, titled
// "Chebisheff n=4, r=1 dB, QBP=10"; a manual one of 3 poles known as
// {"Ellittico"} is titled "Ellittico n=3, QBP=10".
DesignResponse designResponse(const Design& design, const std::optional<KnownResponse>& known = std::nullopt);

}  // namespace manualetto
