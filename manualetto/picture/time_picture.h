// time_picture.h -- the figure of a design's response in time: the sine at
// f0 switched on at t = 0 with its envelope and the times from which the
// envelope stays within 1 % and 0.1 % of its final value, and the step
// response; the time normalised (t·ω0) or, given f0, in seconds.
#pragma once

#include "manualetto/pages/time_page.h"
#include "manualetto/picture/figure.h"
#include "manualetto/response/response.h"

namespace manualetto {

// timePoints: the samples a response over the duration (normalised) is
// drawn with: sixteen to a period of the sine, at least 2001 and at most
// 40001.
// Example: timePoints(100) == 2001; timePoints(1e5) == 40001.
int timePoints(double duration);

// timeFigure: two panels and a caption, over t from 0 to duration
// (normalised, > 0):
//   "risposta al seno di f₀ acceso a t = 0": the sine response thin, in
//     black, between its envelope and the envelope's negative, bold; y
//     symmetric about 0, 30 % beyond the largest envelope (room for the
//     labels of the marks); the settling times marked "1 %" and "0.1 %"
//     (a mark beyond the duration is not drawn);
//   "risposta al gradino": the step response, y from a little below its
//     least to a little above its largest value;
// the time axes normalised (in thousands, millions, ... from 1000 up,
// "t·ω₀ / 1000", so that no tick needs four digits) or
// in the unit of timeUnit(f0, duration); the caption names the curves and
// gives the settling times and the slowest pole, normalised or in that
// unit.
// Example: timeFigure(cascade.total, 991.4, figures) with figures.centreHz
// = 1000 has its time axes "t [ms]".
Figure timeFigure(const Roots& total, double duration, const TimeFigures& figures);

}  // namespace manualetto
