// Binary records shared with the host: the driver parameter block and the tag template.
// The driver, the host-side libraries and the host's programs all read them.
// Packed, little-endian; every offset and size is part of the host's stored format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kv {

#pragma pack(push, 1)

// A length byte followed by up to N characters of the 8-bit code page.
template <size_t N>
struct TCountedText {
  uint8_t Length;
  char Text[N];
};

struct TDeviceEntry {
  TCountedText<50> Address;
  int32_t AddressValue;
  uint8_t TypeIndex;  // 1..3, 0 = entry not in use
  TCountedText<46> TypeName;
  uint8_t Reserved103;
  uint8_t Reserved104;
  uint16_t Setting105;
  uint16_t Setting107;
  uint16_t Setting109;
  uint16_t Setting111;
  uint8_t Settings113[100];
};

// The serial settings record at the head of the block's communication settings.
struct TSerialParam {
  TCountedText<10> PortName;
  uint8_t Settings[89];  // the host's serial settings page owns these
};

struct TParamEntry {
  TCountedText<30> Key;
  TCountedText<50> Description;
  TCountedText<30> Value;
};

inline constexpr int kDeviceCount = 256;
inline constexpr int kExtraParamCount = 6;
inline constexpr size_t kCommSettingsSize = 1001;

struct TPDB {
  uint8_t CommHead;
  uint8_t CommSettings[kCommSettingsSize];  // starts with TSerialParam
  uint8_t Option1;
  uint8_t Option2;
  uint8_t Option3;
  uint8_t Reserved1005[5];
  uint16_t Timeout;
  uint16_t Interval;
  uint8_t WriteRetry;
  uint8_t ReadRetry;
  uint8_t Reserved1016;
  int32_t Reserved1017;
  TDeviceEntry Devices[kDeviceCount];
  TParamEntry ExtraParams[kExtraParamCount];
};

struct TTagTemplate {
  TCountedText<255> Name;
  TCountedText<255> Description;
  uint8_t DataKind;
  uint8_t Access;
  uint8_t NotWritten[2];
  double MaxValue;
  double MinValue;
  int32_t Reserved;
};

#pragma pack(pop)

inline constexpr int32_t kPdbSize = 56227;

static_assert(sizeof(TCountedText<10>) == 11);
static_assert(sizeof(TDeviceEntry) == 213);
static_assert(offsetof(TDeviceEntry, AddressValue) == 51);
static_assert(offsetof(TDeviceEntry, TypeIndex) == 55);
static_assert(offsetof(TDeviceEntry, TypeName) == 56);
static_assert(offsetof(TDeviceEntry, Reserved103) == 103);
static_assert(offsetof(TDeviceEntry, Setting105) == 105);
static_assert(offsetof(TDeviceEntry, Setting107) == 107);
static_assert(offsetof(TDeviceEntry, Setting109) == 109);
static_assert(offsetof(TDeviceEntry, Setting111) == 111);
static_assert(offsetof(TDeviceEntry, Settings113) == 113);

static_assert(sizeof(TSerialParam) == 100);

static_assert(sizeof(TParamEntry) == 113);
static_assert(offsetof(TParamEntry, Description) == 31);
static_assert(offsetof(TParamEntry, Value) == 82);

static_assert(sizeof(TPDB) == kPdbSize);
static_assert(offsetof(TPDB, CommSettings) == 1);
static_assert(offsetof(TPDB, Option1) == 1002);
static_assert(offsetof(TPDB, Option2) == 1003);
static_assert(offsetof(TPDB, Option3) == 1004);
static_assert(offsetof(TPDB, Timeout) == 1010);
static_assert(offsetof(TPDB, Interval) == 1012);
static_assert(offsetof(TPDB, WriteRetry) == 1014);
static_assert(offsetof(TPDB, ReadRetry) == 1015);
static_assert(offsetof(TPDB, Reserved1016) == 1016);
static_assert(offsetof(TPDB, Reserved1017) == 1017);
static_assert(offsetof(TPDB, Devices) == 1021);
static_assert(offsetof(TPDB, ExtraParams) == 55549);

static_assert(sizeof(TTagTemplate) == 536);
static_assert(offsetof(TTagTemplate, Description) == 256);
static_assert(offsetof(TTagTemplate, DataKind) == 512);
static_assert(offsetof(TTagTemplate, Access) == 513);
static_assert(offsetof(TTagTemplate, MaxValue) == 516);
static_assert(offsetof(TTagTemplate, MinValue) == 524);
static_assert(offsetof(TTagTemplate, Reserved) == 532);

}  // namespace kv
