#pragma once
// The server's HTTP front: a few polling threads read each request whole (bodies capped) and send its reply; in
// between, the request waits in one queue for the next free worker, which runs the handler. A request therefore
// never waits behind another connection's slow one while a worker is idle. Plain HTTP listens only on loopback; any
// other address needs a certificate and key.
//
// One caller cannot shut others out: each address holds only a share of the connections, a request head that is not
// whole in time ends its connection however slowly its bytes keep coming, and a head with too many query parameters
// or too large a size is answered 414 or 431.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace server {

struct HttpRequest {
    std::string method;
    std::string path;                            // without the query
    std::map<std::string, std::string> query;    // decoded arguments; the last of a repeated name wins
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    bool bodyTooLarge = false;
    std::string peer;  // the caller's IP address; empty for a request handled in-process

    std::string_view Header(std::string_view name) const;
    std::string_view Query(std::string_view name) const;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Set where the reply may leave only later (once what its request stored is on disk): called once with the
    // reply and what sends it. `send` may run on another thread, after the reply has been changed (to a failure).
    std::function<void(HttpReply& reply, std::function<void()> send)> hold = nullptr;
};

// Waits for the reply's hold, if it has one, and clears it.
void AwaitHold(HttpReply& reply);

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

struct ListenOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0 picks a free port
    std::string certificatePem;
    std::string keyPem;
    // The workers that run the handler. A durable action spends most of its time waiting for the disk, which costs
    // a waiting worker nothing, so there are more of them than the processor has cores.
    unsigned threads = 32;
    std::size_t maxBody = 1u << 20;
    unsigned connections = 1000;          // open at once, from all addresses
    unsigned connectionsPerAddress = 64;  // open at once from one address
    double headSeconds = 10;              // from a connection's start, or its previous reply, to a whole request head
    double bodySeconds = 60;              // from the whole head to the whole body
    std::size_t maxQueryParameters = 100;
};

class HttpServer {
public:
    // Starts listening; throws std::runtime_error when the address cannot be used.
    HttpServer(const ListenOptions& options, HttpHandler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::uint16_t Port() const { return port_; }
    // The origin clients use, e.g. "http://127.0.0.1:43117".
    std::string Origin() const;

    static bool IsLoopback(std::string_view host);

private:
    struct Daemon;
    std::unique_ptr<Daemon> daemon_;
    std::string host_;
    std::uint16_t port_ = 0;
    bool tls_ = false;
};

}  // namespace server
