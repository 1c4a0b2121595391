#pragma once

#include <string>

namespace quenarde {

// Web requests through libcurl. Redirections are not followed, so a 302 is
// seen as such. Only http and https URLs are requested; any other scheme
// fails without a connection. None raises.

// Status code of a GET for pUrl (agent pAgent, caches bypassed, connect and
// whole-transfer limits in milliseconds); -1 when the request failed.
int HttpStatus(const std::string& pUrl, const std::string& pAgent, int pConnectTimeoutMs,
               int pTimeoutMs);
// True when a GET for pUrl completes without a transport error (any status).
bool HttpGetCompletes(const std::string& pUrl, int pConnectTimeoutMs, int pTimeoutMs);

}  // namespace quenarde
