// dialogue_text.h -- the questions and the labels of passabanda's design
// dialogue, typed once for both programs: passabanda asks and prints them,
// manualetto reads them back from a transcript. They are written here as
// UTF-8; cp437Of gives the code page 437 form the program prints, made when
// it is compiled.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "text/cp437.h"

namespace text::dialogue {

// The questions, without the "? " that asking adds (questionEnd).
inline constexpr char pathQuestion[] = "Se volete il Chebisheff premete s altrimenti altro";
inline constexpr char polesQuestion[] = "Numero dei poli del filtro passabasso prototipo: n=";
inline constexpr char rippleQuestion[] = "Ondulazione picco-picco in banda passante in db, r=";
inline constexpr char qbpQuestion[] = "QBP totale del filtro passabanda(valore<=0 per solo passabasso)=";
inline constexpr char waitQuestion[] = "Premi un tasto per continuare";
inline constexpr char manualPolesQuestion[] = "Quanti poli ha il filtro passabasso prototipo: poli=";
inline constexpr char manualQbpQuestion[] = "Qual'è il QBP totale del passabanda =";
inline constexpr char continueQuestion[] = "Se vuoi continuare premi s, se no altro";
inline constexpr std::string_view questionEnd = "? ";

// The labels of the cell lines: "Ωn= .9932296  Qn= 3.559044 " and
// "I corrispondenti del passa banda sono:fcn= 1.050378     Qn= 71.75206 ".
inline constexpr char cellLabel[] = "Ωn=";
inline constexpr char qLabel[] = "Qn=";
inline constexpr char bandpassLead[] = "I corrispondenti del passa banda sono:";
inline constexpr char fcLabel[] = "fcn=";

}  // namespace text::dialogue

namespace text {

template <const auto& utf8>
inline constexpr Cp437Text<sizeof(utf8)> cp437Constant{utf8};

// cp437Of: the code page 437 form of one of the texts above.
// Example: cp437Of<dialogue::cellLabel>() is the three bytes 234, 'n', '='.
template <const auto& utf8>
constexpr std::string_view cp437Of() {
  return std::string_view(cp437Constant<utf8>.bytes, cp437Constant<utf8>.size);
}

template <const auto& utf8>
inline constexpr auto askedConstant = [] {
  std::array<char, sizeof(utf8) - 1 + dialogue::questionEnd.size()> whole{};
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < sizeof(utf8); ++i) whole[at++] = utf8[i];
  for (const char c : dialogue::questionEnd) whole[at++] = c;
  return whole;
}();

// askedOf: a question as it stands on the screen and in a transcript,
// UTF-8, with the "? " of asking.
// Example: askedOf<dialogue::continueQuestion>() ==
// "Se vuoi continuare premi s, se no altro? ".
template <const auto& utf8>
constexpr std::string_view askedOf() {
  return std::string_view(askedConstant<utf8>.data(), askedConstant<utf8>.size());
}

}  // namespace text
