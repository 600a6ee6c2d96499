// drawing.h -- a figure drawn into a PNG, SVG or PDF file.
#pragma once
#include <string>

#include "manualetto/picture/figure.h"

namespace manualetto {

// drawFigure: draws the figure into the file at path, in the format of its
// extension, on a white page, whole or not at all (files/output_file.h):
// on any failure there is no new file, the one there before is untouched,
// and a PlotError says why ("impossibile scrivere «/x/y.png»: la cartella
// non esiste"). The process never ends here, whatever the plotting library
// meets: it draws in a child process.
// Example: drawFigure(figure, "build/nomogramma.png") writes a 1200 × 800
// PNG.
void drawFigure(const Figure& figure, const std::string& path);

}  // namespace manualetto
