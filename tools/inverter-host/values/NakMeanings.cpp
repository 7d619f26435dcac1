// The inverters' NAK error codes, one row per code.
#include "values/NakMeanings.h"

namespace kvhost {
namespace {

// Finds the meaning of a one-character error code by a linear search of a fixed table.
struct NakRow {
  char code;
  const char* meaning;
};

constexpr NakRow kNakMeanings[] = {
    {'0', "too many faulty requests in a row"},
    {'1', "parity error"},
    {'2', "sum check error"},
    {'3', "protocol error"},
    {'4', "framing error"},
    {'5', "overrun error"},
    {'7', "character error"},
    {'A', "mode error: not in computer-link mode, or the motor runs"},
    {'B', "instruction code error"},
    {'C', "data range error"},
};

}  // namespace

// The result is never null and points to static text, so callers may keep it. Letters match in
// upper case only: 'a' gives the empty text.
const char* NakMeaning(char code) {
  for (const NakRow& nak : kNakMeanings)
    if (nak.code == code) return nak.meaning;
  return "";
}

}  // namespace kvhost
