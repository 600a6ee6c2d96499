// requirements_page.h -- the texts of `specifiche`: the Italian page and
// the tab-separated table of --tabella.
#pragma once
#include <string>
#include <vector>

#include "manualetto/response/requirements.h"

namespace manualetto {

// requirementsPage: the Italian page of `specifiche`: the figures, where
// each stop edge goes in the prototype, and for each response its least
// n, the attenuation at each edge and the worst margins of its design.
// Example: for a band 9500..10500 Hz it has the line
// "Centro geometrico f0 = √(F1·F2) = 9987.492 Hz;".
std::string requirementsPage(const RequirementFigures& figures, const std::vector<ResponseOrder>& orders);

// requirementsTable: the tab-separated table of `specifiche --tabella`: the
// header "risposta\tn\tf0\tQBP\tselettivita\tattenuazione_FS1\t
// attenuazione_FS2\tmargine_bp\tmargine_ba" and a row per response, numbers
// "%.9g", "-" for what is not there; the margins are the worst of the
// design's band-pass over the pass band and over the stop band.
// Example: the row of chebisheff for the band above begins "chebisheff\t4\t".
std::string requirementsTable(const RequirementFigures& figures, const std::vector<ResponseOrder>& orders);

}  // namespace manualetto
