// main.cpp -- passabanda: band-pass filters as cascades of second-order
// cells. Starts the console and runs the design loop until the program ends.
// Without arguments the program is its dialogue; --help and --version are
// answered at once, and any other argument is a bad command line.
#include <cstdio>
#include <cstring>

#include "design/design.h"
#include "platform/session.h"
#include "runtime/fatal_error.h"

namespace {

constexpr const char* usage =
    "Uso: passabanda\n"
    "     passabanda --help | --version\n"
    "\n"
    "Calcolatore interattivo di filtri passabanda come cascata di celle del 2°\n"
    "ordine: le celle del prototipo di Chebisheff da n, r e QBP, o quelle scritte a\n"
    "mano di ogni altra risposta, convertite nelle celle passabanda (fcn, Qn).\n"
    "Non legge opzioni né file: le risposte arrivano dalla tastiera o da uno\n"
    "standard input rediretto, e tutto va sullo schermo o sullo standard output.\n"
    "La stampante della copia (Alt+P) è PASSABANDA_STAMPANTE, altrimenti /dev/lp0.\n"
    "Vedi man passabanda.\n";

// The answer to a command line with arguments, and its exit status.
int answerArguments(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return std::fputs(usage, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return std::printf("passabanda %s\n", PASSABANDA_VERSION) > 0 && std::fflush(stdout) == 0 ? 0 : 1;
  }
  const bool known = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
                     std::strcmp(argv[1], "--version") == 0;
  const char* unexpected = known ? argv[2] : argv[1];
  std::fprintf(stderr, "passabanda: argomento non previsto «%s»: il programma non prende opzioni\n", unexpected);
  std::fputs("Uso: passabanda (senza argomenti), passabanda --help, passabanda --version\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) return answerArguments(argc, argv);
  platform::ConsoleSession session;
  try {
    design::runDesignLoop();
  } catch (const runtime::ProgramExit& exit) {
    return platform::finishProgram(exit);
  }
}
