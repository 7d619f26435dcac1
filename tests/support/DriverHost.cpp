// The test host: the driver and kernel libraries loaded, the exports called, tags read.
#include "support/DriverHost.h"

#include <cstring>
#include <stdexcept>

#include "platform/Library.h"
#include "support/HostText.h"

namespace kv::test {
namespace {

using TextCell = char**;
using IniDriverFunc = uint8_t(KV_CALL*)(int32_t, int32_t, void*, TextCell);
using DataFunc = uint8_t(KV_CALL*)(int32_t, int32_t, TextCell);
using StatusFunc = uint8_t(KV_CALL*)(TextCell);
using WriteLogFunc = void(KV_CALL*)(uint8_t, TextCell);
using FreeDriverFunc = uint8_t(KV_CALL*)();
using FullPdbFunc = void(KV_CALL*)(void*);
using PdbLenFunc = int32_t(KV_CALL*)();

// The cell comes by reference because callers name it in the same argument list as the export call
// that fills it. A copy could be made before that call ran and still be null. A missing text turns
// into an empty one.
Answer Taken(uint8_t result, char*& cell) {
  return {result != 0, TakeHostText(cell).value_or("")};
}

// Reading stops at the first null or at the end of the field, so a name that fills the field
// without a terminator is copied whole and nothing past it is read.
void CopyText(const char* field, size_t size, std::string& out) {
  out.assign(field, strnlen(field, size));
}

}  // namespace

// A failed load is noted, not thrown, and both loads are tried before the checks, so one message
// can name both libraries.
DriverHost::DriverHost() {
  kernel_ = LoadLibraryByName("Quorvane.dll");
  driver_ = LoadLibraryByName("Korvadine.dll");
  if (!kernel_) problem_ += "Quorvane.dll cannot be loaded; ";
  if (!driver_) problem_ += "Korvadine.dll cannot be loaded; ";
}

DriverHost::~DriverHost() {
  // The driver's shutdown must run while its code is still mapped, so it comes before either
  // unload.
  if (driver_) FreeDriver();
  UnloadLibrary(driver_);
  UnloadLibrary(kernel_);
}

template <typename Entry>
Entry DriverHost::Find(void* library, const char* name) {
  // A missing entry throws here, which lets callers invoke the result without a null check. The
  // cast below verifies nothing: Entry must match the export's signature and calling convention.
  void* entry = LibraryEntry(library, name);
  if (!entry) throw std::runtime_error(std::string("no entry ") + name);
  return reinterpret_cast<Entry>(entry);
}

HostBlock DriverHost::DefaultBlock() {
  const int32_t size = Find<PdbLenFunc>(driver_, "GetPDBLen")();
  // Filling with 0xAA makes a byte that FullPDB leaves unwritten stand out; a zero fill would look
  // like a default of 0.
  std::vector<uint8_t> bytes(static_cast<size_t>(size), 0xAA);
  Find<FullPdbFunc>(driver_, "FullPDB")(bytes.data());
  return HostBlock(std::move(bytes));
}

Answer DriverHost::IniDriver(int32_t channel, HostBlock& block) {
  char* text = nullptr;
  const uint8_t result = Find<IniDriverFunc>(driver_, "IniDriver")(channel, 0, block.Data(), &text);
  return Taken(result, text);
}

Answer DriverHost::OnDataRead() {
  char* text = nullptr;
  return Taken(Find<DataFunc>(driver_, "OnDataRead")(0, 0, &text), text);
}

Answer DriverHost::OnDataWrite() {
  char* text = nullptr;
  return Taken(Find<DataFunc>(driver_, "OnDataWrite")(0, 0, &text), text);
}

Answer DriverHost::GetDeviceStatus() {
  char* text = nullptr;
  return Taken(Find<StatusFunc>(driver_, "GetDeviceStatus")(&text), text);
}

Answer DriverHost::WriteLog(uint8_t kind) {
  char* text = nullptr;
  Find<WriteLogFunc>(driver_, "WriteLog")(kind, &text);
  // The export returns nothing, so ok is true whatever happened and only the text says something
  // about the call.
  return Taken(1, text);
}

bool DriverHost::FreeDriver() {
  // False therefore means either that no driver is loaded or that the export itself returned 0.
  if (!driver_) return false;
  return Find<FreeDriverFunc>(driver_, "FreeDriver")() != 0;
}

void DriverHost::SetSetting(const char* name, const char* value) {
  // Without a kernel the setting is dropped quietly; with one, a nonzero status throws.
  if (!kernel_) return;
  if (Find<KvSetSettingFunc>(kernel_, "KvSetSetting")(name, value) != 0)
    throw std::runtime_error(std::string("the kernel refused the setting ") + name);
}

int32_t DriverHost::TagCount(int32_t channel) {
  return Find<KvTagCountFunc>(kernel_, "KvTagCount")(channel);
}

std::vector<KvTagRecord> DriverHost::Tags(int32_t channel) {
  const auto read = Find<KvTagReadFunc>(kernel_, "KvTagRead");
  std::vector<KvTagRecord> records;
  // The count is taken once, before the first read, so tags added during the loop are not picked
  // up.
  for (int32_t index = 0, count = TagCount(channel); index < count; ++index) {
    KvTagRecord record{};
    // A failed read ends the list but keeps the records before it, so the result can be shorter
    // than TagCount.
    if (read(channel, index, &record) != 0) break;
    records.push_back(record);
  }
  return records;
}

std::optional<KvTagRecord> DriverHost::Tag(int32_t channel, const std::string& name) {
  // Every call reads the whole channel again, so the record is a fresh copy that does not follow
  // later changes. With duplicate names the first one wins.
  for (const KvTagRecord& record : Tags(channel)) {
    std::string tagName;
    CopyText(record.name, sizeof record.name, tagName);
    if (tagName == name) return record;
  }
  return std::nullopt;
}

std::optional<KvChannelRecord> DriverHost::Channel(int32_t channel) {
  KvChannelRecord record{};
  if (Find<KvChannelReadFunc>(kernel_, "KvChannelRead")(channel, &record) != 0) return std::nullopt;
  return record;
}

std::string DriverHost::QueueWrite(int32_t channel, const std::string& tag,
                                   const std::string& value) {
  // The starting text separates two refusals: "untouched" comes back if the kernel wrote no
  // message, and "refused without a reason" if it wrote an empty one. Neither is empty, so an
  // empty result can only mean queued.
  char message[256] = "untouched";
  const int32_t status = Find<KvTagWriteFunc>(kernel_, "KvTagWrite")(
      channel, tag.c_str(), value.c_str(), message, sizeof message);
  if (status == 0) return "";
  return message[0] ? message : "refused without a reason";
}

}  // namespace kv::test
