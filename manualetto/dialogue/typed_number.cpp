// typed_number.cpp -- passabanda's number text, as typed.
#include "manualetto/dialogue/typed_number.h"

#include "text/number_text.h"

namespace manualetto {

std::string typedNumber(long double value) {
  std::string typed = text::formatSingle(static_cast<float>(value));
  if (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
  return typed;
}

}  // namespace manualetto
