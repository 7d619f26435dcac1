// Lines of text from a stream of bytes, as answers and commands are read: a line ends at LF or
// at NUL (which no text holds), a CR before the LF is dropped, and a line longer than a limit
// is cut off and said to be so, so that no input grows a line without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace kv {

enum TextLineEnd : uint8_t {
  TextLineEndOfInput,  // no byte was left: no line
  TextLineEndFeed,     // ended by LF, or by the end of the input after some bytes
  TextLineEndNul,      // ended by a NUL byte: the input is no text
  TextLineEndTooLong,  // longer than the limit; the rest of it was passed over
};

struct TextLine {
  std::string text;
  TextLineEnd end = TextLineEndOfInput;
};

// The next line of `in`, of at most `limit` bytes. A line too long is read to its end (LF, NUL
// or the end of the input) without being kept.
TextLine ReadTextLine(std::FILE* in, size_t limit);
// The same over any source of bytes: `next` gives the next byte, or EOF when none is left.
TextLine ReadTextLine(const std::function<int()>& next, size_t limit);

}  // namespace kv
