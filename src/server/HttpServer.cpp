#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <base/Log.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace server {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

struct Pending {
    HttpRequest request;
};

MHD_Result CollectHeader(void* context, MHD_ValueKind, const char* key, const char* value) {
    static_cast<HttpRequest*>(context)->headers[Lower(key ? key : "")] = value ? value : "";
    return MHD_YES;
}

MHD_Result CollectQuery(void* context, MHD_ValueKind, const char* key, const char* value) {
    static_cast<HttpRequest*>(context)->query[key ? key : ""] = value ? value : "";
    return MHD_YES;
}

}  // namespace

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
    MHD_Daemon* daemon = nullptr;

    static MHD_Result Access(void* self, MHD_Connection* connection, const char* url, const char* method, const char*,
                             const char* upload, std::size_t* uploadSize, void** state) {
        auto& d = *static_cast<Daemon*>(self);
        if (*state == nullptr) {
            auto* pending = new Pending;
            pending->request.method = method;
            pending->request.path = url;
            MHD_get_connection_values(connection, MHD_HEADER_KIND, CollectHeader, &pending->request);
            MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, CollectQuery, &pending->request);
            *state = pending;
            return MHD_YES;
        }
        auto* pending = static_cast<Pending*>(*state);
        if (*uploadSize > 0) {
            if (pending->request.body.size() + *uploadSize > d.maxBody)
                pending->request.bodyTooLarge = true;
            else
                pending->request.body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        HttpReply reply;
        try {
            reply = d.handler(pending->request);
        } catch (const std::exception& e) {
            base::LogError("Request {} {} failed: {}", pending->request.method, pending->request.path, e.what());
            reply = {500, R"({"ok":false,"error":"The server could not complete this request."})"};
        }
        MHD_Response* response =
            MHD_create_response_from_buffer(reply.body.size(), reply.body.data(), MHD_RESPMEM_MUST_COPY);
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
        const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
        MHD_destroy_response(response);
        return queued;
    }

    static void Completed(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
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

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options.port);
    const std::string bindHost = options.host == "localhost" ? "127.0.0.1" : options.host;
    if (inet_pton(AF_INET, bindHost.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("Cannot listen on " + options.host + ": give an IPv4 address");

    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG;
    if (tls_) flags |= MHD_USE_TLS;
    std::vector<MHD_OptionItem> items = {
        {MHD_OPTION_SOCK_ADDR, 0, &address},
        {MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(std::max(1u, options.threads)), nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Daemon::Completed), nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, 30, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, 1000, nullptr},
    };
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
    if (daemon_ && daemon_->daemon) MHD_stop_daemon(daemon_->daemon);
}

std::string HttpServer::Origin() const { return fmt::format("{}://{}:{}", tls_ ? "https" : "http", host_, port_); }

}  // namespace server
