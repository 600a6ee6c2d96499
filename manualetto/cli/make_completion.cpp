// make_completion.cpp -- writes manualetto's bash completion script, made
// from its command table, to the file named (a build step).
#include <fstream>
#include <iostream>

#include "manualetto/cli/completion.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "uso: make_completion FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << manualetto::bashCompletion();
  return out.flush() ? 0 : 1;
}
