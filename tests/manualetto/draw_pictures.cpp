// draw_pictures.cpp -- draws the booklet's figures of a few designs into a
// folder, for check_pictures.py to read and for a person to look at:
//
//   manualetto_pictures FOLDER SECONDS
//
//   risposta_chebisheff.{png,svg,pdf}    band-pass, n = 4, r = 1 dB, QBP = 10
//   nomogramma_chebisheff.{png,svg,pdf}  r = 1 dB, n = 1 … 10, S = 2, A = 40 dB
//   risposta_ellittico.png               band-pass, n = 4, 1 dB, 40 dB, QBP = 10,
//                                        f0 = 455 kHz
//   risposta_butterworth.png             low-pass, n = 5
//   nomogramma_ellittico.png             1 dB, 40 dB, n = 1 … 7
//   risposta_100_celle.png               band-pass, Chebyshev n = 100, 0.5 dB,
//                                        QBP = 10: figure and PNG within SECONDS
//
// Exits 1, with a message, when a figure cannot be drawn or the 100-cell
// one takes longer.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "manualetto/response/nomogram.h"
#include "manualetto/picture/nomogram_picture.h"
#include "manualetto/picture/drawing.h"
#include "manualetto/picture/response_picture.h"
#include "tests/manualetto/bandpass_design.h"

namespace {

using namespace manualetto;

PrototypeSetup requestOf(Response response, double rippleDb, double attenuationDb) {
  PrototypeSetup request;
  request.response = response;
  request.rippleDb = rippleDb;
  request.attenuationDb = attenuationDb;
  return request;
}

ResponseDesign bandpassOf(const std::string& title, const Cascade& cascade, double qbp) {
  return {title, cascade, true, plotRange(cascade.total, true), std::nullopt, bandpassEdges(qbp), std::nullopt};
}

// The band-pass cells as passabanda prints them for the prototype cells of
// `manualetto chebisheff 4 --ripple 1` (printf 's\n4\n1\n10\nn\n' | passabanda)
// and of `manualetto ellittico 4 --ripple 1 --attenuazione 40 --qbp 10
// --copione | passabanda`, zeros included.
const std::vector<std::pair<double, double>> chebyshevCells{
    {1.050378, 71.75206}, {.952038, 71.7524}, {1.020577, 29.6912}, {.9798381, 29.69109}};
const std::vector<std::pair<double, double>> ellipticCells{
    {1.05092, 95.09943}, {.9515474, 95.10074}, {1.024221, 27.45833}, {.9763523, 27.4585}};
const std::vector<double> ellipticZeros{1.083711, .9227556, 1.19168, .8391514};

ResponseDesign butterworthLowpass() {
  PrototypeSetup request = requestOf(Response::Butterworth, 0.0, 0.0);
  request.poles = 5;
  std::vector<std::pair<double, double>> cells;
  for (const PrototypeCell& cell : prototypeTable(request).poles) {
    cells.push_back({static_cast<double>(cell.omega), static_cast<double>(cell.q)});
  }
  const Cascade cascade = lowpassCascade(cells, {});
  return {"Passabasso di Butterworth, n=5", cascade, false, plotRange(cascade.total, false), std::nullopt,
          {0.0, 1.0}, std::nullopt};
}

void drawAll(const Figure& figure, const std::string& stem) {
  for (const char* extension : {".png", ".svg", ".pdf"}) drawFigure(figure, stem + extension);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: manualetto_pictures CARTELLA SECONDI\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const double limit = std::atof(argv[2]);
  try {
    const PrototypeSetup chebyshev = requestOf(Response::Chebyshev, 1.0, 0.0);
    drawAll(responseFigure(bandpassOf("Passabanda di Chebisheff, n=4, r=1 dB, QBP=10",
                                      bandpassCascade(chebyshevCells, {}), 10.0)),
            folder + "risposta_chebisheff");
    drawAll(nomogramFigure(chebyshev, nomogram(chebyshev, 10), StopBandRequirement{2.0, 40.0}),
            folder + "nomogramma_chebisheff");

    const PrototypeSetup elliptic = requestOf(Response::Elliptic, 1.0, 40.0);
    ResponseDesign ellipticBand = bandpassOf("Passabanda ellittico, n=4, r=1 dB, A=40 dB, QBP=10, f0=455 kHz",
                                             bandpassCascade(ellipticCells, ellipticZeros), 10.0);
    ellipticBand.centreHz = 455e3;
    drawFigure(responseFigure(ellipticBand), folder + "risposta_ellittico.png");
    drawFigure(responseFigure(butterworthLowpass()), folder + "risposta_butterworth.png");
    drawFigure(nomogramFigure(elliptic, nomogram(elliptic, 7), std::nullopt), folder + "nomogramma_ellittico.png");

    const ResponseDesign hundred =
        bandpassOf("Passabanda di Chebisheff, n=100, r=0.5 dB, QBP=10",
                   testing::bandpassCascadeOf(requestOf(Response::Chebyshev, 0.5, 0.0), 100, 10.0), 10.0);
    const auto start = std::chrono::steady_clock::now();
    const Figure figure = responseFigure(hundred);
    const double built = secondsSince(start);
    drawFigure(figure, folder + "risposta_100_celle.png");
    const double total = secondsSince(start);
    std::size_t points = 0;
    for (const Curve& curve : figure.panels[0].curves) points += curve.x.size();
    std::printf("100 celle: %zu curve, %zu punti; figura %.3f s, con il PNG %.3f s (limite %.2f s)\n",
                figure.panels[0].curves.size(), points, built, total, limit);
    if (total > limit) {
      std::fprintf(stderr, "FALLITO: il PNG di 100 celle ha preso %.3f s\n", total);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "FALLITO: %s\n", error.what());
    return 1;
  }
  return 0;
}
