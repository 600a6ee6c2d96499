// request.h -- what one run of the booklet is asked to do.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manualetto/circuit/preferred_values.h"
#include "manualetto/prototype/prototype_setup.h"
#include "manualetto/response/requirements_file.h"

namespace manualetto {

enum class Action {
  Help,      // --help: the usage text
  Version,   // --version
  Table,     // the prototype table of a response
  Script,    // --qbp Q --copione: the answers for passabanda's manual path
  Order,     // ordine: the least n of each response
  Response,  // risposta: the response of a design read from a transcript
  Nomogram,  // nomogramma: the attenuation curves from which n is read
  Circuit,   // circuito: the resistors of the switched-capacitor sections
  Requirements,  // specifiche: from the requirements in Hz to n and QBP
};

// The largest ripple or attenuation accepted, in dB.
constexpr long double maxDecibels = 1000.0L;

// The points of a response table when --punti is not given.
constexpr int defaultPoints = 401;
// The points of a table of the response in time when --punti is not given.
constexpr int defaultTimePoints = 2001;
// The curves of a nomogram when --poli is not given.
constexpr int defaultNomogramPoles = 10;

struct Request {
  Action action = Action::Help;
  Response response = Response::Butterworth;
  int poles = 0;                      // Table, Script; Nomogram: the curves, n = 1 .. poles
  long double rippleDb = 0.0L;        // Chebyshev, Elliptic, Order; Butterworth: R dB at Ω = 1 (0: -3 dB)
  long double attenuationDb = 0.0L;   // Elliptic, Order; Nomogram: with the selectivity, the point read
  long double selectivity = 0.0L;     // Order; Nomogram: the point read
  long double qbp = 0.0L;             // Script
  BesselNorm norm = BesselNorm::Delay;  // Bessel

  // risposta
  int design = 0;                     // --progetto K, from 1; 0 for the last
  bool table = false;                 // --tabella: tab-separated text instead of a picture
  int points = defaultPoints;         // --punti
  std::optional<long double> from;    // --da, --a: the table's range
  std::optional<long double> to;
  std::optional<long double> centreHz;  // --f0; or f0 of --requisiti, or √(F1·F2) of a band in Hz
  bool centreFromBand = false;          // centreHz is √(F1·F2) of --banda, for the page to say so
  std::string output;                 // -o FILE; empty: the command's default name
  bool time = false;                  // --tempo: the response in time instead of frequency
  std::optional<long double> duration;  // --durata: in seconds with --f0, else normalised

  // --requisiti FILE: its path and its values (the command line's own
  // options read over them)
  std::string requirementsPath;
  std::optional<RequirementsFile> requirements;

  // specifiche, and the mask of risposta and circuito: in Hz with --f0 or
  // --requisiti, and whenever its frequencies are not normalised ones (a
  // band around 1, stop edges from 0.01 to 100); normalised otherwise
  std::optional<std::pair<long double, long double>> band;  // --banda F1 F2, F1 < F2
  std::vector<long double> stopEdges;  // --arresto FS1 [FS2], ascending, outside the band
  bool verify = false;                 // --verifica: exit 1 when the mask is not met
  std::optional<Response> scriptResponse;  // specifiche --risposta: the response of --copione
  bool script = false;                 // specifiche --copione
  std::string savePath;                // specifiche --salva FILE: the requirements written there

  // circuito (with design and centreHz above)
  std::optional<long double> clockHz;  // --clock; else chosen near ratio·f0
  int clockRatio = 100;               // --rapporto 100|50
  Series series = Series::E96;        // --serie
  long double gain = 1.0L;            // --guadagno: the peak gain of the whole filter
  std::string netlist;                // --netlist FILE

  // circuito with a mask, and specifiche's design for yield: the parts' tolerance
  std::optional<long double> tolerancePercent;  // --tolleranza T: every resistor uniform within ±T %
  long double f0SpreadPercent = 0.0L;  // --dispersione-f0 P: every section's f0 within ±P %
  long double qSpreadPercent = 0.0L;   // --dispersione-q P: and its Q
  int trials = 10000;                  // --prove N: the circuits of the Monte Carlo
  std::uint64_t seed = 1;              // --seme S
  bool yieldTable = false;             // circuito --tabella-resa: the yield at the standard tolerances

  // specifiche
  std::optional<long double> designRippleDb;  // --ripple-progetto RD, 0 < RD <= R
  bool yieldSearch = false;            // --tolleranza (with --resa): the search for a design that meets the mask built
  long double yieldPercent = 95.0L;    // --resa Y
};

}  // namespace manualetto
