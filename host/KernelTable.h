// The kernel library's entries for host programs: the tag table of each initialised channel,
// its write queue and the kernel's settings. Plain C types, C linkage, the calling-convention
// macro of every interface; the library answers these beside GetKernel.
//
// A channel is the Arg1 that the host passed to the driver's IniDriver; it also names the
// channel's section in the project file ("[channel 1]").
#pragma once

#include <stdint.h>

#include "PlatformTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// Quality of a tag's value.
enum {
  KV_QUALITY_GOOD = 0,            // the value came with the last transaction of the tag
  KV_QUALITY_BAD = 1,             // the last transaction failed; the value is the last good one
  KV_QUALITY_NOT_READ = 2,        // no value yet
  KV_QUALITY_INVALID = 3,         // the driver refused the tag's address; never polled
  KV_QUALITY_OUT_OF_SERVICE = 4,  // its device (ENDEVICELINK) or the line (ENCOMMLINK) is off
};

// State of the last write asked for a tag.
enum {
  KV_WRITE_NONE = 0,     // no write asked for
  KV_WRITE_PENDING = 1,  // queued, not yet acknowledged
  KV_WRITE_DONE = 2,     // acknowledged by the inverter
  KV_WRITE_FAILED = 3,   // not acknowledged on the line; still queued, sent again by the next
                         // write pass until it expires
  KV_WRITE_DROPPED = 4,  // the full queue gave its place to a newer write
  KV_WRITE_REFUSED = 5,  // the inverter refused it (NAK A, B or C); not sent again
  KV_WRITE_EXPIRED = 6,  // not sent within the channel's write expiry; never sent
};

#define KV_TAG_TEXT 64
#define KV_TAG_MESSAGE 128

// One tag of a channel's table. Texts are zero-terminated, 8-bit, cut to their capacity.
typedef struct KvTagRecord {
  double value;        // the last good value; booleans 0 or 1
  double writeValue;   // the value of the last write asked for
  int64_t timeStamp;   // milliseconds since 1970-01-01 UTC of `value`; 0 when none
  int64_t writeTime;   // milliseconds since 1970-01-01 UTC of the last change of `writeState`
  int32_t quality;     // KV_QUALITY_*
  int32_t access;      // 0 read, 1 write, 2 read and write; -1 for an invalid tag
  int32_t isBoolean;   // 1: the value is a boolean (STS bits)
  int32_t device;      // device entry 0..255; -1 for none
  int32_t writeState;  // KV_WRITE_*
  int32_t reserved;
  char name[KV_TAG_TEXT];             // the tag's name in the project file
  char address[KV_TAG_TEXT];          // the tag's address, as the driver reads it
  char writeMessage[KV_TAG_MESSAGE];  // why the last write failed; empty otherwise
  // Appended fields; the ones above keep their place.
  char reason[KV_TAG_TEXT];  // why the quality is not good ("demoted", "no reply (time-out)",
                             // "refused (NAK A)"); empty while it is good
} KvTagRecord;

// The state of a channel as a whole.
typedef struct KvChannelRecord {
  int64_t lastScan;        // milliseconds since 1970-01-01 UTC of the end of the last scan; 0: none
  int32_t scans;           // scans completed (OnDataRead calls)
  int32_t tags;            // tags in the table
  int32_t lineUp;          // 1: the port is open and the last scan had a good reply
  int32_t pendingWrites;   // writes queued and not yet acknowledged
  char port[KV_TAG_TEXT];  // the port name of the block, e.g. "COM1"
  char device[KV_TAG_MESSAGE];  // the device opened for it, e.g. "/dev/ttyUSB0" or "\\.\COM1"
  char line[KV_TAG_TEXT];       // the line settings in use, e.g. "19200 8E2"
} KvChannelRecord;

// Sets one kernel setting for this process; it takes precedence over the environment variable
// of the same name. A null or empty value removes it. Names: KORVADINE_PROJECT,
// KORVADINE_PORT_<port> (e.g. KORVADINE_PORT_COM1), KORVADINE_LOG_DIR, KORVADINE_LOG_LEVEL.
// Answers 0; 1 for a null or empty name. Takes effect at the next IniDriver.
KV_EXPORT int32_t KV_CALL KvSetSetting(const char* name, const char* value);

// Number of tags of `channel`; -1 when no driver of that channel is initialised.
KV_EXPORT int32_t KV_CALL KvTagCount(int32_t channel);

// Copies tag `index` (0-based, project file order) of `channel` into `*record`: 0 done,
// 1 no such channel or tag, or a null record.
KV_EXPORT int32_t KV_CALL KvTagRead(int32_t channel, int32_t index, KvTagRecord* record);

// Copies the state of `channel` into `*record`: 0 done, 1 no such channel or a null record.
KV_EXPORT int32_t KV_CALL KvChannelRead(int32_t channel, KvChannelRecord* record);

// Queues a write of `value` (decimal, "0x" hexadecimal, "true" or "false") to the tag named
// `tag` (its project file name, else its address) of `channel`. It goes out with the next
// OnDataWrite. 0: queued; 1: refused, with the reason in `message` (`capacity` bytes,
// zero-terminated; may be null).
KV_EXPORT int32_t KV_CALL KvTagWrite(int32_t channel, const char* tag, const char* value,
                                     char* message, int32_t capacity);

// The same entries as pointer types, for hosts that look them up by name at run time.
typedef int32_t(KV_CALL* KvSetSettingFunc)(const char*, const char*);
typedef int32_t(KV_CALL* KvTagCountFunc)(int32_t);
typedef int32_t(KV_CALL* KvTagReadFunc)(int32_t, int32_t, KvTagRecord*);
typedef int32_t(KV_CALL* KvChannelReadFunc)(int32_t, KvChannelRecord*);
typedef int32_t(KV_CALL* KvTagWriteFunc)(int32_t, const char*, const char*, char*, int32_t);

#ifdef __cplusplus
}  // extern "C"
#endif
