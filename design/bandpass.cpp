// bandpass.cpp -- the low-pass to band-pass cell transformation
// s -> QBP·(s + 1/s), one prototype cell at a time.
//
// The prototype pole p = re + j·im is scaled to p/(2·QBP), and the band-pass
// pole is p/(2·QBP) + √((p/(2·QBP))² − 1), the root with the non-negative
// imaginary part. Its modulus is the centre frequency fc of the band-pass
// cell, and −fc/(2·Re) its Q. The conjugate pole gives the second cell.
// A real pole (Qn = .5) with a positive radicand gives two real band-pass
// poles u ± √x of product 1: one cell s² − 2u·s + 1, fc = 1, Q = −1/(2u).
//
//   line 12   the prototype pole, and each pass up to the radicand's argument
//   line 16   the rest of each pass
//   line 160  the return
#include "design/design.h"
#include "platform/console.h"
#include "runtime/arithmetic.h"
#include "text/dialogue_text.h"

namespace design {

using namespace runtime;
using platform::at;
using platform::printSingle;
using platform::printString;
using text::PrintSep;

namespace {

void printBandpassCell(Single fc, Single qc) {
  printString(text::cp437Of<text::dialogue::bandpassLead>(), PrintSep::Semicolon);
  printString(text::cp437Of<text::dialogue::fcLabel>(), PrintSep::Semicolon);
  printSingle(fc.value(), PrintSep::Comma);
  printString(text::cp437Of<text::dialogue::qLabel>(), PrintSep::Semicolon);
  printSingle(qc.value(), PrintSep::Newline);
}

}  // namespace

void convertToBandpass(const ProgramValues& program, Single qbp, Single omega, Single q) {
  const Single& pi = program.pi;
  Single damped, re, im, re0, imConj, u, v, theta, rootRe, rootIm, fc, qc;

  at(12), damped = sqrt(1 - power(1 / (2 * q), 2)) * omega;
  at(12), re = -omega / (2 * q);
  at(12), re0 = re, imConj = -damped, im = damped;

  for (int pass = 1; pass <= 2; at(16), ++pass) {
    at(12), u = re / (2 * qbp), v = im / (2 * qbp);
    at(12), re = power(u, 2) - power(v, 2) - 1;  // x = Re((u + jv)² − 1)
    at(12), im = u * 2 * v;                      // y = Im((u + jv)² − 1)
    if (at(12), imConj == 0 && re > 0) {
      // A real pole in a band wider than 2·QBP: the two band-pass poles
      // u ± √x are real, and one cell s² − 2u·s + 1 holds both.
      at(16), fc = 1, qc = -1 / (2 * u);
      at(16), printBandpassCell(fc, qc);
      break;
    }
    if (at(12), re > 0) {
      at(12), theta = atan(im / re);
    } else if (at(12), re < 0 && im >= 0) {
      at(12), theta = atan(im / re) + pi;
    } else if (at(12), re < 0 && im <= 0) {
      at(12), theta = atan(im / re) - pi;
    } else if (at(12), im > 0) {  // x = 0: the radicand lies on the imaginary axis
      at(12), theta = pi / 2;
    } else if (at(12), im < 0) {
      at(12), theta = -pi / 2;
    }
    if (at(12), theta < 0) at(12), theta = 2 * pi + theta;
    at(16), theta = theta / 2;
    at(16), rootRe = sqrt(sqrt(power(re, 2) + power(im, 2))) * cos(theta);
    at(16), rootIm = sqrt(sqrt(power(re, 2) + power(im, 2))) * sin(theta);
    at(16), v = v + rootIm, u = u + rootRe;
    at(16), fc = sqrt(power(v, 2) + power(u, 2));
    at(16), qc = -fc / (2 * u);
    at(16), printBandpassCell(fc, qc);
    if (at(16), imConj == 0) break;
    at(16), re = re0, im = imConj;
  }
  at(160);
}

}  // namespace design
