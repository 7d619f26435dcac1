// Reading one line of text from a stream: LF or NUL ends it, an overlong line is cut off.
#include "base/TextLine.h"

namespace kv {

TextLine ReadTextLine(std::FILE* in, size_t limit) {
  return ReadTextLine([in] { return std::fgetc(in); }, limit);
}

TextLine ReadTextLine(const std::function<int()>& next, size_t limit) {
  TextLine line;
  bool any = false;
  bool tooLong = false;
  for (int c = next(); c != EOF; c = next()) {
    any = true;
    if (c == '\n' || c == '\0') {
      line.end = tooLong ? TextLineEndTooLong : c == '\n' ? TextLineEndFeed : TextLineEndNul;
      break;
    }
    if (line.text.size() == limit) {
      tooLong = true;
      line.text.clear();
      limit = 0;  // the rest of the line is passed over
      continue;
    }
    if (!tooLong) line.text += static_cast<char>(c);
  }
  if (!any) return line;
  if (line.end == TextLineEndOfInput) line.end = tooLong ? TextLineEndTooLong : TextLineEndFeed;
  if (line.end == TextLineEndFeed && !line.text.empty() && line.text.back() == '\r')
    line.text.pop_back();
  return line;
}

}  // namespace kv
