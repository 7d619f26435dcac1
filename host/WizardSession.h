// How a host program has the wizard library's wizard run: at the terminal, from a file of
// answers, or from a plan the program read from its own configuration. Plain data only: it
// crosses the library boundary through the entry "PlissendoSession". Texts are UTF-8.
#pragma once

#include <cstdint>

#include "platform/OleTypes.h"

namespace kv::wizard {

inline constexpr const char* kSessionEntry = "PlissendoSession";

enum SessionMode : int32_t {
  kScripted = 0,  // the tests' scripted wizard (WizardScript.h)
  kTerminal = 1,  // questions on standard output, answers from standard input or a file
  kPlan = 2,      // answers from `plan`, refusals reported in `refusal`
};

inline constexpr int kPlanDevices = 256;
inline constexpr int kPlanText = 64;

struct PlanDevice {
  int32_t entry;            // 0 to 255
  char type[kPlanText];     // a type name, or a part of one that names a single type ("E500")
  char address[kPlanText];  // the station number, as text
};

// Serial settings as a person states them; 0 or an empty text keeps what the block holds.
struct PlanLine {
  char port[kPlanText];
  int32_t baud;
  int32_t dataBits;
  char parity;  // 'N', 'E', 'O'; 0 keeps
  int32_t stopBits;
};

struct PlanParams {
  int32_t timeout;  // -1 keeps each of these
  int32_t interval;
  int32_t readRetry;
  int32_t writeRetry;
};

struct WizardPlan {
  PlanLine line;
  PlanParams params;
  int32_t deviceCount;
  PlanDevice devices[kPlanDevices];
};

inline constexpr int kSessionTags = 256;

struct PlanTag {
  char name[kPlanText];
  char address[kPlanText];
};

// The host's judgement of a tag address for the line and inverters of `plan`: 0 when the
// driver takes it; otherwise 1, with the reason in `reason` (`capacity` bytes, UTF-8).
using TagJudge = int32_t(KV_CALL*)(void* context, const WizardPlan* plan, const char* address,
                                   char* reason, int32_t capacity);

struct WizardSession {
  int32_t mode;             // SessionMode
  const char* answersPath;  // kTerminal: a file of answers, one a line; null: standard input
  const WizardPlan* plan;   // kPlan
  // Set by the wizard when it ends without confirming: which plan device was refused (-1 for
  // none) and the reason, in UTF-8.
  int32_t refusedDevice;
  char refusal[256];
  // kTerminal with `judge` set: the wizard also offers the channel's tags, from `templates`
  // (one "NAME description" a line, UTF-8), each judged by `judge` before it is taken. The
  // tags come in and go back in `tags`.
  TagJudge judge;
  void* judgeContext;
  const char* templates;
  int32_t tagCount;
  PlanTag tags[kSessionTags];
};

}  // namespace kv::wizard
