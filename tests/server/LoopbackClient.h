/*
 * Fetch performs one request and returns when it ends: a POST if a body is given, else a GET. The
 * reply gathers the body text and the HTTP status.
 */
#pragma once
// A blocking HTTP client for tests that talk to a server over real loopback sockets.

#include <curl/curl.h>

#include <string>
#include <vector>

namespace testing_support {

struct LoopbackReply {
    // Stays 0 when the transfer itself fails, so a caller's check for 200 or 409 also catches a
    // server that did not answer.
    long status = 0;
    std::string body;
};

// `extra` headers are whole lines ("Name: value").
inline LoopbackReply Fetch(const std::string& url, const std::string* body = nullptr, const std::string& token = {},
                           const std::vector<std::string>& extra = {}) {
    LoopbackReply reply;
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "X-Quillmoor-Build: 41");
    for (const auto& line : extra) headers = curl_slist_append(headers, line.c_str());
    if (!token.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + token).c_str());
    if (body) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        // libcurl keeps this pointer without copying the text, so `body` must live until the
        // transfer ends, as it does in this blocking call.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            // Called once per chunk, so it appends.
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

}  // namespace testing_support
