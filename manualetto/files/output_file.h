// output_file.h -- a file that the booklet writes whole or not at all.
//
// A regular file, or a new one: the bytes go into a temporary that nothing
// else can name (O_TMPFILE in the target's folder; where the file system
// has none, O_CREAT|O_EXCL under a random name), every write is checked,
// and on commit the temporary is synced, given a name of its own in that
// folder and renamed onto the target. An existing file keeps its mode (and,
// where the user may set it, its owner). Until commit the target is
// untouched; a temporary that is never committed goes, and one made with
// O_TMPFILE never had a name that a signal could leave behind.
//
// A symbolic link: the file it points to is replaced, and the link stays;
// one to a descriptor of the process (/dev/stdout, /dev/fd/3) is written
// through that descriptor.
// A character device or a FIFO (/dev/null, /dev/stdout, a named pipe): the
// bytes are written straight into it, and it is never replaced. A folder,
// or a path through something that is not one, cannot be written.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace manualetto {

// Why a file could not be written: "impossibile scrivere «PATH»: REASON".
class WriteFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputFile {
 public:
  // Opens the target for writing (the temporary, or the device itself);
  // throws WriteFailure.
  // Example: OutputFile out("figura.png"); out.write(bytes); out.commit();
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // The temporary goes unless commit has succeeded.
  ~OutputFile();

  // descriptor: where the bytes go, for a writer of its own (a child
  // process that draws a figure); it stays open until commit or the end.
  // Example: ::write(out.descriptor(), "x", 1).
  int descriptor() const { return fd; }

  // write: all of `bytes`, or WriteFailure.
  // Example: out.write("* netlist\n").
  void write(std::string_view bytes);

  // fail: WriteFailure with the reason in Italian, for a writer of its own
  // that met an error; the temporary goes.
  // Example: out.fail("il disco è pieno") throws "impossibile scrivere «x»: il disco è pieno".
  [[noreturn]] void fail(const std::string& reason);

  // commit: the bytes made the target's, or WriteFailure (and the target
  // as it was).
  // Example: after commit, the target holds exactly what was written.
  void commit();

 private:
  void openTemporary();
  void openStraight();

  std::string path;     // as given
  std::string target;   // the file replaced: the path with its links followed
  std::string folder;   // the target's folder
  std::string named;    // the temporary's name in the folder, when it has one
  int fd = -1;
  bool straight = false;   // a device or a FIFO, written into directly
  bool committed = false;
};

// writeWholeFile: `text` into the file at path, whole or not at all (as
// OutputFile); throws WriteFailure.
// Example: writeWholeFile("filtro.cir", deck).
void writeWholeFile(const std::string& path, std::string_view text);

// reasonOf: the Italian reason of an errno value, for a WriteFailure.
// Example: reasonOf(ENOENT) == "la cartella non esiste".
std::string reasonOf(int error);

}  // namespace manualetto
