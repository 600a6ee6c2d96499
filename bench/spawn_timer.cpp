// spawn_timer.cpp -- wall time of whole processes, measured side by side.
//
//   spawn_timer ROUNDS NAME STDIN STDOUT -- PROGRAM [ARGS...]
//                      [:: NAME STDIN STDOUT -- PROGRAM [ARGS...]] ...
//
// Runs every command once as a warm-up, then ROUNDS rounds in which each
// command runs once, in turn, so that the load of a shared machine falls on
// all of them alike. STDIN and STDOUT are paths opened for the child
// (/dev/null, a file); standard error is inherited. A process is timed from
// just before posix_spawn to the return of waitpid, which is what a shell
// user waits for; posix_spawn adds far less of its own than a shell would.
//
// Prints one line per command:
//   NAME median_us min_us exit_status
// and exits 1 if a command could not be started. (Peak memory is not given:
// a child started by posix_spawn shares the parent's memory until exec, and
// the kernel counts that in the child's peak.)
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::string stdinPath;
  std::string stdoutPath;
  std::vector<char*> argv;  // null-terminated
  std::vector<double> micros;
  int lastStatus = 0;
};

// ---------------------------------------------------------------- arguments

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: spawn_timer ROUNDS NAME STDIN STDOUT -- PROGRAM [ARGS...]"
               " [:: NAME STDIN STDOUT -- PROGRAM [ARGS...]] ...\n");
  std::exit(2);
}

std::vector<Command> parseCommands(int argc, char** argv) {
  std::vector<Command> commands;
  int i = 2;
  while (i < argc) {
    if (i + 4 >= argc || std::strcmp(argv[i + 3], "--") != 0) usage();
    Command command;
    command.name = argv[i];
    command.stdinPath = argv[i + 1];
    command.stdoutPath = argv[i + 2];
    i += 4;
    while (i < argc && std::strcmp(argv[i], "::") != 0) command.argv.push_back(argv[i++]);
    if (command.argv.empty()) usage();
    command.argv.push_back(nullptr);
    commands.push_back(std::move(command));
    if (i < argc) ++i;  // the "::"
  }
  if (commands.empty()) usage();
  return commands;
}

// ---------------------------------------------------------------- running

double nowMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One run of the command; false when it could not be started.
bool runOnce(Command& command, bool record) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, command.stdinPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, command.stdoutPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const double start = nowMicros();
  pid_t child = 0;
  const int failed = posix_spawn(&child, command.argv[0], &actions, nullptr,
                                 command.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    std::fprintf(stderr, "spawn_timer: cannot start %s: %s\n", command.argv[0],
                 std::strerror(failed));
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  const double elapsed = nowMicros() - start;
  command.lastStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (record) command.micros.push_back(elapsed);
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) usage();
  const int rounds = std::atoi(argv[1]);
  if (rounds < 1) usage();
  std::vector<Command> commands = parseCommands(argc, argv);

  for (Command& command : commands) {
    if (!runOnce(command, false)) return 1;
  }
  for (int round = 0; round < rounds; ++round) {
    for (Command& command : commands) {
      if (!runOnce(command, true)) return 1;
    }
  }
  for (const Command& command : commands) {
    const double fastest = *std::min_element(command.micros.begin(), command.micros.end());
    std::printf("%s %.1f %.1f %d\n", command.name.c_str(), median(command.micros), fastest,
                command.lastStatus);
  }
  return 0;
}
