// refusal.h -- what the mathematics says when it cannot work with the
// figures or the design it is given.
#pragma once
#include <stdexcept>

namespace manualetto {

// A figure, a design or a transcript that cannot be used; what() is the
// Italian message (UTF-8), without the program name and without a line end.
// The command line turns it into its message and its exit status.
// Example: throw Refusal("il progetto non ha celle di poli").
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace manualetto
