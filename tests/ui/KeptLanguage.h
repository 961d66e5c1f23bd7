#pragma once
// Keeps the interface language, its stored setting and the resource root as they were when it was made, and puts
// them back when it goes, so that a test may change the language and the tests of one program pass in any order.

#include "engine/core/Resources.h"
#include "engine/core/StoredSettings.h"
#include "ui/frame/Locale020.h"

#include <filesystem>
#include <string>

namespace testing_support {

class KeptLanguage {
public:
    KeptLanguage()
        : language_(ui::Locale020::Language()),
          stored_(engine::StoredSettings::Shared().GetString(ui::Locale020::kSetting)),
          root_(engine::Resources::Root()) {}
    ~KeptLanguage() {
        if (engine::Resources::Root() != root_) {
            engine::Resources::SetRoot(root_);
            ui::Locale020::UseFonts(nullptr);
        }
        // A language that was still unread goes back to unread, so the next first use reads the setting again.
        if (language_.empty())
            ui::Locale020::Reset();
        else
            ui::Locale020::Set(language_);
        engine::StoredSettings::Shared().SetString(ui::Locale020::kSetting, stored_);
    }
    KeptLanguage(const KeptLanguage&) = delete;
    KeptLanguage& operator=(const KeptLanguage&) = delete;

private:
    std::string language_;
    std::string stored_;
    std::filesystem::path root_;
};

}  // namespace testing_support
