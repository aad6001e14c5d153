#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <streambuf>

namespace snowroll {
namespace {

// Standard streams found closed by GuardStandardStreams.
bool g_closedAtStart[3] = {false, false, false};

std::string Failure(const std::string& path, int error) { return "cannot write " + path + ": " + std::strerror(error); }

}  // namespace

void GuardStandardStreams() {
  // open() takes the lowest free number, so filling them in order puts each back in its place.
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    g_closedAtStart[fd] = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) == fd;
  }
}

// Buffers in memory and writes to the descriptor itself, keeping the first error (a stream's
// state says only that something failed; the reason is what the person needs).
class OutputFile::Buffer final : public std::streambuf {
 public:
  Buffer(int fd, bool ownsFd) : fd_(fd), ownsFd_(ownsFd) { setp(data_, data_ + sizeof data_); }
  ~Buffer() override { Close(); }

  // Writes out what is buffered; false (and nothing more is written) once a write has failed.
  bool Drain() {
    for (const char* p = pbase(); !error_ && p < pptr();) {
      const ssize_t n = ::write(fd_, p, static_cast<size_t>(pptr() - p));
      if (n > 0) {
        p += n;
      } else if (n == 0 || errno != EINTR) {
        error_ = n == 0 ? EIO : errno;
      }
    }
    setp(data_, data_ + sizeof data_);
    return !error_;
  }
  // Flushes to the device (regular files only: a pipe or a terminal cannot be synced).
  bool Sync() {
    if (!error_ && fsync(fd_) != 0) error_ = errno;
    return !error_;
  }
  bool Close() {
    if (ownsFd_ && fd_ >= 0 && ::close(fd_) != 0 && !error_) error_ = errno;
    fd_ = -1;
    return !error_;
  }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  int fd_;
  bool ownsFd_;
  int error_ = 0;
  char data_[1 << 16];
};

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, std::string& error) {
  if (path == "-") {
    if (g_closedAtStart[STDOUT_FILENO] || (fcntl(STDOUT_FILENO, F_GETFL) == -1 && errno == EBADF)) {
      error = "cannot write to standard output: it is closed";
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(path, path, "", STDOUT_FILENO, false));
  }
  std::string target = path;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      error = "cannot write " + path + ": it is a folder";
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      // A device or a pipe: there is nothing to rename, and a temporary file beside /dev/full
      // would be a new file in /dev.
      const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) {
        error = Failure(path, errno);
        return nullptr;
      }
      return std::unique_ptr<OutputFile>(new OutputFile(path, path, "", fd, true));
    }
    // Through a link the real file is replaced, and the link keeps pointing at it.
    if (char* real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  static unsigned counter = 0;
  for (;;) {
    std::string temporary = target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::unique_ptr<OutputFile>(new OutputFile(path, target, std::move(temporary), fd, true));
    if (errno != EEXIST) {
      error = Failure(path, errno);
      return nullptr;
    }
  }
}

OutputFile::OutputFile(std::string path, std::string target, std::string temporary, int fd, bool ownsFd)
    : path_(std::move(path)),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      buffer_(std::make_unique<Buffer>(fd, ownsFd)),
      stream_(std::make_unique<std::ostream>(buffer_.get())) {}

OutputFile::~OutputFile() {
  buffer_->Close();
  if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

std::ostream& OutputFile::stream() { return *stream_; }

std::optional<std::string> OutputFile::Commit() {
  committed_ = true;
  bool ok = buffer_->Drain();
  if (!temporary_.empty()) ok = ok && buffer_->Sync();
  ok = buffer_->Close() && ok;
  if (ok && !temporary_.empty() && rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    unlink(temporary_.c_str());
    return Failure(path_, error);
  }
  if (!ok) {
    if (!temporary_.empty()) unlink(temporary_.c_str());
    return Failure(path_, buffer_->error());
  }
  return std::nullopt;
}

}  // namespace snowroll
