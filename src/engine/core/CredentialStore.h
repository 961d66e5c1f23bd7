#pragma once
// Protected storage for secrets such as the sign-in token: the desktop's keyring through libsecret, and where no
// keyring answers, an owner-only file in the data folder ("credentials/", mode 0700, files 0600). Secrets never
// reach the log.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CredentialStore {
public:
    enum class Backend { Automatic, Keyring, File };

    // The store of the data folder; `QUILLMOOR_CREDENTIALS=file` keeps it off the keyring.
    static CredentialStore& Shared();

    CredentialStore(std::filesystem::path fileFolder, Backend backend = Backend::Automatic);

    // True when stored.
    bool Store(std::string_view key, std::string_view secret);
    std::optional<std::string> Load(std::string_view key);
    void Erase(std::string_view key);

    // Where the secrets went last: the keyring or the file folder.
    Backend InUse() const { return inUse_; }

private:
    bool KeyringAnswers();
    std::filesystem::path FileOf(std::string_view key) const;
    bool StoreInFile(std::string_view key, std::string_view secret);

    std::filesystem::path folder_;
    Backend backend_;
    Backend inUse_ = Backend::File;
    std::optional<bool> keyring_;
};

}  // namespace engine
