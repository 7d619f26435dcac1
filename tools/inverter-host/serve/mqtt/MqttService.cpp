// The MQTT client: connection with will and back-off, the publishing thread, the command thread.
#include "serve/mqtt/MqttService.h"

#include <mosquitto.h>

#include <cerrno>
#include <cstring>

#include "serve/gateway/PointTable.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

using Clock = std::chrono::steady_clock;
// At least once: a message may arrive twice, but is not dropped just because an acknowledgement
// got lost. Wills, subscriptions and publications share it.
constexpr int kQos = 1;
// Seconds. By the MQTT standard the broker gives a silent client up after one and a half times
// this, so a gateway that vanishes is marked offline after about 45 seconds.
constexpr int kKeepAlive = 30;

std::string Topic(const mosquitto_message& message) {
  return message.topic ? message.topic : "";
}

// The static local makes the initialisation run once per process, even if several services start
// at the same time.
void Library() {
  static const int once = mosquitto_lib_init();
  (void)once;
}

}  // namespace

// The settings are copied, but the gateway is held by reference and must outlive the service.
MqttService::MqttService(Gateway& gateway, const ServeSettings& settings)
    : gateway_(gateway), settings_(settings), topics_{settings.mqttBase, settings.name} {}

// The threads must be joined before the members go, as destroying a joinable std::thread ends the
// process. Stop may have run already; a second call finds nothing left to join or close.
MqttService::~MqttService() {
  Stop();
}

void MqttService::Connect(const std::string& id, const std::string& will,
                          void (*connected)(mosquitto*, void*, int), mosquitto*& slot) {
  // Kept before the link's thread starts: its callbacks read it.
  mosquitto* client = slot = mosquitto_new(id.c_str(), true, this);
  if (!client) throw Failure(Name(), "cannot make an MQTT client");
  const std::string offline = "offline";
  // The will has to be set before connecting, because it travels in the connect request. It is
  // retained, so a client that subscribes later still learns of the outage.
  int code = mosquitto_will_set(client, will.c_str(), static_cast<int>(offline.size()),
                                offline.data(), kQos, true);
  if (code == MOSQ_ERR_SUCCESS && !settings_.mqttUser.empty())
    code = mosquitto_username_pw_set(
        client, settings_.mqttUser.c_str(),
        settings_.mqttPassword.empty() ? nullptr : settings_.mqttPassword.c_str());
  if (code == MOSQ_ERR_SUCCESS && !settings_.mqttCa.empty())
    code =
        mosquitto_tls_set(client, settings_.mqttCa.c_str(), nullptr,
                          settings_.mqttCert.empty() ? nullptr : settings_.mqttCert.c_str(),
                          settings_.mqttKey.empty() ? nullptr : settings_.mqttKey.c_str(), nullptr);
  // The callbacks are set before the loop thread starts, so that an early connection is not
  // missed. A failed first attempt does not end the start: the loop thread keeps trying, with
  // delays growing from 1 to 30 seconds. Only the gateway's own link takes commands and warns,
  // since the links share one broker and would repeat the same complaint.
  if (code == MOSQ_ERR_SUCCESS) {
    mosquitto_reconnect_delay_set(client, 1, 30, true);
    mosquitto_connect_callback_set(client, connected);
    mosquitto_disconnect_callback_set(client, OnDisconnect);
    if (id == ClientId()) mosquitto_message_callback_set(client, OnMessage);
    const int connecting = mosquitto_connect_async(client, settings_.broker.host.c_str(),
                                                   settings_.broker.port, kKeepAlive);
    if (connecting != MOSQ_ERR_SUCCESS && id == ClientId())
      gateway_.Warn(Name() + ": cannot connect yet: " +
                    (connecting == MOSQ_ERR_ERRNO ? std::string(std::strerror(errno))
                                                  : std::string(mosquitto_strerror(connecting))) +
                    "; trying again");
    code = mosquitto_loop_start(client);
  }
  // Reached for settings the library refuses or a thread that does not start, not for a broker
  // that is away. Clearing the slot keeps Stop from destroying the client a second time.
  if (code != MOSQ_ERR_SUCCESS) {
    mosquitto_destroy(client);
    slot = nullptr;
    throw Failure(Name(), mosquitto_strerror(code));
  }
}

// Must be unique at the broker, which drops an older connection when the same id connects again;
// two gateways of one name would keep pushing each other out. Connect also compares against it to
// recognise the gateway's own link.
std::string MqttService::ClientId() const {
  return "korvadine-" + settings_.name;
}

// The links come first and the threads last, because both threads publish through `client_` and
// `presence_`. The map is not changed while they run, so they read it without a lock. Links are
// made for the inverters in the view at this moment.
void MqttService::Start() {
  Library();
  try {
    // One link per inverter besides the gateway's own, each with its availability as its last
    // will: when the gateway ends without a word, the broker marks every inverter offline.
    for (const GatewayDevice& device : gateway_.View()->devices)
      Connect("korvadine-" + device.name, topics_.Availability(device), OnPresence,
              presence_[device.name]);
    Connect(ClientId(), topics_.GatewayAvailability(), OnConnect, client_);
  } catch (const std::exception&) {
    // Closes the links already made before the failure goes on to the caller.
    Stop();
    throw;
  }
  // A link may be up before this thread exists; `fresh_` stays set until the first pass of
  // PublishView takes it, so nothing is missed.
  publisher_ = std::thread([this] { PublishStates(); });
  worker_ = std::thread([this] { Work(); });
}

// The threads are joined before a client is touched, since they may still be publishing. A command
// under way is finished first; those still queued are dropped.
void MqttService::Stop() {
  stop_ = true;
  wake_.notify_all();
  if (publisher_.joinable()) publisher_.join();
  if (worker_.joinable()) worker_.join();
  // Said before leaving: a clean disconnect does not send the will.
  for (const auto& [name, client] : presence_)
    if (client) Publish(client, topics_.base + "/" + name + "/availability", "offline", true);
  if (client_) Publish(client_, topics_.GatewayAvailability(), "offline", true);
  // Each link gets up to 20 pauses of 50 ms, so at most about one second. Three inverters and the
  // gateway's own link can thus take some four seconds in the worst case.
  std::vector<mosquitto*> clients;
  for (const auto& [name, client] : presence_)
    if (client) clients.push_back(client);
  if (client_) clients.push_back(client_);
  // Time for the queued messages to go out before the links end.
  for (mosquitto* client : clients)
    for (int i = 0; i < 20 && mosquitto_want_write(client); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (mosquitto* client : clients) {
    mosquitto_disconnect(client);
    // The disconnect lets the loop thread end, and without force this call waits for it. Only then
    // may the client be destroyed, as the thread still uses it.
    mosquitto_loop_stop(client, false);
    mosquitto_destroy(client);
  }
  presence_.clear();
  client_ = nullptr;
}

// The broker may just have published this link's will, leaving a retained "offline" for an
// inverter that answers. Setting `fresh_` makes the publisher send the availability again, though
// it has not changed.
void MqttService::OnPresence(mosquitto*, void* self, int code) {
  auto* service = static_cast<MqttService*>(self);
  if (code != 0) return;  // the gateway's own link says why
  service->fresh_ = true;
  service->wake_.notify_all();
}

// Called from the C library on the link's thread, where an exception must not escape; it becomes a
// warning instead.
void MqttService::OnConnect(mosquitto*, void* self, int code) {
  auto* service = static_cast<MqttService*>(self);
  try {
    service->Connected(code);
  } catch (const std::exception& e) {
    service->gateway_.Warn(service->Name() + ": " + e.what());
  }
}

void MqttService::OnDisconnect(mosquitto* client, void* self, int code) {
  auto* service = static_cast<MqttService*>(self);
  // Code 0 is a disconnect the service asked for. Losses of the inverters' links are not reported,
  // as they share the gateway link's broker.
  if (client == service->client_ && code != 0 && !service->stop_)
    service->gateway_.Warn(service->Name() + ": link lost (" + mosquitto_strerror(code) +
                           "); connecting again");
}

// Runs again after each reconnection. The links use clean sessions, so the broker forgets the
// subscriptions when a link ends, and without subscribing anew the commands would stop arriving
// after the first outage.
void MqttService::Connected(int code) {
  if (code != 0) {
    gateway_.Warn(Name() +
                  ": the broker refused the connection: " + mosquitto_connack_string(code));
    return;
  }
  gateway_.Log(Name() + ": connected as korvadine-" + settings_.name);
  Publish(topics_.GatewayAvailability(), "online", true);
  const std::shared_ptr<const GatewayView> view = gateway_.View();
  for (const GatewayDevice& device : view->devices) {
    const std::string set = topics_.Set(device);
    mosquitto_subscribe(client_, nullptr, set.c_str(), kQos);
    if (!settings_.discovery.empty())
      for (const DiscoveryMessage& message : DiscoveryFor(topics_, settings_.discovery, device))
        Publish(message.topic, message.payload, true);
  }
  fresh_ = true;
  wake_.notify_all();
}

// Runs on the link's thread and only queues the command: a write waits for its outcome, and
// waiting here would hold up the link's traffic. Topic and payload are copied because the library
// frees the message after the callback. The arrival time is taken here so that time spent in the
// queue counts toward the expiry.
void MqttService::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto* service = static_cast<MqttService*>(self);
  if (!message) return;
  Command command{
      Topic(*message),
      std::string(static_cast<const char*>(message->payload),
                  static_cast<size_t>(message->payloadlen > 0 ? message->payloadlen : 0)),
      Clock::now()};
  if (message->payloadlen <= 0) return;  // a retained command cleared, or nothing at all
  // The broker sets this flag on messages it had stored when the subscription was made. Carrying
  // them out would repeat an old run command at each reconnection.
  if (message->retain) {
    // Kept by the broker from some time ago: not a command of now.
    service->gateway_.Warn(service->Name() + ": " + command.topic +
                           ": a retained command is not carried out");
    const std::string result = command.topic + "/result";
    service->Publish(result, ResultJson("", {}, "a retained command is not carried out"), false);
    return;
  }
  std::lock_guard lock(service->mutex_);
  service->commands_.push_back(std::move(command));
  service->wake_.notify_all();
}

// An exception that left a thread's function would end the process; here it costs one pass or one
// command, and the thread goes on.
void MqttService::Guarded(const char* what, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    gateway_.Warn(Name() + ": " + what + ": " + e.what());
  }
}

void MqttService::Publish(const std::string& topic, const std::string& payload, bool retain) {
  Publish(client_, topic, payload, retain);
}

void MqttService::Publish(mosquitto* client, const std::string& topic, const std::string& payload,
                          bool retain) {
  // The library copies the payload and sends it from the link's thread, so the strings need not
  // outlive the call.
  mosquitto_publish(client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                    payload.data(), kQos, retain);
}

// Passing back the serial of the view just handled makes the next wait look for a newer one. The
// 200 ms limit lets the loop notice `stop_`, a fresh connection or an interval that has run out
// even when no value changes.
void MqttService::PublishStates() {
  uint64_t serial = 0;
  while (!stop_) {
    const std::shared_ptr<const GatewayView> view =
        gateway_.WaitForChange(serial, std::chrono::milliseconds(200));
    serial = view->serial;
    Guarded("publishing", [&] { PublishView(*view); });
  }
}

// A state goes out when its key changed, when the interval has passed, or after a new connection.
// Only the publishing thread touches `published_`, so it needs no lock.
void MqttService::PublishView(const GatewayView& view) {
  const auto interval = std::chrono::seconds(settings_.mqttIntervalSeconds);
  // Taken and cleared in one step before publishing: a link that connects during this pass sets it
  // again, and the next pass sends everything once more.
  const bool all = fresh_.exchange(false);
  const Clock::time_point now = Clock::now();
  for (const GatewayDevice& device : view.devices) {
    if (device.points.empty()) continue;  // its channel has not scanned yet
    Published& last = published_[device.name];
    const std::string key = StateKey(view, device);
    if (all || key != last.key || now - last.at >= interval) {
      Publish(topics_.State(device), StateJson(view, device), true);
      last.key = key;
      last.at = now;
    }
    const std::string availability = AvailabilityOf(view, device);
    if (!availability.empty() && (all || availability != last.availability)) {
      // Sent over the inverter's own link, the one that carries its will. An inverter that was not
      // in the view at Start has no such link, and its availability is not sent.
      const auto presence = presence_.find(device.name);
      if (presence != presence_.end())
        Publish(presence->second, topics_.Availability(device), availability, true);
      last.availability = availability;
    }
  }
}

// A single thread takes the commands in order of arrival, one at a time. The lock covers only the
// queue and is released before Carry, so OnMessage can add commands while a write waits for its
// outcome. A stop takes precedence over queued commands.
void MqttService::Work() {
  while (true) {
    Command command;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !commands_.empty(); });
      if (stop_) return;
      command = std::move(commands_.front());
      commands_.pop_front();
    }
    Guarded("command", [&] { Carry(command); });
  }
}

void MqttService::Carry(const Command& command) {
  const std::string resultTopic = command.topic + "/result";
  // Held to the end of the method, because `device` points into this view.
  const std::shared_ptr<const GatewayView> view = gateway_.View();
  const GatewayDevice* device = nullptr;
  // The whole topic is compared with the one built for each inverter, so names need not be cut out
  // of it.
  for (const GatewayDevice& candidate : view->devices)
    if (topics_.Set(candidate) == command.topic) device = &candidate;
  if (!device) return;
  std::string id;
  std::vector<CommandWrite> writes;
  // Parsing is complete before the first write, so a command with an error in its last key changes
  // nothing on the inverter.
  try {
    writes = ParseCommand(command.payload, id);
  } catch (const std::invalid_argument& e) {
    gateway_.Warn(Name() + ": " + command.topic + ": " + e.what());
    Publish(resultTopic, ResultJson(id, {}, e.what()), false);
    return;
  }
  std::vector<CommandResult> results;
  for (const CommandWrite& write : writes) {
    CommandResult result{write, {}};
    const PointDef* point = FindPoint(write.key);
    const std::string what = Name() + ": " + device->name + " " + write.asked;
    // Permission, age and range are checked in this order before anything is sent. The age is
    // tested anew for each write, so a slow first write can let the second one expire.
    if (!settings_.writes.Allowed(device->entry, write.key)) {
      result.outcome.result = WriteResultNotAllowed;
      result.outcome.message = "writes to " + write.key + " are not allowed (--allow-writes)";
    } else if (Clock::now() - command.arrived > gateway_.WriteExpiry()) {
      result.outcome.result = WriteResultExpired;
      // The range test must come before the cast to 16 bits: a frequency of 700 is raw 70000,
      // which the cast would turn into 4464, or 44.64 Hz. CheckWrite returns the reason for a
      // refusal, or an empty text when the value is accepted.
      result.outcome.message = "not sent: it waited longer than the write's expiry";
    } else if (write.raw < 0 || write.raw > 65535 ||
               !CheckWrite(*point, static_cast<uint16_t>(write.raw)).empty()) {
      result.outcome.result = WriteResultOutOfRange;
      result.outcome.message = write.raw < 0 || write.raw > 65535
                                   ? write.asked + " is out of range"
                                   : CheckWrite(*point, static_cast<uint16_t>(write.raw));
    } else {
      result.outcome = gateway_.Write(device->channel, PointTagName(device->entry, *point),
                                      static_cast<double>(write.raw));
    }
    if (!result.outcome.Acknowledged()) gateway_.Warn(what + ": " + result.outcome.message);
    // Later writes may rely on earlier ones: with {"frequency": 30, "run": "forward"} the motor is
    // not started if the frequency was refused. The failed write is still added to the results, so
    // the answer shows where the command ended.
    const bool stop = !result.outcome.Acknowledged();
    results.push_back(result);
    if (stop) break;  // the rest of the command is not carried out
  }
  Publish(resultTopic, ResultJson(id, results, ""), false);
}

}  // namespace kvhost
