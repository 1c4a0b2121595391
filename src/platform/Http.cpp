#include <quenarde/platform/Http.h>

#include <curl/curl.h>

#include <memory>

namespace quenarde {

namespace {

struct TCurlCleanup {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TSlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The body is not needed: it is read and dropped.
size_t Discard(char*, size_t pSize, size_t pCount, void*) { return pSize * pCount; }

// Performs the GET; the status code, or -1 on a transport error.
long Perform(const std::string& pUrl, const std::string& pAgent, int pConnectTimeoutMs,
             int pTimeoutMs) {
  static const bool vInit = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!vInit) return -1;
  std::unique_ptr<CURL, TCurlCleanup> vCurl(curl_easy_init());
  if (!vCurl) return -1;
  CURL* c = vCurl.get();
  std::unique_ptr<curl_slist, TSlistFree> vHeaders(
      curl_slist_append(nullptr, "Cache-Control: no-cache"));
  curl_slist_append(vHeaders.get(), "Pragma: no-cache");
  curl_easy_setopt(c, CURLOPT_URL, pUrl.c_str());
  // A probe speaks HTTP only: file://, dict://, gopher:// and the rest of
  // what libcurl knows would read local files or talk to other services.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, vHeaders.get());
  if (!pAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, pAgent.c_str());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(pConnectTimeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(pTimeoutMs));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Discard);
  if (curl_easy_perform(c) != CURLE_OK) return -1;
  long vCode = -1;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &vCode);
  return vCode;
}

}  // namespace

int HttpStatus(const std::string& pUrl, const std::string& pAgent, int pConnectTimeoutMs,
               int pTimeoutMs) {
  return static_cast<int>(Perform(pUrl, pAgent, pConnectTimeoutMs, pTimeoutMs));
}

bool HttpGetCompletes(const std::string& pUrl, int pConnectTimeoutMs, int pTimeoutMs) {
  return Perform(pUrl, "", pConnectTimeoutMs, pTimeoutMs) >= 0;
}

}  // namespace quenarde
