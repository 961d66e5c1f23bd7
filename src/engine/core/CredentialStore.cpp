#include "engine/core/CredentialStore.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Log.h"
#include "engine/core/Application.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "org.quillmoor.Tallory.Credential",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// The keyring answers only on a session bus where the secrets service runs or can be started; asking a bus
// without one would wait for its activation time-out.
bool SecretServiceReachable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    auto ask = [&](const char* method, GVariant* parameters) -> GVariant* {
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", method, parameters, nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
        g_clear_error(&error);
        return reply;
    };
    bool reachable = false;
    if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"))) {
        gboolean has = FALSE;
        g_variant_get(owned, "(b)", &has);
        reachable = has;
        g_variant_unref(owned);
    }
    if (!reachable)
        if (GVariant* names = ask("ListActivatableNames", nullptr)) {
            GVariantIter* iter = nullptr;
            const gchar* name = nullptr;
            g_variant_get(names, "(as)", &iter);
            while (g_variant_iter_next(iter, "&s", &name)) reachable = reachable || std::strcmp(name, "org.freedesktop.secrets") == 0;
            g_variant_iter_free(iter);
            g_variant_unref(names);
        }
    g_object_unref(bus);
    return reachable;
}

// Writes `content` to `path` through an owner-only temporary file, synced and renamed, then syncs the folder.
bool WriteOwnerOnly(const std::filesystem::path& path, std::string_view content) {
    const auto temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const ssize_t got = ::write(fd, content.data() + written, content.size() - written);
        if (got < 0 && errno == EINTR) continue;
        ok = got > 0;
        if (ok) written += static_cast<std::size_t>(got);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    try {
        base::files::SyncFolder(path.parent_path());
    } catch (const base::IoError&) {
        // The file itself is on disk; the rename follows with the folder's next sync.
    }
    return true;
}

}  // namespace

CredentialStore& CredentialStore::Shared() {
    const char* choice = std::getenv("QUILLMOOR_CREDENTIALS");
    const bool fileOnly = choice && std::string_view(choice) == "file";
    static CredentialStore shared(Application::DataFolder() / "credentials",
                                  fileOnly ? Backend::File : Backend::Automatic);
    return shared;
}

CredentialStore::CredentialStore(std::filesystem::path fileFolder, Backend backend)
    : folder_(std::move(fileFolder)), backend_(backend) {}

bool CredentialStore::KeyringAnswers() {
    if (backend_ == Backend::File) return false;
    if (!keyring_) {
        keyring_ = SecretServiceReachable();
        if (!*keyring_) base::Log::Warning("No keyring answers; credentials are kept in an owner-only file");
    }
    return *keyring_;
}

std::filesystem::path CredentialStore::FileOf(std::string_view key) const {
    return folder_ / (base::Sha256Hex(key).substr(0, 32) + ".secret");
}

bool CredentialStore::StoreInFile(std::string_view key, std::string_view secret) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    ::chmod(folder_.c_str(), 0700);
    inUse_ = Backend::File;
    if (WriteOwnerOnly(FileOf(key), secret)) return true;
    base::LogWarning("A credential could not be written to {}", folder_.string());
    return false;
}

bool CredentialStore::Store(std::string_view key, std::string_view secret) {
    if (KeyringAnswers()) {
        const std::string keyText(key), secretText(secret), label = "Quillmoor Tallory: " + keyText;
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                           secretText.c_str(), nullptr, &error, "key",
                                                           keyText.c_str(), nullptr);
        if (stored) {
            inUse_ = Backend::Keyring;
            base::files::Delete(FileOf(key));  // the keyring holds it now: no copy stays in a file
            return true;
        }
        base::LogWarning("The keyring refused a credential ({}); using the owner-only file",
                         error ? error->message : "no reason given");
        g_clear_error(&error);
    }
    return StoreInFile(key, secret);
}

std::optional<std::string> CredentialStore::Load(std::string_view key) {
    if (KeyringAnswers()) {
        const std::string keyText(key);
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "key", keyText.c_str(), nullptr);
        if (error) {
            base::LogWarning("The keyring could not be read ({})", error->message);
            g_clear_error(&error);
        }
        if (found) {
            std::string secret(found);
            secret_password_free(found);
            return secret;
        }
    }
    return base::files::TryRead(FileOf(key), 1u << 20);
}

void CredentialStore::Erase(std::string_view key) {
    if (KeyringAnswers()) {
        const std::string keyText(key);
        GError* error = nullptr;
        secret_password_clear_sync(Schema(), nullptr, &error, "key", keyText.c_str(), nullptr);
        g_clear_error(&error);
    }
    try {
        base::files::Delete(FileOf(key));
    } catch (const base::IoError& e) {
        base::LogWarning("A credential file could not be deleted: {}", e.what());
    }
}

}  // namespace engine
