// Reading the simulator's log of transactions, and the least time the line needs for them.
#include "LineLog.h"

#include <exception>
#include <fstream>
#include <map>

namespace linebench {
namespace {

// "<ENQ>01<CR>" as bytes; the log names control bytes, or gives them in hexadecimal.
std::string Bytes(const std::string& shown) {
  static const std::map<std::string, char> kNames = {{"ENQ", 0x05}, {"STX", 0x02}, {"ETX", 0x03},
                                                     {"ACK", 0x06}, {"NAK", 0x15}, {"CR", 0x0D},
                                                     {"LF", 0x0A}};
  std::string bytes;
  for (size_t i = 0; i < shown.size(); ++i) {
    // A '<' with no '>' after it stands for itself, as any plain character does.
    const size_t close = shown[i] == '<' ? shown.find('>', i) : std::string::npos;
    if (close == std::string::npos) {
      bytes += shown[i];
      continue;
    }
    const std::string name = shown.substr(i + 1, close - i - 1);
    // A name not in the table is read as hexadecimal, so "<1B>" gives the byte 0x1B; std::stoi
    // throws when it is neither. "<ENQ>01<CR>" gives the four bytes 05 30 31 0D.
    const auto known = kNames.find(name);
    bytes +=
        known != kNames.end() ? known->second : static_cast<char>(std::stoi(name, nullptr, 16));
    i = close;
  }
  return bytes;
}

// The request's instruction code, its two hexadecimal digits after the station; -1 when none.
int InstructionCode(const std::string& request) {
  // Byte 0 is the ENQ, 1 and 2 the station, 3 and 4 the code: "6F" in <ENQ>016F512<CR> gives 0x6F.
  // Checking `used` turns down "6G", of which std::stoi would take the 6 alone.
  if (request.size() < 5) return -1;
  try {
    size_t used = 0;
    const int code = std::stoi(request.substr(3, 2), &used, 16);
    return used == 2 ? code : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

int CheckMs(int code, bool refused) {
  constexpr int kPlain = 12;
  constexpr int kEeprom = 30;
  // A refusal is decided first, so a refused request counts 12 ms even with a code such as 0x10,
  // which otherwise takes 30.
  if (refused || code < 0) return kPlain;
  if (code == 0xFD) return 0;
  const bool parameter = code <= 0x63 || (code >= 0x80 && code <= 0xE3);
  return parameter || code == 0x6E || code == 0xEE ? kEeprom : kPlain;
}

// Opened at its end, so the position is the size. A file that cannot be opened counts as empty.
long FileSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  return in ? static_cast<long>(in.tellg()) : 0;
}

// `from` should be the start of a line, such as a FileSize taken between transactions, because
// only lines beginning with "rx " are taken.
std::vector<Transaction> ReadTransactions(const std::string& logFile, long from) {
  std::ifstream in(logFile);
  in.seekg(from);
  std::vector<Transaction> transactions;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("rx ", 0) != 0) continue;
    const size_t tx = line.find(" tx ");
    const size_t end = line.find(" (no answer)");
    Transaction transaction;
    transaction.request = Bytes(line.substr(3, (tx != std::string::npos ? tx : end) - 3));
    // The simulator logs a request up to its length; the CR the client sent after it is
    // taken without being logged.
    if (transaction.request.empty() || transaction.request.back() != '\r')
      transaction.request += '\r';
    // An unanswered request keeps its zeros for reply bytes and check time, so LeastTime counts
    // just its own bytes and waiting time.
    if (tx != std::string::npos && line.compare(tx + 4, std::string::npos, "(nothing)") != 0) {
      transaction.answered = true;
      const std::string reply = Bytes(line.substr(tx + 4));
      transaction.replyBytes = reply.size();
      transaction.checkMs =
          CheckMs(InstructionCode(transaction.request), !reply.empty() && reply[0] == 0x15);
    }
    // The byte after the code is the waiting digit, '5' for 50 ms; anything but a digit leaves the
    // waiting time at 0.
    if (transaction.request.size() > 5 && transaction.request[5] >= '0' &&
        transaction.request[5] <= '9')
      transaction.waitDigit = transaction.request[5] - '0';
    transactions.push_back(transaction);
  }
  return transactions;
}

// A request of 9 bytes with a reply of 11, digit 5 and a check of 12 ms needs 20 x 12 / 19200 s =
// 12.5 ms, plus 50 and 12: 74.5 ms. With the closing byte overlapped 19 bytes count, which makes
// 73.875 ms.
double LeastTime(const Transaction& transaction, const LineSpeed& speed) {
  const size_t overlapped = speed.closingByteOverlapped && !transaction.request.empty() ? 1 : 0;
  const double bytes =
      static_cast<double>(transaction.request.size() - overlapped + transaction.replyBytes);
  const double checkSeconds = speed.checkTimes ? transaction.checkMs * 0.001 : 0;
  return bytes * speed.bitsPerByte / speed.baud + transaction.waitDigit * 0.010 + checkSeconds;
}

double LeastTime(const std::vector<Transaction>& transactions, const LineSpeed& speed) {
  double total = 0;
  for (const Transaction& transaction : transactions) total += LeastTime(transaction, speed);
  return total;
}

}  // namespace linebench
