// design_response_test.cpp -- the response of the designs that transcripts
// hold: which cells are poles and which zeros, the titles, the choice of a
// design, and the table of `risposta --tabella`.
#include "manualetto/response/design_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "manualetto/numerics/refusal.h"
#include "manualetto/pages/response_page.h"

namespace manualetto {
namespace {

std::vector<Design> designsOf(const std::string& name) {
  std::ifstream in(std::string(TRANSCRIPTS_DIR) + "/" + name, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const TranscriptRead read = readTranscript(text);
  EXPECT_TRUE(std::holds_alternative<std::vector<Design>>(read)) << name;
  return std::get<std::vector<Design>>(read);
}

// A run made by hand.
Run runOf(Path path, std::optional<double> qbp, std::vector<PrototypeCellRead> prototype,
          std::vector<std::vector<BandpassCellRead>> bandpass) {
  Run run;
  run.path = path;
  run.poles = 2.0 * static_cast<double>(prototype.size());
  run.rippleDb = 1.0;
  run.qbp = qbp;
  run.prototype = std::move(prototype);
  run.bandpass = std::move(bandpass);
  run.complete = true;
  return run;
}

// A design of one run of poles, made by hand.
Design designOf(Path path, std::optional<double> qbp, std::vector<PrototypeCellRead> prototype,
                std::vector<std::vector<BandpassCellRead>> bandpass) {
  Design design;
  design.poles = runOf(path, qbp, std::move(prototype), std::move(bandpass));
  return design;
}

TEST(DesignResponse, PolesAndZerosOfEachKindOfDesign) {
  struct Case {
    std::string file;
    bool bandpass;
    int poleCells, zeroCells;
    std::size_t totalPoles, totalZeros;
    int originZeros;
    std::string title;
  } const cases[] = {
      // Four prototype cells, two band-pass cells each.
      {"chebyshev_n4_bandpass.txt", true, 2, 0, 8, 0, 4, "Chebisheff n=4, r=1 dB, QBP=10"},
      // The zero run of an elliptic design: each band-pass zero cell takes
      // the place of the s of a pole cell.
      {"elliptic_poles_then_zeros.txt", true, 2, 2, 8, 8, 0, "Percorso manuale: 2 celle di poli e 2 di zeri, QBP=10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const DesignResponse response = designResponse(designsOf(c.file).back());
    EXPECT_EQ(response.bandpass, c.bandpass);
    EXPECT_EQ(response.poleCells, c.poleCells);
    EXPECT_EQ(response.zeroCells, c.zeroCells);
    EXPECT_EQ(response.cascade.total.poles.size(), c.totalPoles);
    EXPECT_EQ(response.cascade.total.zeros.size(), c.totalZeros);
    EXPECT_EQ(response.cascade.total.originZeros, c.originZeros);
    EXPECT_EQ(response.cascade.cells.size(), c.totalPoles / 2);
    EXPECT_EQ(response.title, c.title);
  }
}

TEST(DesignResponse, LowPassDesignsUseThePrototypeCellsAndTheirZeros) {
  // QBP <= 0: a first-order cell, a second-order cell and a run of zeros.
  Design design = designOf(Path::Manual, -1.0, {{.6264565, .5}, {1.068853, 1.70619}},
                           {{{1, -15.96}}, {{1.05, -70}, {.95, -70}}});
  design.zeros = runOf(Path::Manual, -1.0, {{3.0, 1000000.0}}, {{{1.1, -7e6}, {.9, -7e6}}});
  const DesignResponse response = designResponse(design);
  EXPECT_FALSE(response.bandpass);
  EXPECT_EQ(response.cascade.total.poles.size(), 3u);
  ASSERT_EQ(response.cascade.total.zeros.size(), 2u);
  EXPECT_DOUBLE_EQ(std::abs(response.cascade.total.zeros[0]), 3.0);
  EXPECT_EQ(response.cascade.total.originZeros, 0);
  EXPECT_EQ(response.passEdges.to, 1.0);
  EXPECT_EQ(response.title, "Percorso manuale: 2 celle di poli e 1 di zeri, solo passabasso");
  EXPECT_TRUE(std::isinf(magnitudeDb(response.cascade.total, 3.0)));
}

// The title names the response and its order when the transcript's path
// or the caller knows them; the manual path only when nothing does.
TEST(DesignResponse, TitleNamesTheKnownResponse) {
  const Design manual = designsOf("elliptic_poles_then_zeros.txt").back();
  const Design chebyshev = designsOf("chebyshev_n4_bandpass.txt").back();
  const struct {
    const Design* design;
    std::optional<KnownResponse> known;
    std::string title;
  } cases[] = {
      {&manual, std::nullopt, "Percorso manuale: 2 celle di poli e 2 di zeri, QBP=10"},
      {&manual, KnownResponse{"Ellittico", 5}, "Ellittico n=5, QBP=10"},
      {&manual, KnownResponse{"Ellittico", std::nullopt}, "Ellittico n=4, QBP=10"},  // poli=? 4
      {&manual, KnownResponse{"", 4}, "Percorso manuale: 2 celle di poli e 2 di zeri, QBP=10"},
      {&chebyshev, KnownResponse{"Ellittico", 3}, "Chebisheff n=4, r=1 dB, QBP=10"},
  };
  for (const auto& c : cases) EXPECT_EQ(designResponse(*c.design, c.known).title, c.title);
}

// Every cell of a run of poles is a pole, whatever its Qn: the Chebyshev
// path at a ripple of 90 dB lists a Qn of 152688, and a manual run with
// one pole cell among its zero cells is a run of poles.
TEST(DesignResponse, PoleRunsHoldOnlyPoles) {
  struct Case {
    std::string file;
    std::size_t design;
    std::size_t poles, zeros;  // of the band-pass cascade
  } const cases[] = {
      {"chebyshev_r90_high_q.txt", 0, 8, 0},
      {"mixed_run_after_poles.txt", 1, 8, 0},
      {"mixed_run_after_poles.txt", 0, 4, 0},
  };
  for (const Case& c : cases) {
    const DesignResponse response = designResponse(designsOf(c.file).at(c.design));
    EXPECT_EQ(response.cascade.total.poles.size(), c.poles) << c.file;
    EXPECT_EQ(response.cascade.total.zeros.size(), c.zeros) << c.file;
    EXPECT_EQ(response.zeroCells, 0) << c.file;
  }
}

// What no filter is made of: the message names the line of the cell.
TEST(DesignResponse, RefusesDesignsWithoutAResponse) {
  Design zerosAlone;
  zerosAlone.zeros = runOf(Path::Manual, 10.0, {{1.0, 1000000.0, 40}}, {{{1.05, 7e6, 41}, {.95, 7e6, 42}}});
  Design moreZeros = designOf(Path::Manual, 10.0, {{1.0, .5, 40}}, {{{1.0, 10.0, 41}}});
  moreZeros.zeros = runOf(Path::Manual, 10.0, {{2.0, 1000000.0, 50}, {3.0, 1000000.0, 54}},
                          {{{1.1, 7e6, 51}, {.9, 7e6, 52}}, {{1.2, 7e6, 55}, {.8, 7e6, 56}}});
  Design otherQbp = designsOf("zeros_other_qbp.txt").at(0);
  Design lowpassZeros = designOf(Path::Manual, -1.0, {{1.0, .7071068, 40}}, {{{1.0, -7.0, 41}, {1.0, -7.0, 42}}});
  lowpassZeros.zeros = runOf(Path::Manual, 10.0, {{2.0, 1000000.0, 60}}, {{{1.1, 7e6, 61}, {.9, 7e6, 62}}});
  const struct Case {
    std::string name;
    Design design;
    std::string message;  // its beginning
  } cases[] = {
      {"zeros alone", zerosAlone, "il progetto non ha celle di poli"},
      {"more zeros than poles", moreZeros, "il progetto ha più celle di zeri (4) che di poli (1)"},
      {"Ωn = 0", designsOf("manual_omega_zero.txt").at(0), "riga 40: Ωn= 0: la frequenza di una cella va sopra 0"},
      {"Ωn < 0", designOf(Path::Manual, 10.0, {{-1.0, .7071068, 40}}, {{{1.0, 7.0, 41}, {1.0, 7.0, 42}}}),
       "riga 40: Ωn= -1: la frequenza"},
      {"Qn < 0", designsOf("manual_negative_q.txt").at(0), "riga 48: Qn=-2: con Qn <= 0 la cella è instabile"},
      {"fcn <= 0", designOf(Path::Chebyshev, 10.0, {{1.0, .7071068, 40}}, {{{1.0, 7.0, 41}, {0.0, 7.0, 42}}}),
       "riga 42: fcn= 0: la frequenza"},
      {"zeros with another QBP", otherQbp, "riga 83: zeri con QBP=5 e poli con QBP=10: il QBP va dato uguale"},
      {"band-pass zeros of low-pass poles", lowpassZeros, "riga 60: zeri con QBP=10 e poli con QBP=-1"},
  };
  for (const Case& c : cases) {
    try {
      designResponse(c.design);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const Refusal& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with(c.message)) << c.name << ": " << error.what();
    }
  }
}

// --progetto counts the complete designs; a design cut short is named, and
// refused, when it is the one asked for or the last.
TEST(ChooseDesign, CountsCompleteDesignsAndRefusesCutOnes) {
  const std::vector<Design> designs = designsOf("zeros_twice.txt");
  ASSERT_GE(designs.size(), 2u);
  EXPECT_EQ(&chooseDesign(designs, 0), &designs.back());
  EXPECT_EQ(&chooseDesign(designs, 1), &designs.front());
  EXPECT_THROW(chooseDesign(designs, static_cast<int>(designs.size()) + 1), Refusal);
  EXPECT_THROW(chooseDesign({}, 0), Refusal);

  Design cut = designOf(Path::Chebyshev, 3.0, {{.997066, 14.24045}}, {{{1.18, 86.9}, {.85, 86.9}}});
  cut.poles.poles = 8.0;
  cut.cutShort = "ha 1 delle 4 celle del prototipo, poi il trascritto finisce";
  const Design& first = designs.front();
  const std::vector<Design> mixed = {first, cut, first, cut};
  const std::string refusal = "il progetto 3 (Chebisheff n=8, r=1 dB, QBP=3) è troncato: " + cut.cutShort;
  struct Case {
    int wanted;
    const Design* chosen;  // nullptr: refused with `message`
    std::string message;
  } const cases[] = {
      {1, &mixed[0], ""},
      {2, &mixed[2], ""},
      {0, nullptr, refusal},
      {3, nullptr, refusal},
      {4, nullptr, "--progetto 4: il trascritto ha 2 progetti"},
  };
  for (const Case& c : cases) {
    try {
      const Design& chosen = chooseDesign(mixed, c.wanted);
      EXPECT_EQ(&chosen, c.chosen) << c.wanted;
    } catch (const Refusal& error) {
      EXPECT_EQ(c.chosen, nullptr) << c.wanted << ": " << error.what();
      EXPECT_EQ(error.what(), c.message) << c.wanted;
    }
  }
  EXPECT_THROW(chooseDesign({cut}, 1), Refusal);
}

TEST(BandpassEdges, GeometricallySymmetricWithTheBandwidthOfQbp) {
  for (double qbp : {0.5, 1.0, 10.0, 1000.0}) {
    const auto [low, high] = bandpassEdges(qbp);
    EXPECT_NEAR(low * high, 1.0, 1e-14) << qbp;
    EXPECT_NEAR(high - low, 1.0 / qbp, 1e-14) << qbp;
  }
}

TEST(ResponseTable, RowsInTheUnitsAskedFor) {
  const DesignResponse response = designResponse(designsOf("chebyshev_n4_bandpass.txt").back());
  TableRange range;
  range.points = 3;
  range.span = Range{0.5, 2.0};
  const std::string normalised = responseTable(response, range);
  range.centreHz = 10000.0;
  range.span = Range{5000.0, 20000.0};
  const std::string inHz = responseTable(response, range);
  std::istringstream a(normalised), b(inHz);
  std::string rowA, rowB;
  std::getline(a, rowA);
  std::getline(b, rowB);
  EXPECT_EQ(rowA, "f\tdB\tfase\tritardo");
  EXPECT_EQ(rowB, rowA);
  std::vector<double> f;
  while (std::getline(a, rowA) && std::getline(b, rowB)) {
    double fa, da, pa, ta, fb, db, pb, tb;
    ASSERT_EQ(std::sscanf(rowA.c_str(), "%lf\t%lf\t%lf\t%lf", &fa, &da, &pa, &ta), 4) << rowA;
    ASSERT_EQ(std::sscanf(rowB.c_str(), "%lf\t%lf\t%lf\t%lf", &fb, &db, &pb, &tb), 4) << rowB;
    EXPECT_NEAR(fb, fa * 10000.0, 1e-4 * fb);
    EXPECT_EQ(db, da);
    EXPECT_EQ(pb, pa);
    EXPECT_NEAR(tb, ta / (2 * M_PI * 10000.0), 1e-9 * std::abs(tb));  // seconds, from units of 1/ω0
    f.push_back(fa);
  }
  EXPECT_EQ(f, (std::vector<double>{0.5, 1.0, 2.0}));
}

}  // namespace
}  // namespace manualetto

namespace manualetto {
namespace {

// The normalisation finds the highest of many nearly equal ripple peaks,
// the narrow ones between the roots near the band's edges included: no
// frequency of a dense scan rises above 0 dB.
TEST(DesignResponse, NoRipplePeakRisesAboveTheNormalisation) {
  for (const char* file : {"chebyshev_n20_r01_qbp10.txt", "chebyshev_n4_bandpass.txt"}) {
    const DesignResponse response = designResponse(designsOf(file).back());
    double highest = -1e9;
    for (int i = 0; i <= 400000; ++i) {
      highest = std::max(highest, magnitudeDb(response.cascade.total, 0.94 + 0.12 * i / 400000.0));
    }
    EXPECT_LE(highest, 1e-6) << file;
    EXPECT_GT(highest, -1e-3) << file;
  }
}

}  // namespace
}  // namespace manualetto
