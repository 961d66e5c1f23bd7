#pragma once
// The route table of the game server's API: paths under "/quillmoor/api" by method, each with its sign-in rule.
// A handler reads its body record, decides, and answers with a record or refuses with ApiError; the table turns
// refusals into 4xx replies with an `error` a player can read.

#include "base/Json.h"
#include "server/HttpServer.h"

#include <atomic>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace server {

class Store;

inline constexpr std::string_view kApiBase = "/quillmoor/api";

// A refusal: 400, 401, 403, 404, 409, 413 or 429 with the text shown to the player.
struct ApiError : std::runtime_error {
    ApiError(int status, const std::string& text) : std::runtime_error(text), status(status) {}
    int status;
};

// The server's clock: real time unless a test sets it, stops it or moves it on.
class ServerClock {
public:
    double Now() const;
    void Set(double unixSeconds) { fixed_ = unixSeconds; }
    void Advance(double seconds) { fixed_ = Now() + seconds; }
    // Moves the clock on by `seconds` and lets it run on from there (a set clock stays set).
    void Skip(double seconds);
    void UseRealTime() {
        fixed_ = 0;
        skipped_ = 0;
    }

private:
    std::atomic<double> fixed_{0};
    std::atomic<double> skipped_{0};
};

// One API call as a handler sees it.
struct Call {
    const HttpRequest& http;
    int account = 0;  // the signed-in account, 0 on open paths
    std::string tokenHash;
    double now = 0;
    std::string rest;  // what follows the prefix of a prefix route

    // The body as a T; an empty, malformed or oversized body is a 400.
    template <class T>
    T Body() const {
        if (http.bodyTooLarge) throw ApiError(413, "The request is too large.");
        if (http.body.empty()) throw ApiError(400, "The request has no body.");
        try {
            return base::FromJson<T>(http.body);
        } catch (const base::JsonError&) {
            throw ApiError(400, "The request is not valid.");
        }
    }
};

enum class Access { Open, SignedIn };

using ApiHandler = std::function<HttpReply(const Call&)>;

template <class T>
HttpReply Reply(const T& record, int status = 200) {
    return {status, base::ToJson(record, {.absent = base::JsonAbsent::Omit})};
}
HttpReply Refusal(int status, std::string_view error);

class Api {
public:
    Api(const Store& store, const ServerClock& clock) : store_(store), clock_(clock) {}

    void Get(std::string path, Access access, ApiHandler handler);
    void Post(std::string path, Access access, ApiHandler handler);
    // Every path that begins with `prefix` (for ids inside the path); the handler reads `Call::rest`.
    void GetUnder(std::string prefix, Access access, ApiHandler handler);
    void PostUnder(std::string prefix, Access access, ApiHandler handler);
    // A path outside the API base (the policy pages).
    void Page(std::string path, std::string contentType, std::string body);

    // The revision of the catalogue this server offers. A call whose "X-Quillmoor-Content" names an older one is
    // answered 426, so that the client fetches the new catalogue; 0 turns the check off.
    void OfferContent(int revision) { contentRevision_ = revision; }

    // Answers `request` once what it stored is on disk.
    HttpReply Handle(const HttpRequest& request) const;
    // Answers as soon as the reply is worked out, held (HttpReply::hold) until what the request stored is on disk,
    // so that the caller's thread is free while the log is synced.
    HttpReply HandleHeld(const HttpRequest& request) const;
    // Every route as (method, path), for tests that try each one.
    std::vector<std::pair<std::string, std::string>> Routes() const;

private:
    struct Route {
        Access access;
        ApiHandler handler;
    };
    HttpReply Dispatch(const HttpRequest& request) const;
    int AccountOf(const HttpRequest& request, std::string& tokenHash) const;

    const Store& store_;
    const ServerClock& clock_;
    std::map<std::pair<std::string, std::string>, Route> routes_;
    std::map<std::pair<std::string, std::string>, Route> prefixes_;
    std::map<std::string, HttpReply> pages_;
    int contentRevision_ = 0;
};

}  // namespace server
