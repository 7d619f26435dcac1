// Who may do what on the web server: reading is open, writes need the bearer token.
#pragma once

#include <string>

namespace kvhost {

// 127.0.0.1 and the rest of 127/8, localhost, ::1.
bool IsLoopback(const std::string& host);
// Whether an Authorization header carries `token` ("Bearer TOKEN"); compared in constant time.
bool BearerMatches(const std::string& header, const std::string& token);

}  // namespace kvhost
