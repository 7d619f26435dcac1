// The stations sharing one line: requests cut from the bytes, replies scheduled on the line.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "stations/Faults.h"
#include "stations/Frame.h"
#include "stations/Station.h"

namespace invsim {

// The stations sharing one line: cuts the incoming bytes into requests by the length the
// addressed station expects, lets it answer, spoils the answer by the station's faults and
// schedules its bytes after the station's waiting time (and, when on, its data check time),
// each byte taking `byte_time` on the line. A request left incomplete for the receive time-out
// is answered as one ended early (error 3).
class Bus {
 public:
  explicit Bus(const Clock& clock, Micros byte_time = Micros{0});

  // Whether replies wait the inverters' data check time too (off until set).
  void SetCheckTimes(bool on) { check_times_ = on; }
  // Silence after a request's last byte at which it counts as incomplete; 0 waits for ever.
  void SetReceiveTimeout(Micros timeout) { receive_timeout_ = timeout; }

  // Throws std::invalid_argument for a number outside 0-31 or one already present.
  Station& AddStation(int number, ModelParams params = {}, Settings settings = {});
  // Sets a parameter of a station; a new Pr.117 moves it to that number. Throws
  // std::invalid_argument for an unknown station, a bad value or a number in use.
  void SetParameter(int station, int number, std::string_view value);
  Station* FindStation(int number);
  FaultSet* FindFaults(int number);
  std::vector<int> StationNumbers() const;
  const Clock& clock() const { return clock_; }

  // Forgets the open request and the bytes not yet sent: another client took the line.
  void Drop();
  // Bytes read from the line now.
  void Receive(std::string_view bytes);
  // When the next byte is to go out, or an incomplete request times out, if either waits.
  std::optional<Micros> NextDue() const;
  // Answers a request timed out by now; the bytes due by now, in order.
  std::string TakeDue();

  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  // Told every station that took a request, with the time it took it, after it acted on it;
  // its faults may still spoil or drop the reply.
  void SetAnswered(std::function<void(Station&, Micros)> answered) {
    answered_ = std::move(answered);
  }

 private:
  struct Node {
    Station station;
    FaultSet faults;
  };
  struct Outgoing {
    Micros due;
    char byte;
  };

  void Take(char c, Micros at);
  void TimeOut(Micros now);
  Micros CheckTime(const ParsedFrame& frame) const;
  Node* Addressee(std::string_view body);
  void Dispatch(const std::string& body, Micros at);
  bool NumberInUse(const Station& station, const Request& request) const;
  void Renumber(int old_number);
  void Schedule(const std::string& bytes, Micros due);
  void Log(const std::string& text) const;

  const Clock& clock_;
  Micros byte_time_;
  std::map<int, Node> nodes_;
  bool check_times_ = false;
  Micros receive_timeout_{0};
  bool collecting_ = false;
  std::string body_;
  Micros rx_last_{0};  // when the last byte of the open request came
  Micros rx_free_{0};
  Micros tx_free_{0};
  std::deque<Outgoing> out_;
  std::function<void(const std::string&)> log_;
  std::function<void(Station&, Micros)> answered_;
};

}  // namespace invsim
