#include "platform/storage/store_salvage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The SQLite file format, as far as the store's one table needs it (https://sqlite.org/fileformat.html):
// pages of `pageSize` bytes, the first holding the 100-byte file header; a WITHOUT ROWID table is an
// index b-tree whose interior (type 2) and leaf (type 10) pages both hold whole rows; a row too
// long for its page continues on a chain of overflow pages.

namespace engine::store {
namespace {

constexpr size_t kFileHeader = 100;
constexpr uint8_t kIndexInterior = 0x02, kIndexLeaf = 0x0A;
// A store is small; a file far larger than this is not worth reading into memory.
constexpr size_t kMaxFileBytes = size_t{256} << 20;

uint32_t Be16(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}
uint32_t Be32(std::string_view b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char chunk[1 << 16];
  while (in && bytes.size() <= kMaxFileBytes) {
    in.read(chunk, sizeof chunk);
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
  }
  return bytes.size() > kMaxFileBytes ? std::string() : bytes;
}

bool ValidPageSize(uint32_t size) { return size >= 512 && size <= 65536 && std::has_single_bit(size); }

// A SQLite variable-length integer at `at` (advanced past it), within `end`.
bool Varint(std::string_view b, size_t& at, size_t end, uint64_t& out) {
  out = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= end) return false;
    const uint8_t byte = static_cast<uint8_t>(b[at++]);
    if (i == 8) {
      out = out << 8 | byte;
      return true;
    }
    out = out << 7 | (byte & 0x7f);
    if (!(byte & 0x80)) return true;
  }
  return true;
}

// The pages as SQLite would read them: the database file with the committed frames of its
// write-ahead log laid over it.
class Pages {
 public:
  bool Load(const std::string& path) {
    db_ = ReadFile(path);
    wal_ = ReadFile(path + "-wal");
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    if (db_.size() >= kFileHeader && std::memcmp(db_.data(), kMagic, sizeof kMagic) == 0) {
      pageSize_ = Be16(db_, 16) == 1 ? 65536 : Be16(db_, 16);
    }
    ReadLog();
    if (!ValidPageSize(pageSize_)) return false;
    count_ = static_cast<uint32_t>((db_.size() + pageSize_ - 1) / pageSize_);
    for (const auto& [number, page] : frames_) count_ = std::max(count_, number);
    const std::string_view first = Get(1);
    if (first.size() < kFileHeader || std::memcmp(first.data(), kMagic, sizeof kMagic) != 0) return false;
    if (Be32(first, 68) != kApplicationId) return false;
    usable_ = pageSize_ - static_cast<uint8_t>(first[20]);
    return usable_ >= 480;
  }

  // Page `number` (from 1); shorter than a page when the file was cut inside it, empty past its end.
  std::string_view Get(uint32_t number) const {
    if (auto it = frames_.find(number); it != frames_.end()) return it->second;
    const size_t start = static_cast<size_t>(number - 1) * pageSize_;
    if (number == 0 || start >= db_.size()) return {};
    return std::string_view(db_).substr(start, pageSize_);
  }
  uint32_t count() const { return count_; }
  uint32_t usable() const { return usable_; }

 private:
  // Frames count up to the last commit whose frames all carry the log's salt and checksums.
  void ReadLog() {
    constexpr size_t kLogHeader = 32, kFrameHeader = 24;
    if (wal_.size() < kLogHeader) return;
    const uint32_t magic = Be32(wal_, 0);
    if ((magic & ~1u) != 0x377f0682 || Be32(wal_, 4) != 3007000) return;
    const uint32_t logPageSize = Be32(wal_, 8);
    if (!ValidPageSize(logPageSize) || (pageSize_ != 0 && logPageSize != pageSize_)) return;
    // The checksums read the log as 32-bit words in the byte order its magic number names.
    const bool bigEndian = magic & 1;
    const auto word = [&](size_t at) {
      const uint32_t v = Be32(wal_, at);
      return bigEndian ? v : __builtin_bswap32(v);
    };
    uint32_t s0 = 0, s1 = 0;
    const auto checksum = [&](size_t at, size_t size) {
      for (size_t i = at; i < at + size; i += 8) {
        s0 += word(i) + s1;
        s1 += word(i + 4) + s0;
      }
    };
    checksum(0, 24);
    if (s0 != Be32(wal_, 24) || s1 != Be32(wal_, 28)) return;
    std::unordered_map<uint32_t, std::string_view> pending;
    for (size_t at = kLogHeader; at + kFrameHeader + logPageSize <= wal_.size(); at += kFrameHeader + logPageSize) {
      if (Be32(wal_, at + 8) != Be32(wal_, 16) || Be32(wal_, at + 12) != Be32(wal_, 20)) break;
      checksum(at, 8);
      checksum(at + kFrameHeader, logPageSize);
      if (s0 != Be32(wal_, at + 16) || s1 != Be32(wal_, at + 20)) break;
      pending[Be32(wal_, at)] = std::string_view(wal_).substr(at + kFrameHeader, logPageSize);
      if (Be32(wal_, at + 4) != 0) {  // a commit
        for (const auto& [number, page] : pending) frames_[number] = page;
        pending.clear();
      }
    }
    if (!frames_.empty()) pageSize_ = logPageSize;
  }

  std::string db_, wal_;
  uint32_t pageSize_ = 0, usable_ = 0, count_ = 0;
  std::unordered_map<uint32_t, std::string_view> frames_;
};

class Reader {
 public:
  explicit Reader(const Pages& pages) : pages_(pages) {}

  Salvage Read() {
    const std::unordered_set<uint32_t> free = FreePages();
    for (uint32_t n = 1; n <= pages_.count(); ++n) {
      if (free.count(n)) continue;
      const std::string_view page = pages_.Get(n);
      const size_t start = n == 1 ? kFileHeader : 0;
      if (page.size() <= start) continue;
      const uint8_t type = static_cast<uint8_t>(page[start]);
      if (type == kIndexLeaf || type == kIndexInterior) ReadPage(page, start, type == kIndexLeaf);
    }
    return std::move(salvage_);
  }

 private:
  std::unordered_set<uint32_t> FreePages() const {
    std::unordered_set<uint32_t> free;
    const size_t perTrunk = pages_.usable() / 4 - 2;
    for (uint32_t trunk = Be32(pages_.Get(1), 32); trunk > 0 && trunk <= pages_.count() && free.insert(trunk).second;) {
      const std::string_view p = pages_.Get(trunk);
      if (p.size() < 8) break;
      const size_t leaves = std::min<size_t>(Be32(p, 4), std::min(perTrunk, (p.size() - 8) / 4));
      for (size_t i = 0; i < leaves; ++i) free.insert(Be32(p, 8 + 4 * i));
      trunk = Be32(p, 0);
    }
    return free;
  }

  void ReadPage(std::string_view page, size_t start, bool leaf) {
    const size_t end = std::min<size_t>(page.size(), pages_.usable());
    const size_t pointers = start + (leaf ? 8 : 12);
    if (pointers > end) {
      ++salvage_.damagedPages;
      return;
    }
    const size_t cells = Be16(page, start + 3);
    if (pointers + 2 * cells > end) {
      ++salvage_.damagedPages;
      return;
    }
    for (size_t i = 0; i < cells; ++i) {
      std::string key;
      std::optional<Value> value;
      if (ReadCell(page, Be16(page, pointers + 2 * i), pointers + 2 * cells, end, leaf, key, value) && value) {
        salvage_.values.emplace(std::move(key), std::move(*value));
      } else {
        ++salvage_.lostValues;
      }
    }
  }

  // One cell: the row's payload (from this page and its overflow chain), decoded.
  bool ReadCell(std::string_view page, size_t at, size_t contentStart, size_t end, bool leaf, std::string& key,
                std::optional<Value>& value) const {
    if (at < contentStart || at >= end) return false;
    if (!leaf) at += 4;  // the left child's page number
    uint64_t size = 0;
    if (!Varint(page, at, end, size) || size > pages_.count() * uint64_t{pages_.usable()}) return false;
    // How much of the payload stays on the page, by SQLite's rule for index b-trees.
    const uint64_t u = pages_.usable();
    const uint64_t maxLocal = (u - 12) * 64 / 255 - 23, minLocal = (u - 12) * 32 / 255 - 23;
    uint64_t local = size;
    if (size > maxLocal) {
      const uint64_t k = minLocal + (size - minLocal) % (u - 4);
      local = k <= maxLocal ? k : minLocal;
    }
    if (at + local > end) return false;
    std::string payload(page.substr(at, static_cast<size_t>(local)));
    if (size > local) {
      if (at + local + 4 > end) return false;
      uint32_t next = Be32(page, at + static_cast<size_t>(local));
      for (uint32_t steps = 0; payload.size() < size; ++steps) {
        const std::string_view overflow = pages_.Get(next);
        const size_t take = static_cast<size_t>(std::min<uint64_t>(size - payload.size(), u - 4));
        if (next == 0 || steps >= pages_.count() || overflow.size() < 4 + take) return false;
        payload.append(overflow.substr(4, take));
        next = Be32(overflow, 0);
      }
    }
    return DecodeRow(payload, key, value);
  }

  // A row of the store table: exactly a text key, an integer type and a value, and nothing more.
  static bool DecodeRow(std::string_view payload, std::string& key, std::optional<Value>& value) {
    size_t at = 0;
    uint64_t headerSize = 0;
    if (!Varint(payload, at, payload.size(), headerSize) || headerSize > payload.size()) return false;
    std::vector<uint64_t> serials;
    while (at < headerSize && serials.size() < 3) {
      uint64_t serial = 0;
      if (!Varint(payload, at, headerSize, serial)) return false;
      serials.push_back(serial);
    }
    if (serials.size() != 3 || at != headerSize) return false;
    Column columns[3];
    size_t body = static_cast<size_t>(headerSize);
    for (size_t i = 0; i < 3; ++i) {
      if (!ReadColumn(payload, serials[i], body, columns[i])) return false;
    }
    if (body != payload.size() || columns[0].kind != Column::EKind::Text || columns[1].kind != Column::EKind::Integer) {
      return false;
    }
    key = std::move(columns[0].bytes);
    value = DecodeValue(columns[1].integer, columns[2]);
    return true;
  }

  static bool ReadColumn(std::string_view payload, uint64_t serial, size_t& at, Column& out) {
    static constexpr size_t kIntegerSizes[] = {0, 1, 2, 3, 4, 6, 8};
    using EKind = Column::EKind;
    if (serial == 10 || serial == 11) return false;
    const uint64_t size = serial >= 12 ? (serial - 12) / 2 : serial <= 6 ? kIntegerSizes[serial] : serial == 7 ? 8 : 0;
    if (size > payload.size() - at) return false;
    const std::string_view bytes = payload.substr(at, static_cast<size_t>(size));
    at += static_cast<size_t>(size);
    if (serial == 0) {
      out.kind = EKind::Null;
    } else if (serial <= 6 || serial == 8 || serial == 9) {
      out.kind = EKind::Integer;
      uint64_t v = 0;
      for (char c : bytes) v = v << 8 | static_cast<uint8_t>(c);
      if (!bytes.empty() && bytes.size() < 8 && (static_cast<uint8_t>(bytes[0]) & 0x80)) v -= uint64_t{1} << (8 * bytes.size());
      out.integer = serial == 9 ? 1 : static_cast<int64_t>(v);
    } else if (serial == 7) {
      out.kind = EKind::Float;
      uint64_t v = 0;
      for (char c : bytes) v = v << 8 | static_cast<uint8_t>(c);
      out.real = std::bit_cast<double>(v);
    } else {
      out.kind = serial % 2 ? EKind::Text : EKind::Blob;
      out.bytes.assign(bytes);
    }
    return true;
  }

  const Pages& pages_;
  Salvage salvage_;
};

}  // namespace

Salvage SalvageStore(const std::string& path) {
  Pages pages;
  if (!pages.Load(path)) return {};
  return Reader(pages).Read();
}

}  // namespace engine::store
