// output_file.cpp -- writing a file whole or not at all.
#include "manualetto/files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

namespace manualetto {

namespace {

// Links followed before the path is taken for a loop, as the kernel does.
constexpr int linkLimit = 40;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The descriptor that a path names (/dev/stdout is /proc/self/fd/1), or -1.
int descriptorNamed(const std::string& path) {
  for (const std::string_view prefix : {"/proc/self/fd/", "/dev/fd/"}) {
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
      int fd = 0;
      for (std::size_t i = prefix.size(); i < path.size(); ++i) {
        if (path[i] < '0' || path[i] > '9' || fd > 100000) return -1;
        fd = fd * 10 + (path[i] - '0');
      }
      return fd;
    }
  }
  return -1;
}

// The path with its symbolic links followed to the file they name, which
// need not exist yet (a link to a new file); a link through one of the
// process's own descriptors stops there (`descriptor`).
std::string followLinks(const std::string& path, int& error, int& descriptor) {
  std::string current = path;
  for (int step = 0; step < linkLimit; ++step) {
    descriptor = descriptorNamed(current);
    if (descriptor >= 0) return current;
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      error = errno == ENOENT ? 0 : errno;
      return current;
    }
    if (!S_ISLNK(status.st_mode)) return current;
    std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4095) + 1, '\0');
    const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) {
      error = length < 0 ? errno : length == 0 ? ENOENT : ENAMETOOLONG;  // empty, or grown while read
      return current;
    }
    link.resize(static_cast<std::size_t>(length));
    current = link.front() == '/' ? link : folderOf(current) + "/" + link;
  }
  error = ELOOP;
  return current;
}

// A short name no other writer in the folder uses: a long target name
// leaves room for it.
std::string randomName() {
  static std::random_device random;
  char name[32];
  std::snprintf(name, sizeof name, ".manualetto-%08x", static_cast<unsigned>(random()));
  return name;
}

bool closeChecked(int& fd) {
  const int result = ::close(fd);
  fd = -1;
  return result == 0 || errno == EINTR;
}

}  // namespace

std::string reasonOf(int error) {
  switch (error) {
    case ENOENT: return "la cartella non esiste";
    case EACCES:
    case EPERM: return "permesso negato";
    case EROFS: return "il file system è in sola lettura";
    case ENOSPC: return "il disco è pieno";
    case EDQUOT: return "la quota del disco è esaurita";
    case EFBIG: return "il file supera la dimensione permessa";
    case EISDIR: return "è una cartella";
    case ENOTDIR: return "una parte del percorso non è una cartella";
    case ENAMETOOLONG: return "il nome è troppo lungo";
    case ELOOP: return "troppi collegamenti simbolici";
    case EIO: return "errore di ingresso/uscita";
    default: return std::strerror(error);
  }
}

OutputFile::OutputFile(const std::string& wanted) : path(wanted) {
  int error = 0;
  int descriptor = -1;
  target = followLinks(path, error, descriptor);
  if (error != 0) fail(reasonOf(error));
  if (descriptor >= 0) {
    // Standard output, say: written through that descriptor, as it stands,
    // so that what goes there before and after keeps its order.
    straight = true;
    fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) fail(reasonOf(errno));
    return;
  }
  folder = folderOf(target);
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) fail(reasonOf(EISDIR));
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
      openStraight();
      return;
    }
    if (!S_ISREG(status.st_mode)) fail("non è un file");
    openTemporary();
    // The file replaced keeps its mode, and its owner where that may be set.
    if (::fchmod(fd, status.st_mode & 07777) != 0) fail(reasonOf(errno));
    if (::fchown(fd, status.st_uid, status.st_gid) != 0) {
      // Only its owner's own: another's group or user cannot be given.
    }
    return;
  }
  if (errno != ENOENT) fail(reasonOf(errno));
  openTemporary();
}

void OutputFile::openStraight() {
  straight = true;
  fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) fail(reasonOf(errno));
}

void OutputFile::openTemporary() {
  fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) return;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) fail(reasonOf(errno));
  // A file system without unnamed files: a new name of our own.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = randomName();
    fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      named = name;
      return;
    }
    if (errno != EEXIST) fail(reasonOf(errno));
  }
  fail(reasonOf(EEXIST));
}

OutputFile::~OutputFile() {
  if (fd >= 0) ::close(fd);
  if (!committed && !named.empty()) ::unlink((folder + "/" + named).c_str());
}

void OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(reasonOf(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void OutputFile::fail(const std::string& reason) {
  if (fd >= 0) ::close(fd);
  fd = -1;
  if (!named.empty()) ::unlink((folder + "/" + named).c_str());
  named.clear();
  throw WriteFailure("impossibile scrivere «" + path + "»: " + reason);
}

void OutputFile::commit() {
  if (straight) {
    if (!closeChecked(fd)) fail(reasonOf(errno));
    committed = true;
    return;
  }
  if (::fsync(fd) != 0) fail(reasonOf(errno));
  // An unnamed file takes a name of its own in the folder, then the target's.
  for (int attempt = 0; named.empty() && attempt < 16; ++attempt) {
    const std::string name = randomName();
    const std::string whole = folder + "/" + name;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, whole.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) linked = ::linkat(fd, "", AT_FDCWD, whole.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      named = name;
    } else if (errno != EEXIST) {
      fail(reasonOf(errno));
    }
  }
  if (named.empty()) fail(reasonOf(EEXIST));
  if (!closeChecked(fd)) fail(reasonOf(errno));
  if (::rename((folder + "/" + named).c_str(), target.c_str()) != 0) fail(reasonOf(errno));
  committed = true;
}

void writeWholeFile(const std::string& path, std::string_view text) {
  OutputFile out(path);
  out.write(text);
  out.commit();
}

}  // namespace manualetto
