#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>

#include <base/Log.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace server {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// One connection's request from its first header to its reply. While a worker runs the handler the connection is
// suspended, so the polling thread neither reads it nor times it out.
struct Pending {
    HttpRequest request;
    MHD_Connection* connection = nullptr;
    std::optional<HttpReply> reply;
    bool headRead = false;           // the handler has seen the whole head
    bool tooManyParameters = false;  // answered 414 without reading its parameters
    bool refusedUnread = false;      // answered at its head (414, 413) without reading its body
    bool resumed = false;            // answered by a worker, its connection resumed to send it
};

constexpr std::string_view kTooLarge = R"({"ok":false,"error":"The request is too large."})";

using SteadyClock = std::chrono::steady_clock;

std::string PeerAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr || info->client_addr->sa_family != AF_INET) return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(info->client_addr);
    return inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) ? std::string(text) : std::string();
}

// The polling threads only read requests and send replies, so a few serve many workers.
constexpr unsigned kWorkersPerPollingThread = 4;

MHD_Result CollectHeader(void* context, MHD_ValueKind, const char* key, const char* value) {
    static_cast<HttpRequest*>(context)->headers[Lower(key ? key : "")] = value ? value : "";
    return MHD_YES;
}

MHD_Result CollectQuery(void* context, MHD_ValueKind, const char* key, const char* value) {
    static_cast<HttpRequest*>(context)->query[key ? key : ""] = value ? value : "";
    return MHD_YES;
}

// The body's length as the head announces it; 0 when it names none or nothing readable (a chunked body is
// counted as it arrives).
std::size_t AnnouncedLength(const HttpRequest& request) {
    const std::string_view text = request.Header("content-length");
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    return error == std::errc{} && end == text.data() + text.size() ? length : 0;
}

}  // namespace

void AwaitHold(HttpReply& reply) {
    if (!reply.hold) return;
    std::mutex mutex;
    std::condition_variable sent;
    bool done = false;
    std::exchange(reply.hold, nullptr)(reply, [&] {
        const std::lock_guard lock(mutex);
        done = true;
        sent.notify_one();
    });
    std::unique_lock lock(mutex);
    sent.wait(lock, [&] { return done; });
}

std::string_view HttpRequest::Header(std::string_view name) const {
    const auto it = headers.find(Lower(name));
    return it == headers.end() ? std::string_view() : std::string_view(it->second);
}

std::string_view HttpRequest::Query(std::string_view name) const {
    const auto it = query.find(std::string(name));
    return it == query.end() ? std::string_view() : std::string_view(it->second);
}

struct HttpServer::Daemon {
    HttpHandler handler;
    std::size_t maxBody = 0;
    std::size_t maxQueryParameters = 0;
    SteadyClock::duration headTime{}, bodyTime{};
    MHD_Daemon* daemon = nullptr;

    // Every open connection whose request is being read, and when that reading must be over. The library restarts
    // its idle time-out with every byte that arrives, so a head sent a byte at a time would hold its connection for
    // ever; the watch ends such a connection at its deadline. A connection is in the list from its opening to its
    // closing, so that its socket is still open whenever the watch shuts it down.
    struct Reading {
        MHD_socket socket = MHD_INVALID_SOCKET;
        SteadyClock::time_point deadline = SteadyClock::time_point::max();
        bool ended = false;
    };
    std::mutex readingMutex;
    std::condition_variable watchWake;
    std::unordered_map<MHD_Connection*, Reading> reading;
    bool watchStopping = false;
    std::thread watch;

    // Requests read whole, in arrival order, whichever connection and polling thread they came on; the first free
    // worker takes the next one.
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Pending*> waiting;
    bool stopping = false;
    std::vector<std::thread> workers;
    // Replies answered and held until what their request stored is on disk; their connections stay suspended.
    std::size_t held = 0;
    std::condition_variable released;
    // Replies whose connections have been resumed and that have not been sent yet.
    std::size_t sending = 0;

    ~Daemon() {
        StopWorkers();
        StopWatch();
    }

    void StartWatch() {
        watch = std::thread([this] { Watch(); });
    }

    void StopWatch() {
        {
            const std::lock_guard lock(readingMutex);
            watchStopping = true;
        }
        watchWake.notify_all();
        if (watch.joinable()) watch.join();
    }

    void Watch() {
        pthread_setname_np(pthread_self(), "http-deadlines");
        std::unique_lock lock(readingMutex);
        while (!watchStopping) {
            watchWake.wait_for(lock, std::chrono::milliseconds(250));
            const auto now = SteadyClock::now();
            for (auto& [connection, entry] : reading)
                if (!entry.ended && entry.deadline <= now) {
                    // The polling thread sees the end, answers nothing more and closes the connection.
                    shutdown(entry.socket, SHUT_RDWR);
                    entry.ended = true;
                }
        }
    }

    // The connection's reading must end by `deadline`; max() while a worker has its request.
    void ReadBy(MHD_Connection* connection, SteadyClock::time_point deadline) {
        const std::lock_guard lock(readingMutex);
        if (const auto entry = reading.find(connection); entry != reading.end()) entry->second.deadline = deadline;
    }

    static void Connected(void* self, MHD_Connection* connection, void**, MHD_ConnectionNotificationCode code) {
        auto& d = *static_cast<Daemon*>(self);
        const std::lock_guard lock(d.readingMutex);
        if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
            d.reading.erase(connection);
            return;
        }
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info) d.reading[connection] = {info->connect_fd, SteadyClock::now() + d.headTime};
    }

    // Called with the request line, before its query is split into parameters. The library keeps every parameter
    // in a fixed pool of the connection and, when that pool runs out, closes the connection without any answer; a
    // query of more parameters than any path takes is therefore answered 414 without being split at all.
    static void* RequestLine(void* self, const char* uri, MHD_Connection* connection) {
        auto& d = *static_cast<Daemon*>(self);
        auto* pending = new Pending;
        pending->connection = connection;
        const std::size_t parameters = static_cast<std::size_t>(std::count(uri, uri + std::strlen(uri), '&')) + 1;
        if (std::strchr(uri, '?') && parameters > d.maxQueryParameters) {
            pending->tooManyParameters = true;
            // The line lies in the connection's own read buffer; without separators the query is one parameter.
            for (char* at = const_cast<char*>(uri); *at; ++at)
                if (*at == '&') *at = ';';
        }
        return pending;
    }

    void StartWorkers(unsigned count) {
        for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { Work(); });
    }

    // Lets the workers finish every request already handed to them, then ends them; later requests are answered on
    // the polling thread that read them.
    void StopWorkers() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        arrived.notify_all();
        for (auto& worker : workers) worker.join();
        workers.clear();
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return held == 0; });
        // A resumed connection sends its reply on its polling thread's next turn; stopping the daemon before that
        // would drop it.
        released.wait_for(lock, std::chrono::seconds(5), [&] { return sending == 0; });
    }

    // Called just before a worker's reply is handed to its connection.
    void Resume(Pending& pending) {
        pending.resumed = true;
        {
            const std::lock_guard lock(mutex);
            ++sending;
        }
        MHD_resume_connection(pending.connection);
    }

    void Work() {
        pthread_setname_np(pthread_self(), "http-worker");
        for (;;) {
            Pending* pending = nullptr;
            {
                std::unique_lock lock(mutex);
                arrived.wait(lock, [&] { return stopping || !waiting.empty(); });
                if (waiting.empty()) return;
                pending = waiting.front();
                waiting.pop_front();
            }
            pending->reply = Answer(pending->request);
            auto hold = std::exchange(pending->reply->hold, nullptr);
            if (!hold) {
                Resume(*pending);
                continue;
            }
            // The worker goes on with the next request; whoever learns that the reply may leave resumes its
            // connection, which is not touched again here (its polling thread may end it at once).
            {
                const std::lock_guard lock(mutex);
                ++held;
            }
            hold(*pending->reply, [this, pending] {
                Resume(*pending);
                const std::lock_guard lock(mutex);
                --held;
                released.notify_all();
            });
        }
    }

    // Suspends the connection and queues its request; false once the workers are stopping.
    bool HandToWorker(Pending& pending) {
        {
            const std::lock_guard lock(mutex);
            if (stopping) return false;
            // Suspended before any worker can see it, so that its resume never comes first.
            MHD_suspend_connection(pending.connection);
            ReadBy(pending.connection, SteadyClock::time_point::max());
            waiting.push_back(&pending);
        }
        arrived.notify_one();
        return true;
    }

    HttpReply Answer(const HttpRequest& request) const {
        try {
            return handler(request);
        } catch (const std::exception& e) {
            base::LogError("Request {} {} failed: {}", request.method, request.path, e.what());
            return {500, R"({"ok":false,"error":"The server could not complete this request."})"};
        }
    }

    // Called for the headers, for each piece of the body, once the body is whole, and again after a worker has
    // answered.
    static MHD_Result Access(void* self, MHD_Connection* connection, const char* url, const char* method, const char*,
                             const char* upload, std::size_t* uploadSize, void** state) {
        auto& d = *static_cast<Daemon*>(self);
        if (*state == nullptr) *state = RequestLine(self, "", connection);
        auto& pending = *static_cast<Pending*>(*state);
        if (!pending.headRead) {
            pending.headRead = true;
            d.ReadBy(connection, SteadyClock::now() + d.bodyTime);
            pending.request.method = method;
            pending.request.path = url;
            pending.request.peer = PeerAddress(connection);
            if (pending.tooManyParameters) {
                pending.refusedUnread = true;
                pending.reply = HttpReply{414, R"({"ok":false,"error":"The request has too many parameters."})"};
                return Send(connection, *pending.reply);
            }
            MHD_get_connection_values(connection, MHD_HEADER_KIND, CollectHeader, &pending.request);
            // A body announced larger than any path takes is refused before it is sent (a client that asked to
            // continue is never told to), so that nobody uploads for a minute to hear no.
            if (AnnouncedLength(pending.request) > d.maxBody) {
                pending.refusedUnread = true;
                pending.reply = HttpReply{413, std::string(kTooLarge)};
                return Send(connection, *pending.reply);
            }
            MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, CollectQuery, &pending.request);
            return MHD_YES;
        }
        if (pending.refusedUnread) {  // its answer is on its way; the body is not read
            *uploadSize = 0;
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            if (pending.request.body.size() + *uploadSize > d.maxBody)
                pending.request.bodyTooLarge = true;
            else
                pending.request.body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        if (!pending.reply) {
            if (d.HandToWorker(pending)) return MHD_YES;
            pending.reply = d.Answer(pending.request);
            AwaitHold(*pending.reply);
        }
        return Send(connection, *pending.reply);
    }

    static MHD_Result Send(MHD_Connection* connection, const HttpReply& reply) {
        MHD_Response* response = MHD_create_response_from_buffer(
            reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
        const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
        MHD_destroy_response(response);
        return queued;
    }

    // The request is over; a connection kept open has the head time again for its next request.
    static void Completed(void* self, MHD_Connection* connection, void** state, MHD_RequestTerminationCode) {
        auto& d = *static_cast<Daemon*>(self);
        d.ReadBy(connection, SteadyClock::now() + d.headTime);
        if (const auto* pending = static_cast<Pending*>(*state); pending && pending->resumed) {
            const std::lock_guard lock(d.mutex);
            --d.sending;
            d.released.notify_all();
        }
        delete static_cast<Pending*>(*state);
        *state = nullptr;
    }
};

bool HttpServer::IsLoopback(std::string_view host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    in_addr address{};
    const std::string text(host);
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

HttpServer::HttpServer(const ListenOptions& options, HttpHandler handler)
    : daemon_(std::make_unique<Daemon>()), host_(options.host) {
    tls_ = !options.certificatePem.empty() || !options.keyPem.empty();
    if (!IsLoopback(options.host) && (options.certificatePem.empty() || options.keyPem.empty()))
        throw std::runtime_error("Listening on " + options.host +
                                 " needs a TLS certificate and key; plain HTTP is for loopback only.");
    daemon_->handler = std::move(handler);
    daemon_->maxBody = options.maxBody;
    daemon_->maxQueryParameters = std::max<std::size_t>(1, options.maxQueryParameters);
    const auto seconds = [](double count) {
        return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(count));
    };
    daemon_->headTime = seconds(options.headSeconds);
    daemon_->bodyTime = seconds(options.bodySeconds);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options.port);
    const std::string bindHost = options.host == "localhost" ? "127.0.0.1" : options.host;
    if (inet_pton(AF_INET, bindHost.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("Cannot listen on " + options.host + ": give an IPv4 address");

    const unsigned workers = std::max(1u, options.threads);
    daemon_->StartWorkers(workers);
    daemon_->StartWatch();
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (tls_) flags |= MHD_USE_TLS;
    std::vector<MHD_OptionItem> items = {
        {MHD_OPTION_SOCK_ADDR, 0, &address},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Daemon::Completed), daemon_.get()},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Daemon::Connected), daemon_.get()},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&Daemon::RequestLine), daemon_.get()},
        {MHD_OPTION_CONNECTION_TIMEOUT, 30, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, static_cast<intptr_t>(std::max(1u, options.connections)), nullptr},
    };
    // Beyond its share, an address's new connections are closed at once; the rest stay for other addresses.
    if (options.connectionsPerAddress > 0)
        items.push_back(
            {MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<intptr_t>(options.connectionsPerAddress), nullptr});
    // One polling thread is the daemon's own; a pool is asked for only when it has more than one.
    if (const unsigned pollers = workers / kWorkersPerPollingThread; pollers > 1)
        items.push_back({MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(pollers), nullptr});
    if (tls_) {
        items.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(options.certificatePem.c_str())});
        items.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(options.keyPem.c_str())});
    }
    items.push_back({MHD_OPTION_END, 0, nullptr});
    daemon_->daemon = MHD_start_daemon(flags, options.port, nullptr, nullptr, &Daemon::Access, daemon_.get(),
                                       MHD_OPTION_ARRAY, items.data(), MHD_OPTION_END);
    if (!daemon_->daemon) throw std::runtime_error(fmt::format("Cannot listen on {}:{}", options.host, options.port));
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_->daemon, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : options.port;
}

HttpServer::~HttpServer() {
    if (!daemon_) return;
    // No connection may stay suspended when the daemon stops: the workers answer theirs first, and the replies held
    // for the disk leave.
    daemon_->StopWorkers();
    if (daemon_->daemon) MHD_stop_daemon(daemon_->daemon);
}

std::string HttpServer::Origin() const { return fmt::format("{}://{}:{}", tls_ ? "https" : "http", host_, port_); }

}  // namespace server
