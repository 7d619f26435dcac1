// gateway-load: the gateway benchmark's load. A quiet phase (MQTT only), then a phase of
// Modbus clients reading every register of the units as fast as they can; prints each phase's
// figures and its start and end (ms since 1970) for the line's figures from the trend file.
//   gateway-load --modbus PORT --mqtt PORT [--clients 50] [--seconds 20] [--units 1,2]
//                [--ramp RAW]   set frequency RAW (0.01 Hz) for the quiet phase, 0 for the load
#include <modbus.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ModbusLoad.h"
#include "MqttWatch.h"

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<int> Units(const std::string& text) {
  std::vector<int> units;
  for (size_t start = 0; start < text.size();) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    units.push_back(std::atoi(text.substr(start, comma - start).c_str()));
    start = comma + 1;
  }
  return units;
}

// Sets every unit's set frequency (holding register 0), so that the output ramps during the
// phase that follows: the state changes at every read, in both phases alike.
void SetFrequency(int port, const std::vector<int>& units, int raw) {
  modbus_t* context = modbus_new_tcp("127.0.0.1", port);
  if (!context || modbus_connect(context) != 0)
    throw std::runtime_error("cannot connect to the gateway's Modbus server");
  modbus_set_response_timeout(context, 5, 0);  // a write answers after its write pass
  for (int unit : units) {
    modbus_set_slave(context, unit);
    if (modbus_write_register(context, 0, raw) != 1)
      throw std::runtime_error(std::string("set frequency: ") + modbus_strerror(errno));
  }
  modbus_close(context);
  modbus_free(context);
}

void PrintMqtt(const char* phase, const MqttWatch::Figures& mqtt, double seconds) {
  std::printf("%s mqtt messages %llu per-second %.1f delay-p50-ms %.1f delay-p99-ms %.1f "
              "delay-max-ms %.1f\n",
              phase, static_cast<unsigned long long>(mqtt.messages),
              static_cast<double>(mqtt.messages) / seconds, mqtt.p50Ms, mqtt.p99Ms, mqtt.maxMs);
}

}  // namespace

int main(int argc, char** argv) {
  int modbusPort = 0;
  int rampTo = 0;
  int mqttPort = 0;
  int clients = 50;
  double seconds = 20;
  std::string units = "1,2";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--modbus") modbusPort = std::atoi(argv[i + 1]);
    else if (name == "--mqtt") mqttPort = std::atoi(argv[i + 1]);
    else if (name == "--clients") clients = std::atoi(argv[i + 1]);
    else if (name == "--seconds") seconds = std::atof(argv[i + 1]);
    else if (name == "--units") units = argv[i + 1];
    else if (name == "--ramp") rampTo = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr, "gateway-load: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (modbusPort <= 0 || mqttPort <= 0 || clients < 1 || seconds <= 0) {
    std::fputs("usage: gateway-load --modbus PORT --mqtt PORT [--clients N] [--seconds S] "
               "[--units 1,2]\n",
               stderr);
    return 2;
  }
  try {
    MqttWatch watch(static_cast<uint16_t>(mqttPort), "korvadine/+");
    if (rampTo > 0) SetFrequency(modbusPort, Units(units), rampTo);
    const int64_t quietStart = NowMs();
    watch.Reset();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const int64_t quietEnd = NowMs();
    PrintMqtt("quiet", watch.Take(), static_cast<double>(quietEnd - quietStart) / 1000);
    std::printf("quiet window %lld %lld\n", static_cast<long long>(quietStart),
                static_cast<long long>(quietEnd));
    if (rampTo > 0) SetFrequency(modbusPort, Units(units), 0);
    const int64_t loadStart = NowMs();
    const LoadFigures load =
        RunModbusLoad(static_cast<uint16_t>(modbusPort), Units(units), clients, seconds);
    const int64_t loadEnd = NowMs();
    std::printf("load modbus clients %d requests %llu exceptions %llu per-second %.0f p50-ms "
                "%.3f p99-ms %.3f max-ms %.1f\n",
                clients, static_cast<unsigned long long>(load.requests),
                static_cast<unsigned long long>(load.exceptions),
                static_cast<double>(load.requests) / load.seconds, load.p50Ms, load.p99Ms,
                load.maxMs);
    PrintMqtt("load", watch.Take(), static_cast<double>(loadEnd - loadStart) / 1000);
    std::printf("load window %lld %lld\n", static_cast<long long>(loadStart),
                static_cast<long long>(loadEnd));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gateway-load: %s\n", e.what());
    return 1;
  }
  return 0;
}
