// Shared by the stand-ins' tests: a private temporary folder and the outbox's lines.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::services_test {

// Picks a random path under the system's temporary folder and removes whatever lies there at the
// end. The constructor creates nothing on disk, so the code under test has to make the folder.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("snowroll-services-" + std::to_string(rd()) + std::to_string(rd()));
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

inline std::vector<nlohmann::ordered_json> ReadLines(const std::string& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file);
  // A missing file gives an empty list, while a blank or broken line makes parse throw.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

inline std::string ReadAll(const std::string& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace engine::services_test
