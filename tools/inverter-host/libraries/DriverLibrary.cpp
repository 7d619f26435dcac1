// The driver library loaded by path and called through its exports only.
#include "libraries/DriverLibrary.h"

#include "base/Define.h"
#include "platform/HostMemory.h"
#include "platform/Library.h"
#include "values/Display.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// The out-text the driver handed over, taken and freed through the shared memory manager.
class TextCell {
 public:
  TextCell() = default;
  // The destructor frees the text after the calling method has copied it into its DriverAnswer, so
  // each text is given back exactly once; copying a cell is deleted because two owners would free
  // it twice.
  ~TextCell() { kv::HostFreeMem(cell_); }
  TextCell(const TextCell&) = delete;
  TextCell& operator=(const TextCell&) = delete;
  char** Get() { return &cell_; }
  std::string Text() const { return cell_ ? std::string(cell_) : std::string(); }

 private:
  char* cell_ = nullptr;
};

// The cell comes by reference, so it is read only after the export has run and filled it:
// arguments are evaluated before this body starts.
DriverAnswer Answer(kv::Bool8 result, const TextCell& cell) {
  return DriverAnswer{result != 0, cell.Text()};
}

}  // namespace

// Kept in this source file because the constructor is its only caller. The entry is cast to Func
// unchecked, so Func must match the export's real signature.
template <typename Func>
Func DriverLibrary::Export(const char* name) const {
  void* address = kv::LibraryEntry(library_, name);
  if (!address) throw Failure(path_, std::string("no export ") + name + ": not a driver library");
  return reinterpret_cast<Func>(address);
}

DriverLibrary::DriverLibrary(const std::string& path) : path_(path) {
  std::string reason;
  library_ = kv::LoadLibraryFromPath(path, reason);
  if (!library_) throw Failure(path, "cannot load the driver library: " + reason);
  // The exports are all resolved up front, so a library lacking one is refused here and the other
  // methods call their pointers without a null check.
  try {
    iniDriver_ = Export<IniDriverFunc>("IniDriver");
    onDataRead_ = Export<DataFunc>("OnDataRead");
    onDataWrite_ = Export<DataFunc>("OnDataWrite");
    getDeviceStatus_ = Export<StatusFunc>("GetDeviceStatus");
    detectScanTime_ = Export<ScanTimeFunc>("DetectScanTime");
    freeDriver_ = Export<FreeDriverFunc>("FreeDriver");
    getTagAddrList_ = Export<kvtools::GetTagAddrListFunc>("GetTagAddrList");
    fullPdb_ = Export<FullPDBFunc>("FullPDB");
    getPdbLen_ = Export<GetPDBLenFunc>("GetPDBLen");
    dllEdDev_ = Export<DLLEdDevFunc>("DLLEdDev");
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the library is
    // released here.
    kv::UnloadLibrary(library_);
    throw;
  }
}

DriverLibrary::~DriverLibrary() {
  kv::UnloadLibrary(library_);
}

std::vector<TagTemplate> DriverLibrary::TagTemplates() const {
  std::vector<TagTemplate> templates = kvtools::ReadTagTemplates(getTagAddrList_);
  for (TagTemplate& t : templates) t.description = DisplayAnsi(t.description);
  return templates;
}

int32_t DriverLibrary::BlockSize() const {
  return getPdbLen_();
}

// The exports take the block as a bare pointer without a length, so a block of the wrong size must
// be stopped before the call.
void DriverLibrary::CheckBlock(const Block& block) const {
  if (static_cast<int32_t>(block.size()) != BlockSize())
    throw Failure(path_, "the driver's block is " + std::to_string(BlockSize()) +
                             " bytes, the channel's " + std::to_string(block.size()));
}

Block DriverLibrary::NewBlock() const {
  const int32_t size = BlockSize();
  // Checked before FullPDB, which gets only a pointer and is not told how much room it has.
  if (size != kv::kPdbSize)
    throw Failure(path_, "parameter block of " + std::to_string(size) + " bytes, " +
                             std::to_string(kv::kPdbSize) + " expected");
  Block block(static_cast<size_t>(size), 0);
  fullPdb_(block.data());
  return block;
}

int32_t DriverLibrary::Edit(int32_t arg, Block& block) const {
  CheckBlock(block);
  return dllEdDev_(arg, block.data());
}

DriverAnswer DriverLibrary::IniDriver(int32_t arg1, int32_t arg2, Block& block) const {
  CheckBlock(block);
  TextCell cell;
  // The driver gets the block's own storage, so whatever it writes there is seen by the caller.
  return Answer(iniDriver_(arg1, arg2, block.data(), cell.Get()), cell);
}

DriverAnswer DriverLibrary::OnDataRead(int32_t arg1, int32_t arg2) const {
  TextCell cell;
  return Answer(onDataRead_(arg1, arg2, cell.Get()), cell);
}

DriverAnswer DriverLibrary::OnDataWrite(int32_t arg1, int32_t arg2) const {
  TextCell cell;
  return Answer(onDataWrite_(arg1, arg2, cell.Get()), cell);
}

DriverAnswer DriverLibrary::GetDeviceStatus() const {
  TextCell cell;
  return Answer(getDeviceStatus_(cell.Get()), cell);
}

uint16_t DriverLibrary::DetectScanTime() const {
  return detectScanTime_();
}

bool DriverLibrary::FreeDriver() const {
  return freeDriver_() != 0;
}

}  // namespace kvhost
