// Reading a 32-bit PE file's export table from its bytes: library name, names, function count.
#include "support/win32/PeExports.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kv::test {
namespace {

class PeFile {
 public:
  explicit PeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // PE numbers are little-endian, so the low byte comes first: the bytes 4D 5A give 0x5A4D.
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(Byte(at) | Byte(at + 1) << 8); }
  uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }

  std::string Text(size_t at) const {
    std::string text;
    while (Byte(at) != 0) text += static_cast<char>(Byte(at++));
    return text;
  }

  void Expect(bool condition, const char* what) const {
    if (!condition) throw std::runtime_error(what);
  }

 private:
  uint8_t Byte(size_t at) const {
    // U16, U32 and Text all read through here, so a cut-off file or an unterminated text ends in
    // an exception.
    Expect(at < bytes_.size(), "read past the end of the file");
    return static_cast<uint8_t>(bytes_[at]);
  }

  std::vector<char> bytes_;
};

// File offset of a relative virtual address, through the section table.
size_t FileOffset(const PeFile& file, size_t sections, unsigned count, uint32_t rva) {
  for (unsigned i = 0; i < count; ++i) {
    const size_t section = sections + i * 40;
    // The size in memory (offset 8) and the size in the file (offset 16) can differ either way, so
    // the larger one bounds the section.
    const uint32_t size = std::max(file.U32(section + 8), file.U32(section + 16));
    const uint32_t start = file.U32(section + 12);
    // The distance from the section's start in memory is added to its start in the file. With
    // start 0x2000 and file position 0x600, address 0x2010 lies at 0x610.
    if (rva >= start && rva < start + size) return rva - start + file.U32(section + 20);
  }
  throw std::runtime_error("address outside every section");
}

}  // namespace

PeExports ReadPeExports(const std::string& path) {
  const PeFile file(path);
  file.Expect(file.U16(0) == 0x5A4D, "no MZ header");
  // The DOS header keeps the position of the PE signature at 0x3C.
  const size_t pe = file.U32(0x3C);
  file.Expect(file.U32(pe) == 0x00004550, "no PE signature");
  // The COFF header follows the 4-byte signature and is 20 bytes long; the optional header comes
  // right after it.
  const size_t coff = pe + 4;
  const unsigned sectionCount = file.U16(coff + 2);
  const size_t optional = coff + 20;
  file.Expect(file.U16(optional) == 0x10B, "not a 32-bit image");
  // The section table begins where the optional header ends, and that header's length is taken
  // from the COFF header, not assumed.
  const size_t sections = optional + file.U16(coff + 16);

  PeExports result;
  // Offset 92 counts the data directories and offset 96 holds the address of the first, the export
  // table. If either is 0, the image exports nothing and the result stays empty, which is no
  // error.
  if (file.U32(optional + 92) == 0 || file.U32(optional + 96) == 0) return result;
  auto at = [&](uint32_t rva) { return FileOffset(file, sections, sectionCount, rva); };
  const size_t directory = at(file.U32(optional + 96));
  result.LibraryName = file.Text(at(file.U32(directory + 12)));
  result.FunctionCount = file.U32(directory + 20);
  const unsigned nameCount = file.U32(directory + 24);
  // The name table holds 4-byte addresses of texts, not the texts, so each name takes two
  // translations: one for the table, one for its entry.
  const size_t names = at(file.U32(directory + 32));
  for (unsigned i = 0; i < nameCount; ++i)
    result.Names.push_back(file.Text(at(file.U32(names + 4 * i))));
  return result;
}

}  // namespace kv::test
