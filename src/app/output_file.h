// Files the program writes for whoever started it (--events, --record, --screenshot).
//
// A file is written under a temporary name beside its target, then flushed, synced, checked and
// renamed into place by Commit, so a reader never finds half a file under the real name and a
// failure (a full disk, a write error) is reported instead of passing for success. "-" is standard
// output. A target that exists and is not a regular file (/dev/null, /dev/full, a pipe, a
// terminal) is written in place; its errors are reported all the same.
//
//   std::string error;
//   auto out = snowroll::OutputFile::Open(path, error);   // null: error says why
//   out->stream() << ...;
//   if (auto failed = out->Commit()) { report *failed; exit non-zero }
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace snowroll {

// Call first in main(): a standard stream that was closed when the program started (`>&-`) is
// pointed at /dev/null, so that no file the program opens later takes its number and receives
// text meant for it; "-" then reports standard output as closed instead of writing nowhere.
void GuardStandardStreams();

class OutputFile {
 public:
  // Creates the temporary file (or opens the target in place). Null, with `error` set, when it
  // cannot: a missing folder, a target that is a folder, no permission, standard output closed.
  static std::unique_ptr<OutputFile> Open(const std::string& path, std::string& error);
  // Without a successful Commit the temporary file is removed and the target left as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Written text is buffered; a failed write is remembered and reported by Commit.
  std::ostream& stream();
  // Writes out what is buffered and puts the file in place. Nothing on success, else the reason
  // ("cannot write events.jsonl: No space left on device"). Call it once.
  std::optional<std::string> Commit();

  // The target as given.
  const std::string& path() const { return path_; }

 private:
  class Buffer;
  OutputFile(std::string path, std::string target, std::string temporary, int fd, bool ownsFd);

  std::string path_;
  std::string target_;     // the file the temporary one becomes (the real file behind a link)
  std::string temporary_;  // empty when written in place
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
  bool committed_ = false;
};

}  // namespace snowroll
