// nomogram_picture.h -- the figure of a nomogram: the attenuation of each
// n-pole prototype against Ω, 0 dB at the top and growing downward, each
// curve labelled with its n, and a zoom of the pass band in which the
// ripples of a few of them can be read. A requirement (S, A) can be
// marked, with the least n that meets it.
#pragma once
#include <optional>

#include "manualetto/response/nomogram.h"
#include "manualetto/picture/figure.h"
#include "manualetto/prototype/prototype_setup.h"

namespace manualetto {

// What a filter must do beyond its pass band: at least attenuationDb from
// Ω = selectivity on.
struct StopBandRequirement {
  double selectivity = 2.0;     // S > 1
  double attenuationDb = 40.0;  // A > 0
};

// nomogramFigure: the figure of the curves of setup (the response, its
// ripple, attenuation or norm, named in the title), two panels:
//   the nomogram: Ω from 0.1 to 10 (log), attenuation from 0 dB at the top
//     to 100 dB (an elliptic response: twice its attenuation, at least
//     60 dB; deeper when the requirement asks for more); each curve thin,
//     in a colour of its own, labelled "n=3" where it does not cover
//     another label (deep down where the curves spread, else near the
//     right edge);
//   "banda passante, n = 4, 5, 6": Ω from 0.1 to 1.25 on a linear axis
//     (the ripples of a high n crowd near 1), attenuation from 0 to 1.5
//     times the ripple (4 dB without one), the region below the ripple's
//     bound up to Ω = 1 shaded as forbidden; so that up to twenty curves
//     stay legible it shows only the least n and its neighbours, or four
//     curves spread from n = 1 to the last (all of them when there are
//     four or fewer), each in its colour of the nomogram, labelled where
//     the label stays clear of the others.
// The curves are drawn from their responses on finer grids than the
// nomogram's (with every zero of an elliptic response among the points).
// With a requirement, the point (S, A) is marked, the region it forbids
// (Ω ≥ S, attenuation below A) shaded, and a note names the least n
// (leastOrderAt), whose curve is bold in both panels, or says that no
// curve reaches it.
// Example: the chebisheff --ripple 1 nomogram with {2, 40} has the note
// "n minimo = 5" and the pass-band panel "banda passante, n = 4, 5, 6".
Figure nomogramFigure(const PrototypeSetup& setup, const Nomogram& nomogram,
                      const std::optional<StopBandRequirement>& requirement);

}  // namespace manualetto
