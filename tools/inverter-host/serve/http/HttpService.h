// The web server of the gateway (cpp-httplib): the operator's page and its scripts from the
// binary, a JSON API of channels, inverters, tags and trends, live events per scan, and writes
// with a bearer token that answer with their outcome.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "serve/gateway/Gateway.h"
#include "serve/gateway/ServeSettings.h"
#include "serve/gateway/Service.h"
#include "serve/http/EventFeed.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kvhost {

class HttpService final : public Service {
 public:
  // Throws UsageError when it would listen beyond this machine without a token for writes.
  HttpService(Gateway& gateway, const ServeSettings& settings);
  ~HttpService() override;

  std::string Name() const override;
  void Start() override;
  void Stop() override;

 private:
  void Routes();
  void Page(const httplib::Request& request, httplib::Response& response) const;
  void Trend(const httplib::Request& request, httplib::Response& response) const;
  void Events(const httplib::Request& request, httplib::Response& response);
  void Write(const httplib::Request& request, httplib::Response& response);

  Gateway& gateway_;
  Endpoint listen_;
  const std::string token_;
  const int maxClients_;
  const WritePermissions writes_;
  EventFeed feed_;
  std::unique_ptr<httplib::Server> server_;
  std::thread listener_;
  std::atomic<int> subscribers_{0};
};

}  // namespace kvhost
