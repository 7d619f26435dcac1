// The transactions the simulator saw, read from its log ("rx <ENQ>016F512<CR> tx <STX>..."),
// and the least time the line needs for them.
#pragma once

#include <string>
#include <vector>

namespace linebench {

struct Transaction {
  std::string request;  // the request's bytes
  size_t replyBytes = 0;
  bool answered = false;
  int waitDigit = 0;  // the waiting time the request asks for, in 10 ms
  int checkMs = 0;    // the inverter's data check time for the request
};

// The transactions of the log lines from byte `from` of the file on.
std::vector<Transaction> ReadTransactions(const std::string& logFile, long from);
long FileSize(const std::string& file);

struct LineSpeed {
  int baud = 19200;
  int bitsPerByte = 12;    // start, 8 data, parity, 2 stop
  bool checkTimes = true;  // the inverters' data check times count too
  // The request's closing CR left out: the inverter takes a request as complete at its length
  // and starts its waiting time while the CR is still on the line.
  bool closingByteOverlapped = false;
};

// The data check time the inverters take for a request with instruction code `code`: about
// 12 ms for monitors, the run command, the RAM frequency and a refusal, about 30 ms where the
// EEPROM is read or written, none for the reset, which is not answered.
int CheckMs(int code, bool refused);

// Seconds the line needs at least: every byte of request and reply, the waiting time and, when
// counted, the data check time.
double LeastTime(const Transaction& transaction, const LineSpeed& speed);
double LeastTime(const std::vector<Transaction>& transactions, const LineSpeed& speed);

}  // namespace linebench
