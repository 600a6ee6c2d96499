// time_response.cpp -- the step and sine responses of a cascade, exactly,
// through the matrix exponential of its state-space form.
#include "manualetto/response/time_response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "manualetto/numerics/refusal.h"

namespace manualetto {

namespace {

// A decay to one thousandth: e^(−σt) = 1/1000 at t = ln(1000)/σ.
const double thousandth = std::log(1000.0);

// ---------------------------------------------------------------- matrices

// A dense square matrix, row by row.
class Matrix {
 public:
  explicit Matrix(std::size_t size) : size_(size), values_(size * size, 0.0) {}

  static Matrix identity(std::size_t size) {
    Matrix unit(size);
    for (std::size_t i = 0; i < size; ++i) unit(i, i) = 1.0;
    return unit;
  }

  std::size_t size() const { return size_; }
  double& operator()(std::size_t row, std::size_t column) { return values_[row * size_ + column]; }
  double operator()(std::size_t row, std::size_t column) const { return values_[row * size_ + column]; }

 private:
  std::size_t size_;
  std::vector<double> values_;
};

Matrix product(const Matrix& a, const Matrix& b) {
  const std::size_t n = a.size();
  Matrix out(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < n; ++k) {
      const double factor = a(i, k);
      if (factor == 0.0) continue;
      for (std::size_t j = 0; j < n; ++j) out(i, j) += factor * b(k, j);
    }
  }
  return out;
}

// a + factor·b.
Matrix sum(const Matrix& a, double factor, const Matrix& b) {
  Matrix out = a;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < a.size(); ++j) out(i, j) += factor * b(i, j);
  }
  return out;
}

double normOne(const Matrix& a) {
  double largest = 0.0;
  for (std::size_t j = 0; j < a.size(); ++j) {
    double column = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) column += std::abs(a(i, j));
    largest = std::max(largest, column);
  }
  return largest;
}

// q⁻¹·p, by Gaussian elimination with partial pivoting on q.
Matrix solved(Matrix q, Matrix p) {
  const std::size_t n = q.size();
  for (std::size_t column = 0; column < n; ++column) {
    std::size_t pivot = column;
    for (std::size_t row = column + 1; row < n; ++row) {
      if (std::abs(q(row, column)) > std::abs(q(pivot, column))) pivot = row;
    }
    for (std::size_t j = 0; j < n; ++j) {
      std::swap(q(column, j), q(pivot, j));
      std::swap(p(column, j), p(pivot, j));
    }
    for (std::size_t row = column + 1; row < n; ++row) {
      const double factor = q(row, column) / q(column, column);
      if (factor == 0.0) continue;
      for (std::size_t j = column; j < n; ++j) q(row, j) -= factor * q(column, j);
      for (std::size_t j = 0; j < n; ++j) p(row, j) -= factor * p(column, j);
    }
  }
  for (std::size_t row = n; row-- > 0;) {
    for (std::size_t j = 0; j < n; ++j) {
      double value = p(row, j);
      for (std::size_t k = row + 1; k < n; ++k) value -= q(row, k) * p(k, j);
      p(row, j) = value / q(row, row);
    }
  }
  return p;
}

// e^(a·t) by scaling and squaring: a·t/2^s brought within a norm of 1/2,
// the diagonal Padé approximant of degree 6 there (its error below 1e-16),
// then squared s times.
Matrix exponential(const Matrix& a, double t) {
  constexpr int degree = 6;
  const std::size_t n = a.size();
  const double norm = normOne(a) * t;
  int squarings = 0;
  if (norm > 0.5) squarings = static_cast<int>(std::ceil(std::log2(norm / 0.5)));
  const double scale = t / std::ldexp(1.0, squarings);
  Matrix x(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) x(i, j) = a(i, j) * scale;
  }
  // N(x) = Σ c_k x^k and D(x) = Σ c_k (−x)^k, c_k = (2q−k)! q! / ((2q)! k! (q−k)!).
  Matrix numerator = Matrix::identity(n);
  Matrix denominator = Matrix::identity(n);
  Matrix power = Matrix::identity(n);
  double c = 1.0;
  for (int k = 1; k <= degree; ++k) {
    c *= static_cast<double>(degree - k + 1) / static_cast<double>(k * (2 * degree - k + 1));
    power = product(power, x);
    numerator = sum(numerator, c, power);
    denominator = sum(denominator, k % 2 == 0 ? c : -c, power);
  }
  Matrix result = solved(denominator, numerator);
  for (int i = 0; i < squarings; ++i) result = product(result, result);
  return result;
}

// m·v for a real m and a complex v.
std::vector<Complex> applied(const Matrix& m, const std::vector<Complex>& v) {
  std::vector<Complex> out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    double re = 0.0;
    double im = 0.0;
    for (std::size_t j = 0; j < v.size(); ++j) {
      re += m(i, j) * v[j].real();
      im += m(i, j) * v[j].imag();
    }
    out[i] = Complex(re, im);
  }
  return out;
}

Complex dot(const std::vector<double>& row, const std::vector<Complex>& v) {
  Complex total = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) total += row[i] * v[i];
  return total;
}

// ---------------------------------------------------------------- sections

// One section of the chain: gain·N(s)/D(s) with D(s) = s² + a1·s + a0 (or
// s + a0 for the first order) and N(s) = n2·s² + n1·s + n0 of degree at
// most the section's order.
struct Section {
  int order = 2;
  double a1 = 0.0;
  double a0 = 0.0;
  double n2 = 0.0;
  double n1 = 0.0;
  double n0 = 1.0;
  double gain = 1.0;

  int numeratorDegree() const { return n2 != 0.0 ? 2 : (n1 != 0.0 ? 1 : 0); }
  // The frequency the section is scaled at: its poles' magnitude, or that
  // of its one pole.
  double omega() const { return order == 2 ? std::sqrt(a0) : a0; }
};

// Multiplies the section's numerator by s² + b1·s + b0, or by s + b0.
void multiplyNumerator(Section& section, bool quadratic, double b1, double b0) {
  if (quadratic) {
    section = {section.order, section.a1, section.a0, section.n0, section.n0 * b1, section.n0 * b0, section.gain};
  } else {
    section.n2 = section.n1;
    section.n1 = section.n0 + section.n1 * b0;
    section.n0 *= b0;
  }
}

std::string decimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

void checkStable(const Roots& h) {
  for (const Complex p : h.poles) {
    if (!(p.real() < 0.0)) {
      throw Refusal("la risposta nel tempo non si assesta: il polo " + decimal(p.real()) +
                    (p.imag() < 0.0 ? " - j" : " + j") + decimal(std::abs(p.imag())) +
                    " non sta nel semipiano sinistro");
    }
  }
}

// The denominators: a section for each conjugate pair (the upper pole
// stands for it), real poles two by two in order, a first-order section
// for one left over.
std::vector<Section> poleSections(const Roots& h) {
  std::vector<Section> sections;
  std::vector<double> reals;
  for (const Complex p : h.poles) {
    if (p.imag() > 0.0) {
      sections.push_back({2, -2.0 * p.real(), std::norm(p)});
    } else if (p.imag() == 0.0) {
      reals.push_back(p.real());
    }
  }
  std::sort(reals.begin(), reals.end());
  for (std::size_t i = 0; i + 1 < reals.size(); i += 2) {
    sections.push_back({2, -(reals[i] + reals[i + 1]), reals[i] * reals[i + 1]});
  }
  if (reals.size() % 2 == 1) sections.push_back({1, 0.0, -reals.back()});
  return sections;
}

// The section that takes a numerator factor of the given degree: among
// those with room for it, the emptiest, and of those the one whose
// frequency lies nearest (in its logarithm) to the factor's.
Section* hostOf(std::vector<Section>& sections, int degree, double omega) {
  Section* best = nullptr;
  int bestRoom = 0;
  double bestDistance = INFINITY;
  for (Section& section : sections) {
    const int room = section.order - section.numeratorDegree();
    if (room < degree) continue;
    const double distance = omega > 0.0 ? std::abs(std::log(section.omega() / omega)) : 0.0;
    if (room > bestRoom || (room == bestRoom && distance < bestDistance)) {
      best = &section;
      bestRoom = room;
      bestDistance = distance;
    }
  }
  return best;
}

void refuseImproper() {
  throw Refusal("la risposta nel tempo vuole al numeratore un grado non maggiore del denominatore: "
                "il progetto ha più zeri che poli");
}

// The zeros shared among the sections: each conjugate pair (by the upper
// zero) to the section of nearest frequency with room for two, then every
// real zero and zero at the origin to one with room, one per section as
// far as they go.
void addZeros(const Roots& h, std::vector<Section>& sections) {
  std::vector<Complex> pairs;
  std::vector<double> linear;
  for (const Complex z : h.zeros) {
    if (z.imag() > 0.0) pairs.push_back(z);
    if (z.imag() == 0.0) linear.push_back(z.real());
  }
  linear.insert(linear.end(), static_cast<std::size_t>(std::max(0, h.originZeros)), 0.0);
  std::sort(pairs.begin(), pairs.end(), [](Complex a, Complex b) { return std::abs(a) < std::abs(b); });
  for (const Complex z : pairs) {
    Section* host = hostOf(sections, 2, std::abs(z));
    if (host == nullptr) refuseImproper();
    multiplyNumerator(*host, true, -2.0 * z.real(), std::norm(z));
  }
  for (const double z : linear) {
    Section* host = hostOf(sections, 1, std::abs(z));
    if (host == nullptr) refuseImproper();
    multiplyNumerator(*host, false, 0.0, -z);
  }
}

// The gains: each section scaled to 1 at its own frequency, and what is
// left of h's gain shared evenly among them, as a logarithm, so that no
// product of many gains is formed.
void setGains(const Roots& h, std::vector<Section>& sections) {
  double logLeft = std::log(std::abs(h.gain));
  for (Section& section : sections) {
    const double w = section.omega();
    const Complex s(0.0, w);
    const Complex numerator = (section.n2 * s + section.n1) * s + section.n0;
    const Complex denominator = section.order == 2 ? (s + section.a1) * s + section.a0 : s + section.a0;
    const double size = std::abs(numerator / denominator);
    const double scale = size > 0.0 && std::isfinite(size) ? 1.0 / size : 1.0;
    section.gain = scale;
    logLeft -= std::log(scale);
  }
  const double share = std::exp(logLeft / static_cast<double>(sections.size()));
  for (Section& section : sections) section.gain *= share;
  if (h.gain < 0.0) sections.front().gain = -sections.front().gain;
}

// ---------------------------------------------------------------- the system

// The chain of sections as one system x' = A·x + B·u, y = C·x + D·u. A
// second-order section has the states z1 = a1·√a0·x1, z2 = a1·x2 of
// x1' = x2, x2' = −a0·x1 − a1·x2 + u, so that its block of A,
// [[0, w], [−w, −a1]], is nearly a rotation for a high Q; a first-order
// one the state z = a0·x of x' = −a0·x + u.
class System {
 public:
  explicit System(const Roots& h) {
    checkStable(h);
    sections_ = poleSections(h);
    if (sections_.empty()) throw Refusal("la risposta nel tempo vuole almeno un polo");
    addZeros(h, sections_);
    setGains(h, sections_);
    assemble();
  }

  const Matrix& a() const { return a_; }
  const std::vector<double>& c() const { return c_; }
  // D, the output at t = 0 of any input that starts at 1: the product of
  // the sections' direct terms, 0 unless every numerator is of full degree.
  double direct() const {
    double product = 1.0;
    for (const Section& section : sections_) product *= section.gain * (section.order == 2 ? section.n2 : section.n1);
    return product;
  }

  // The forced state of the input e^(λt), (λI − A)⁻¹·B, and H(λ), worked
  // out section by section: each takes the complex amplitude of the one
  // before it.
  std::vector<Complex> forcedState(Complex lambda, Complex& transfer) const {
    std::vector<Complex> state;
    Complex input = 1.0;
    for (const Section& section : sections_) {
      if (section.order == 2) {
        const double w = section.omega();
        const Complex determinant = lambda * (lambda + section.a1) + section.a0;
        const Complex z1 = input * section.a1 * w / determinant;
        const Complex z2 = input * section.a1 * lambda / determinant;
        state.push_back(z1);
        state.push_back(z2);
        input = outputOf(section, z1, z2, input);
      } else {
        const Complex z = input * section.a0 / (lambda + section.a0);
        state.push_back(z);
        input = section.gain * ((section.n0 - section.n1 * section.a0) / section.a0 * z + section.n1 * input);
      }
    }
    transfer = input;
    return state;
  }

 private:
  static Complex outputOf(const Section& section, Complex z1, Complex z2, Complex input) {
    const double w = section.omega();
    const double c1 = (section.n0 - section.n2 * section.a0) / (section.a1 * w);
    const double c2 = (section.n1 - section.n2 * section.a1) / section.a1;
    return section.gain * (c1 * z1 + c2 * z2 + section.n2 * input);
  }

  // The blocks of every section on the diagonal of A; each section's input
  // is the output of the one before it, a row over the states before it
  // (and a multiple of u), which its input column spreads into A.
  void assemble() {
    std::size_t size = 0;
    for (const Section& section : sections_) size += static_cast<std::size_t>(section.order);
    a_ = Matrix(size);
    std::vector<double> inputRow(size, 0.0);
    std::size_t at = 0;
    for (const Section& section : sections_) {
      std::vector<double> column(static_cast<std::size_t>(section.order));
      std::vector<double> output(size, 0.0);
      double direct = 0.0;
      if (section.order == 2) {
        const double w = section.omega();
        a_(at, at + 1) = w;
        a_(at + 1, at) = -w;
        a_(at + 1, at + 1) = -section.a1;
        column = {0.0, section.a1};
        output[at] = section.gain * (section.n0 - section.n2 * section.a0) / (section.a1 * w);
        output[at + 1] = section.gain * (section.n1 - section.n2 * section.a1) / section.a1;
        direct = section.gain * section.n2;
      } else {
        a_(at, at) = -section.a0;
        column = {section.a0};
        output[at] = section.gain * (section.n0 - section.n1 * section.a0) / section.a0;
        direct = section.gain * section.n1;
      }
      for (std::size_t k = 0; k < column.size(); ++k) {
        for (std::size_t j = 0; j < at; ++j) a_(at + k, j) += column[k] * inputRow[j];
      }
      for (std::size_t j = 0; j < at; ++j) output[j] += direct * inputRow[j];
      inputRow = output;
      at += column.size();
    }
    c_ = inputRow;
  }

  std::vector<Section> sections_;
  Matrix a_{0};
  std::vector<double> c_;
};

// The free part of the response to e^(λt): C·e^(At)·x0, stepped by e^(AΔ).
class FreeResponse {
 public:
  FreeResponse(const System& system, std::vector<Complex> start) : system_(system), state_(std::move(start)) {}

  Complex value() const { return dot(system_.c(), state_); }
  const std::vector<Complex>& state() const { return state_; }
  void advance(const Matrix& step) { state_ = applied(step, state_); }

 private:
  const System& system_;
  std::vector<Complex> state_;
};

// ---------------------------------------------------------------- settling

// The fastest beat of the envelope of e^(jt)'s response: the largest
// distance of a pole from j.
double fastestBeat(const Roots& h) {
  double largest = 0.0;
  for (const Complex p : h.poles) largest = std::max(largest, std::abs(p - Complex(0.0, 1.0)));
  return largest;
}

// How far the envelope lies from its final value at a state of the free
// response at time t.
double deviation(const System& system, Complex transfer, double finalValue, const std::vector<Complex>& state,
                 double t) {
  const Complex response = transfer * std::polar(1.0, t) - dot(system.c(), state);
  return std::abs(std::abs(response) - finalValue);
}

// The last time outside the band, between a sample outside it (time t,
// state) and the next, a step later, inside: bisected.
double crossing(const System& system, Complex transfer, double finalValue, double band,
                const std::vector<Complex>& state, double t, double step) {
  double low = 0.0;
  double high = step;
  for (int i = 0; i < 100 && high - low > 1e-12 * (t + high); ++i) {
    const double middle = 0.5 * (low + high);
    const std::vector<Complex> there = applied(exponential(system.a(), middle), state);
    if (deviation(system, transfer, finalValue, there, t + middle) > band) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return t + 0.5 * (low + high);
}

}  // namespace

double slowestDecay(const Roots& h) {
  checkStable(h);
  if (h.poles.empty()) throw Refusal("la risposta nel tempo vuole almeno un polo");
  double slowest = INFINITY;
  for (const Complex p : h.poles) slowest = std::min(slowest, -p.real());
  return slowest;
}

double defaultDuration(const Roots& h) { return thousandth / slowestDecay(h); }

TimeResponse timeResponse(const Roots& h, double duration, int points) {
  const System system(h);
  Complex stepTransfer;
  Complex sineTransfer;
  FreeResponse stepFree(system, system.forcedState(0.0, stepTransfer));
  FreeResponse sineFree(system, system.forcedState(Complex(0.0, 1.0), sineTransfer));
  const double interval = duration / (points - 1);
  const Matrix advance = exponential(system.a(), interval);
  TimeResponse response;
  response.finalEnvelope = std::abs(sineTransfer);
  // At t = 0 the output is D itself, which the sums give to rounding.
  response.time.push_back(0.0);
  response.step.push_back(system.direct());
  response.sine.push_back(0.0);
  response.envelope.push_back(std::abs(system.direct()));
  for (int i = 1; i < points; ++i) {
    stepFree.advance(advance);
    sineFree.advance(advance);
    const double t = i + 1 == points ? duration : interval * i;
    const Complex sine = sineTransfer * std::polar(1.0, t) - sineFree.value();
    response.time.push_back(t);
    response.step.push_back((stepTransfer - stepFree.value()).real());
    response.sine.push_back(sine.imag());
    response.envelope.push_back(std::abs(sine));
  }
  return response;
}

std::vector<double> settlingTimes(const Roots& h, const std::vector<double>& fractions) {
  // 1. The system, the final value and the bands about it.
  const System system(h);
  Complex transfer;
  FreeResponse free(system, system.forcedState(Complex(0.0, 1.0), transfer));
  const double finalValue = std::abs(transfer);
  const double reference = finalValue > 0.0 ? finalValue : 1.0;
  std::vector<double> bands;
  for (const double fraction : fractions) bands.push_back(fraction * reference);
  const double quiet = 0.1 * *std::min_element(bands.begin(), bands.end());
  // 2. The grid: sixteen samples to the fastest beat, at most 20000 to a
  // decay time.
  const double decay = thousandth / slowestDecay(h);
  constexpr double maxSamplesPerDecay = 20000.0;
  const double step = std::max(2.0 * std::numbers::pi / (16.0 * fastestBeat(h)), decay / maxSamplesPerDecay);
  const long samplesPerDecay = std::max(1L, std::lround(std::ceil(decay / step)));
  const Matrix advance = exponential(system.a(), step);
  // 3. The scan, a decay time at a time, remembering the last sample
  // outside each band and its state.
  std::vector<double> lastTime(bands.size(), -1.0);
  std::vector<std::vector<Complex>> lastState(bands.size());
  constexpr int maxDecays = 30;
  long index = 0;
  for (int decays = 0; decays < maxDecays; ++decays) {
    double loudest = 0.0;
    for (long i = 0; i < samplesPerDecay; ++i, ++index) {
      const double t = step * static_cast<double>(index);
      const double off = deviation(system, transfer, finalValue, free.state(), t);
      loudest = std::max(loudest, off);
      for (std::size_t k = 0; k < bands.size(); ++k) {
        if (off > bands[k]) {
          lastTime[k] = t;
          lastState[k] = free.state();
        }
      }
      free.advance(advance);
    }
    if (loudest < quiet) break;
  }
  // 4. Each crossing bisected.
  std::vector<double> times;
  for (std::size_t k = 0; k < bands.size(); ++k) {
    times.push_back(lastTime[k] < 0.0 ? 0.0
                                      : crossing(system, transfer, finalValue, bands[k], lastState[k], lastTime[k], step));
  }
  return times;
}

}  // namespace manualetto
