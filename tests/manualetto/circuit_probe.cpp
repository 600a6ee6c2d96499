// circuit_probe.cpp -- `circuito` run on a transcript file, for the tests
// that drive the circuit code through the real pipeline:
//
//   circuit_probe TRANSCRIPT [the options of manualetto circuito]
//
// reads the transcript, parses the options as `manualetto circuito` does,
// prints the page (or with --tabella the table) and writes the deck to the
// --netlist file. A usage error or a transcript that cannot be used is
// status 2, with the message on standard error.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "manualetto/circuit_command.h"
#include "manualetto/command_line.h"
#include "manualetto/design_response.h"
#include "manualetto/transcript.h"

int main(int argc, char** argv) {
  using namespace manualetto;
  if (argc < 2) {
    std::cerr << "uso: circuit_probe TRASCRITTO [opzioni di circuito]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "circuit_probe: non si legge " << argv[1] << '\n';
    return 2;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string_view> args{"circuito"};
  args.insert(args.end(), argv + 2, argv + argc);
  try {
    const Request request = parseCommandLine(args);
    const TranscriptRead read = readTranscript(text);
    if (const auto* error = std::get_if<TranscriptError>(&read)) throw UsageError(error->message);
    const DesignResponse design = designResponse(chooseDesign(std::get<std::vector<Design>>(read), request.design));
    const CircuitOutput output = circuitOutput(design, request);
    if (!request.netlist.empty()) {
      std::ofstream deck(request.netlist, std::ios::binary);
      deck << output.netlist;
      if (!deck) throw UsageError("non si scrive " + request.netlist);
    }
    std::cout << output.text;
  } catch (const UsageError& error) {
    std::cerr << "circuit_probe: " << error.what() << '\n';
    return 2;
  }
  return 0;
}
