// The script and the record of the stand-in wizard library, shared by the stand-in and the
// tests. Plain data only: it crosses the library boundary through StandinWizardScript(), and
// all zeros is the cleared state (the wizard then gives an object that declines).
#pragma once

#include <cstdint>

namespace kv::standin {

inline constexpr int kShortUnits = 80;
inline constexpr int kLongUnits = 1100;
inline constexpr int kMaxDevices = 300;
inline constexpr int kMaxParams = 16;
inline constexpr int kMaxDocumentCalls = 24;
inline constexpr int kMaxAnswers = 64;
inline constexpr int kMaxWizardCalls = 1024;

// UTF-16 texts; length 0 stands for the null (empty) string. A recorded text keeps its full
// length but at most the capacity of its units; length -1 records an out cell the document
// left holding the wizard's own string.
struct ShortText {
  int32_t length;
  uint16_t units[kShortUnits];
};
struct LongText {
  int32_t length;
  uint16_t units[kLongUnits];
};

struct ScriptDevice {
  int32_t entry;
  int32_t leaveEntry;  // non-zero: GetDevice does not write the entry number
  ShortText type;
  ShortText address;
};

struct ScriptParam {
  ShortText key;
  ShortText description;
  ShortText value;
};

enum DocumentMethod : int32_t {
  DocQueryInterface = 1,
  DocAddRef,
  DocRelease,
  DocCheckAddress,
  DocGetDeviceCount,
  DocGetDevice,
  DocGetTypeCount,
  DocGetTypeName,
  DocGetOptions,
  DocGetWelcomeText,
  DocGetExtraTexts,
  DocGetDescription,
  DocGetParamCount,
  DocGetParam,
};

// Identifiers a scripted QueryInterface asks for.
enum QueryTarget : int32_t { QueryUnknown = 0, QueryDocument = 1, QueryOther = 2 };

struct DocumentCall {
  int32_t method;    // DocumentMethod
  int32_t index;     // GetDevice, GetTypeName, GetParam; QueryTarget for QueryInterface
  ShortText first;   // CheckAddress: type name
  ShortText second;  // CheckAddress: address
};

enum Phase : int32_t { PhaseInitialize = 1, PhaseExecute = 2 };

// What the document answered. Out texts in `texts` in argument order; `flags` the 16-bit
// booleans; `entry` the entry number (GetDevice; -2 when not written); `pointer` for
// QueryInterface (1: the document itself, 0: null, 2: another) and GetExtraTexts' second.
struct DocumentAnswer {
  int32_t method;
  int32_t phase;
  int32_t result;
  int32_t entry;
  int32_t pointer;
  int16_t flags[3];
  ShortText texts[3];
};

enum WizardMethod : int32_t {
  WizGetWizard = 1,
  WizQueryInterface,
  WizAddRef,
  WizRelease,
  WizInitialize,
  WizGetCommSettings,
  WizExecute,
  WizGetDeviceCount,
  WizGetDevice,
  WizGetParamCount,
  WizGetParam,
  WizGetOptions,
};

struct WizardRecord {
  int32_t callCount;               // may exceed kMaxWizardCalls; later calls are not kept
  int32_t calls[kMaxWizardCalls];  // WizardMethod, in order
  int32_t references;              // references handed out and not released
  int32_t initializeArg;
  int32_t documentGiven;   // Initialize received a document
  ShortText library;       // Initialize's library name
  LongText settings;       // Initialize's settings text
  int32_t filledOutCells;  // out cells the driver passed without emptying them
  int32_t answerCount;
  DocumentAnswer answers[kMaxAnswers];
};

struct WizardScript {
  int32_t noObject;  // non-zero: GetWizard gives no object
  int16_t confirm;   // what Execute answers
  int32_t deviceCount;
  ScriptDevice devices[kMaxDevices];
  int32_t paramCount;
  ScriptParam params[kMaxParams];
  int16_t options[3];
  LongText commSettings;  // what GetCommSettings hands back
  int32_t initializeCallCount;
  DocumentCall initializeCalls[kMaxDocumentCalls];
  int32_t executeCallCount;
  DocumentCall executeCalls[kMaxDocumentCalls];
  WizardRecord record;
};

}  // namespace kv::standin
