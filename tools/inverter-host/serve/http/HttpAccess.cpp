// Access checks of the web server.
#include "serve/http/HttpAccess.h"

namespace kvhost {

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

bool BearerMatches(const std::string& header, const std::string& token) {
  const std::string scheme = "Bearer ";
  // An empty token matches nothing, so without a configured token no header passes. This also
  // keeps the modulo below from dividing by zero.
  if (token.empty() || header.size() < scheme.size() ||
      header.compare(0, scheme.size(), scheme) != 0)
    return false;
  const std::string given = header.substr(scheme.size());
  // Differences are gathered instead of returning at the first one; a wrong length sets the flag
  // from the start.
  unsigned char differs = given.size() == token.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i)
    differs |= static_cast<unsigned char>(given[i] ^ token[i % token.size()]);
  return differs == 0;
}

}  // namespace kvhost
