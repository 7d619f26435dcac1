// The web server: routes, the event stream per subscriber, writes with their outcome.
#include "serve/http/HttpService.h"

#include <httplib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "serve/gateway/PointTable.h"
#include "serve/http/HttpAccess.h"
#include "serve/http/HttpJson.h"
#include "serve/http/WebAssets.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

using nlohmann::json;

// Serves the gateway over HTTP: an embedded page, JSON snapshots, trends, a live event stream per
// subscriber, and writes that need a bearer token. Start binds the port, starts the feed and then
// listens on a thread of its own; Stop ends the feed before the server. Handlers run on the
// server's pool threads and read a constant view from gateway_ or points copied out of feed_; the
// subscriber count is the state they change together. Write checks token, body, permission and
// range before the raw value goes to gateway_.
constexpr auto kKeepAliveWait = std::chrono::seconds(15);
// In bytes; httplib turns a longer request body away before Write sees it.
constexpr size_t kBodyLimit = 4096;

// The replace handler substitutes bytes that are not valid UTF-8; the default one would throw
// while the answer is being built.
std::string Dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Answer(httplib::Response& response, int status, const json& body) {
  response.status = status;
  // Live values must not come back from a browser's or proxy's cache.
  response.set_header("Cache-Control", "no-store");
  response.set_content(Dumped(body), "application/json");
}

void Refuse(httplib::Response& response, int status, const std::string& error) {
  Answer(response, status, {{"result", "refused"}, {"error", error}});
}

// The HTTP status of a write's outcome.
int StatusOf(WriteResult result) {
  switch (result) {
    case WriteResultAcknowledged:
      return 200;
    case WriteResultRefused:
    case WriteResultOutOfRange:
      return 422;
    case WriteResultExpired:
      return 504;
    case WriteResultNotAllowed:
      return 403;
    case WriteResultFailed:
      return 502;
  }
  return 502;
}

}  // namespace

HttpService::HttpService(Gateway& gateway, const ServeSettings& settings)
    : gateway_(gateway),
      listen_(settings.httpListen),
      token_(settings.httpToken),
      maxClients_(settings.httpClients),
      writes_(settings.writes),
      feed_(gateway) {
  // Without a token only a loopback address is accepted, and Write then answers 403 to every
  // request.
  if (token_.empty() && !IsLoopback(listen_.host))
    throw UsageError("--http " + listen_.Text() +
                     ": listening beyond this machine needs a token for writes "
                     "(--http-token-file FILE, --http-token or KORVADINE_HTTP_TOKEN)");
}

HttpService::~HttpService() {
  Stop();
}

std::string HttpService::Name() const {
  return "http " + listen_.Text();
}

void HttpService::Start() {
  server_ = std::make_unique<httplib::Server>();
  // An event stream holds a pool thread for as long as it lasts, so there is one for each allowed
  // stream and 8 more for other requests: 20 streams make 28 threads.
  const size_t threads = static_cast<size_t>(maxClients_) + 8;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server_->set_payload_max_length(kBodyLimit);
  server_->set_keep_alive_timeout(2);
  server_->set_read_timeout(5);
  server_->set_write_timeout(5);
  Routes();
  // Cleared so that a bind that fails without setting errno, as on an unknown host name, is not
  // explained by a stale error.
  errno = 0;
  bool bound = false;
  if (listen_.port == 0) {
    const int port = server_->bind_to_any_port(listen_.host);
    bound = port > 0;
    // The port the system picked is kept, so Name() and the log show the real one.
    if (bound) listen_.port = static_cast<uint16_t>(port);
  } else {
    bound = server_->bind_to_port(listen_.host, listen_.port);
  }
  if (!bound)
    throw Failure(Name(), std::string("cannot listen: ") +
                              (errno != 0 ? std::strerror(errno) : "no such address"));
  // Started after the bind, so a failed bind leaves no feed running, and before listening, so that
  // handlers find it started.
  feed_.Start();
  listener_ = std::thread([this] { server_->listen_after_bind(); });
  gateway_.Log("serve: " + Name() + ": the page at http://" + listen_.Text() + "/; writes " +
               (token_.empty() ? "off (no token given)" : "with the token"));
}

// The feed stops first so that event providers see Stopping() and let go of their pool threads,
// which the join has to wait for. server_ is released only after the join because the listener
// thread uses it. The checks on server_ and listener_ allow a second call, as when the destructor
// follows an explicit Stop.
void HttpService::Stop() {
  feed_.Stop();
  if (server_) server_->stop();
  if (listener_.joinable()) listener_.join();
  server_.reset();
}

void HttpService::Routes() {
  httplib::Server& server = *server_;
  server.Get("/api/state", [this](const httplib::Request&, httplib::Response& response) {
    // The temporary shared_ptr keeps this view alive until its JSON is built, even if a newer view
    // is published meanwhile.
    Answer(response, 200, StateJson(*gateway_.View(), gateway_.Name()));
  });
  server.Get("/api/channels", [this](const httplib::Request&, httplib::Response& response) {
    Answer(response, 200, ChannelsJson(*gateway_.View()));
  });
  server.Get("/api/devices", [this](const httplib::Request&, httplib::Response& response) {
    Answer(response, 200, DevicesJson(*gateway_.View()));
  });
  server.Get("/api/tags", [this](const httplib::Request&, httplib::Response& response) {
    Answer(response, 200, TagsJson(*gateway_.View()));
  });
  server.Get("/api/trend", [this](const httplib::Request& request, httplib::Response& response) {
    Trend(request, response);
  });
  server.Get("/api/events", [this](const httplib::Request& request, httplib::Response& response) {
    Events(request, response);
  });
  server.Post("/api/write", [this](const httplib::Request& request, httplib::Response& response) {
    Write(request, response);
  });
  // httplib tries patterns in the order they were added, so this catch-all must stay last or it
  // would hide the GET routes above.
  server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    Page(request, response);
  });
}

void HttpService::Page(const httplib::Request& request, httplib::Response& response) const {
  for (size_t i = 0; i < kWebAssetCount; ++i) {
    const WebAsset& asset = kWebAssets[i];
    if (request.path != asset.path) continue;
    // Scripts load from this server only and inline ones do not run, so page code belongs in an
    // embedded file; inline styles are allowed.
    response.set_header(
        "Content-Security-Policy",
        "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(reinterpret_cast<const char*>(asset.data), asset.size, asset.type);
    return;
  }
  Refuse(response, 404, "no page " + request.path);
}

void HttpService::Trend(const httplib::Request& request, httplib::Response& response) const {
  const std::string tag = request.get_param_value("tag");
  const std::string channelText =
      request.has_param("channel") ? request.get_param_value("channel") : "1";
  int32_t channel = 0;
  for (const char c : channelText) {
    // The bound is tested before the multiplication: 100000 may take one more digit, giving at
    // most 1000009, and the next digit is refused, so channel cannot overflow.
    if (c < '0' || c > '9' || channel > 100000)
      return Refuse(response, 400, "channel '" + channelText + "': a number expected");
    channel = channel * 10 + (c - '0');
  }
  if (tag.empty()) return Refuse(response, 400, "trend: tag=NAME expected");
  // Rings are never removed, so a tag found here is still there when Points takes the lock again.
  if (!feed_.Trends().Has(channel, tag))
    return Refuse(response, 404, "no trend of tag '" + tag + "' on channel " + channelText);
  json points = json::array();
  for (const TrendPoint& point : feed_.Trends().Points(channel, tag))
    points.push_back({point.ms, point.value});
  Answer(response, 200, {{"channel", channel}, {"tag", tag}, {"points", points}});
}

void HttpService::Events(const httplib::Request&, httplib::Response& response) {
  // Counting before testing keeps two simultaneous requests from both taking the last place: with
  // a limit of 2, earlier counts 0 and 1 pass, and 2 is undone and refused.
  if (subscribers_.fetch_add(1) >= maxClients_) {
    subscribers_.fetch_sub(1);
    return Refuse(response, 503,
                  "already " + std::to_string(maxClients_) + " event streams (--http-clients)");
  }
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Accel-Buffering", "no");
  // Shared, since the provider runs after this method has returned and is copied as a
  // std::function.
  auto sent = std::make_shared<uint64_t>(0);
  auto first = std::make_shared<bool>(true);
  // httplib calls the provider again and again until it reports done or fails. The last callback
  // runs when the response is released, whether it succeeded or not, and gives the subscriber's
  // place back.
  response.set_chunked_content_provider(
      "text/event-stream",
      [this, sent, first](size_t, httplib::DataSink& sink) {
        std::shared_ptr<const FeedEvent> event;
        if (*first) {
          *first = false;
          event = feed_.Latest();
        } else {
          event = feed_.WaitPast(*sent, kKeepAliveWait);
        }
        // Tested after the wait, because stopping may be what ended it.
        if (feed_.Stopping()) {
          sink.done();
          return true;
        }
        std::string text;
        // Without an event a comment line goes out, which the browser's EventSource ignores; it
        // keeps the connection in use and lets a failed write reveal a client that has gone.
        if (!event) {
          text = ": still here\n\n";
        } else {
          // Changes make sense only on top of the event this client got last. With 7 sent, an
          // event 8 based on 7 goes out as a scan; an event 9 based on 8 goes out as the full
          // state, as does the first event, when nothing has been sent.
          const bool changes = event->base == *sent && !event->changes.empty() && *sent != 0;
          text = "id: " + std::to_string(event->serial) +
                 "\nevent: " + (changes ? "scan" : "state") +
                 "\ndata: " + (changes ? event->changes : event->state) + "\n\n";
          *sent = event->serial;
        }
        return sink.write(text.data(), text.size());
      },
      [this](bool) { subscribers_.fetch_sub(1); });
}

// The token is checked before the body is parsed, so a caller without it learns nothing about
// entries or points. Each refusal answers and returns; only a request that passes them all reaches
// the gateway.
void HttpService::Write(const httplib::Request& request, httplib::Response& response) {
  if (token_.empty())
    return Refuse(response, 403, "writes are off: the gateway was started without a token");
  if (!BearerMatches(request.get_header_value("Authorization"), token_)) {
    response.set_header("WWW-Authenticate", "Bearer");
    return Refuse(response, 401, "a write needs the gateway's token (Authorization: Bearer)");
  }
  // With exceptions off, bad JSON gives a discarded value instead of a throw.
  const json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object())
    return Refuse(response, 400, "the body is not a JSON object");
  if (!body.contains("entry") || !body["entry"].is_number_integer())
    return Refuse(response, 400, "entry: an inverter's device entry expected");
  if (!body.contains("point") || !body["point"].is_string())
    return Refuse(response, 400, "point: set_frequency, run or operation_mode expected");
  if (!body.contains("value") || !body["value"].is_number())
    return Refuse(response, 400, "value: a number expected");
  const int64_t entry = body["entry"].get<int64_t>();
  const std::string key = body["point"].get<std::string>();
  const double value = body["value"].get<double>();
  const std::shared_ptr<const GatewayView> view = gateway_.View();
  // The range is tested before the cast, which could otherwise turn a huge entry into a valid one:
  // 4294967297 would become 1. The device belongs to the view, so view must live as long as it is
  // used.
  const GatewayDevice* device =
      entry >= 0 && entry <= 255 ? view->Device(static_cast<int32_t>(entry)) : nullptr;
  if (!device) return Refuse(response, 404, "no inverter with entry " + std::to_string(entry));
  const PointDef* point = FindPoint(key);
  if (!point || point->table != PointTableHolding)
    return Refuse(response, 400,
                  "point '" + key + "': set_frequency, run or operation_mode expected");
  if (!writes_.Allowed(device->entry, key)) {
    WriteOutcome refused;
    refused.result = WriteResultNotAllowed;
    refused.message = "--allow-writes does not name " + std::to_string(device->entry) + ":" + key;
    return Answer(response, StatusOf(refused.result), OutcomeJson(refused));
  }
  // The client sends the value in its unit, the gateway takes the raw one: with a divisor of 100,
  // 50.25 becomes 5025, and finer digits are rounded away.
  const double raw = std::round(value * point->divisor);
  // A very large value can become infinite in the multiplication. Steps count from 0, not from
  // min: with a step of 10, raw 25 leaves 5 and is refused.
  if (!std::isfinite(raw) || raw < point->min || raw > point->max ||
      std::fmod(raw, point->step) != 0) {
    WriteOutcome refused;
    refused.result = WriteResultOutOfRange;
    refused.message = std::string(point->key) + " " + json(value).dump() + " is out of range (" +
                      json(point->min / point->divisor).dump() + " to " +
                      json(point->max / point->divisor).dump() + (point->unit[0] ? " " : "") +
                      point->unit +
                      (point->step > 1 ? ", in steps of " + std::to_string(point->step) : "") + ")";
    return Answer(response, StatusOf(refused.result), OutcomeJson(refused));
  }
  const WriteOutcome outcome =
      gateway_.Write(device->channel, PointTagName(device->entry, *point), raw);
  json answer = OutcomeJson(outcome);
  answer["entry"] = device->entry;
  answer["point"] = key;
  // The value as the client sent it, not the rounded raw one.
  answer["value"] = value;
  Answer(response, StatusOf(outcome.result), answer);
}

}  // namespace kvhost
