// The Modbus load: one thread and one connection per client, latencies kept per request.
#include "ModbusLoad.h"

#include <modbus.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs one thread per client, each with its own connection and its own slot in a vector sized
// beforehand, so the threads need no lock for their results. They share one end time. After the
// joins the slots are merged and sorted for the percentiles.
struct ClientRun {
  std::vector<float> latenciesMs;
  uint64_t exceptions = 0;
};

void Client(uint16_t port, const std::vector<int>& units, Clock::time_point end,
            ClientRun& run) {
  modbus_t* context = modbus_new_tcp("127.0.0.1", port);
  if (!context || modbus_connect(context) != 0) {
    // A client that cannot connect counts as one exception but adds no latency, so it is not among
    // the requests.
    run.exceptions = 1;
    if (context) modbus_free(context);
    return;
  }
  modbus_set_response_timeout(context, 2, 0);
  uint16_t registers[64];
  uint8_t bits[16];
  run.latenciesMs.reserve(1 << 20);
  size_t step = 0;
  while (Clock::now() < end) {
    // The unit changes after three reads: with units 1 and 2, steps 0 to 2 ask unit 1, steps 3 to
    // 5 unit 2, and step 6 unit 1 again. The list must not be empty, as the remainder divides by
    // its size.
    const int unit = units[(step / 3) % units.size()];
    modbus_set_slave(context, unit);
    const Clock::time_point start = Clock::now();
    int answer = 0;
    switch (step % 3) {
      case 0:
        answer = modbus_read_input_registers(context, 0, 39, registers);
        break;
      case 1:
        answer = modbus_read_input_bits(context, 0, 9, bits);
        break;
      default:
        answer = modbus_read_registers(context, 0, 3, registers);
        break;
    }
    const std::chrono::duration<float, std::milli> took = Clock::now() - start;
    run.latenciesMs.push_back(took.count());
    if (answer < 0) ++run.exceptions;
    ++step;
  }
  modbus_close(context);
  modbus_free(context);
}

}  // namespace

LoadFigures RunModbusLoad(uint16_t port, const std::vector<int>& units, int clients,
                          double seconds) {
  std::vector<ClientRun> runs(static_cast<size_t>(clients));
  std::vector<std::thread> threads;
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (ClientRun& run : runs)
    threads.emplace_back([&, port] { Client(port, units, end, run); });
  for (std::thread& thread : threads) thread.join();
  LoadFigures figures;
  // Measured after the joins, since a request begun just before the end time still runs to its
  // answer or timeout.
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<float> all;
  for (const ClientRun& run : runs) {
    all.insert(all.end(), run.latenciesMs.begin(), run.latenciesMs.end());
    figures.exceptions += run.exceptions;
  }
  figures.requests = all.size();
  if (all.empty()) return figures;
  std::sort(all.begin(), all.end());
  figures.p50Ms = all[all.size() / 2];
  // 200 latencies give index 198, a single one index 0.
  figures.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  figures.maxMs = all.back();
  return figures;
}
