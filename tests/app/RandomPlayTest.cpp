// Every page of the real game opened in turn and a seeded stream of random taps, drags, wheel turns and keys let
// loose on it, against the game's own local server. The game must not crash, trip a sanitizer or log an error.
// QUILLMOOR_RANDOM_SEED replays a failing stream; QUILLMOOR_RANDOM_EVENTS sets how many events a page gets.

#include "Player.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "core/GameService.h"
#include "ui/frame/TalloryUI.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

using playtest::Player;

constexpr const char* kEmail = "moth@example.org";
constexpr const char* kPassword = "moonlit-lanterns";

const char* const kPages[] = {
    "Build",        "Builders",       "Expansions",       "Building",     "Residents",     "Resident",
    "Quests",       "Bag",            "Speed-ups",        "Tallory layouts", "Sentinels",  "Infirmary",
    "Airship",      "Creatures",      "Formation",        "Creature",     "Summoner",      "Profile",
    "Power",        "Climb",          "Halloween",        "World",        "Regions",       "Marches",
    "Arena",        "Legends",        "World boss",       "Frontier",     "Join raid",     "Guild directory",
    "Guild",        "Guild activities", "Notifications",  "Chat",         "Inbox",         "Requests",
    "Store",        "Shop",           "Research",         "VIP",          "Settings",      "Change password",
    "Chat language", "Privacy & Safety",
};

// Random input for one page: the pointer anywhere in the window, keys a player might press.
class Stream {
public:
    explicit Stream(unsigned seed) : random_(seed) {}

    void Event(Player& p) {
        const glm::vec2 at = Point(p);
        switch (Pick(10)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4: p.Tap(at); break;
            case 5:
            case 6: p.Drag(at, Point(p), 2 + Pick(8)); break;
            case 7: p.Wheel(at, static_cast<float>(Pick(7)) - 3); break;
            case 8: p.Key(kKeys[Pick(std::size(kKeys))]); break;
            default: p.Type(kTexts[Pick(std::size(kTexts))]); break;
        }
    }

private:
    static constexpr SDL_Keycode kKeys[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_TAB,  SDLK_BACKSPACE, SDLK_DELETE,
                                            SDLK_LEFT,   SDLK_RIGHT,  SDLK_UP,   SDLK_DOWN,      SDLK_HOME,
                                            SDLK_END,    SDLK_a,      SDLK_SPACE};
    static constexpr const char* kTexts[] = {"7", "Moon", "é", "🌙", "  ", "-1", "99999999999", "<b>", "ﺎﻠﻗ"};

    int Pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_)); }
    glm::vec2 Point(Player& p) {
        int w = 0, h = 0;
        SDL_GetWindowSize(p.Platform().Window(), &w, &h);
        return {std::uniform_real_distribution<float>(0, static_cast<float>(w))(random_),
                std::uniform_real_distribution<float>(0, static_cast<float>(h))(random_)};
    }

    std::mt19937 random_;
};

unsigned Seed() {
    if (const char* chosen = std::getenv("QUILLMOOR_RANDOM_SEED"); chosen && *chosen)
        return static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
    return std::random_device{}();
}

int EventsAPage() {
    if (const char* chosen = std::getenv("QUILLMOOR_RANDOM_EVENTS"); chosen && *chosen) return std::atoi(chosen);
    return 25;
}

// Back in the tallory when a random tap signed the player out or left a gate standing.
void BackIn(Player& p) {
    if (p.Game().LoggedIn()) return;
    p.Frames(30);
    if (p.Game().LoggedIn()) return;
    if (p.Sees("Sign In") || p.Sees("Create Account")) p.SignIn(kEmail, kPassword);
}

}  // namespace

TEST(RandomPlay, EveryPageTakesARandomStreamOfInputWithoutAFault) {
    const auto folder = std::filesystem::temp_directory_path() / ("quillmoor-random-" + base::NewGuid());
    base::files::MakeFolders(folder);
    setenv("QUILLMOOR_DATA", folder.c_str(), 1);
    setenv("QUILLMOOR_CREDENTIALS", "file", 1);
    unsetenv("QUILLMOOR_SERVER");
    const unsigned seed = Seed();
    const int events = EventsAPage();

    const std::string failure = playtest::InOwnProcess([&] {
        Player p;
        p.SignUp("Moth", kEmail, kPassword);
        Stream stream(seed);
        for (const char* page : kPages) {
            BackIn(p);
            p.Game().UI->Open(page);
            p.Frames(3);
            for (int i = 0; i < events; ++i) {
                stream.Event(p);
                if (!p.Errors().empty())
                    p.Fail(fmt::format("random input on the page \"{}\" without a logged error (event {}: {})", page,
                                       i, p.Errors().front()));
            }
        }
    });
    EXPECT_EQ(failure, "") << "seed " << seed << " (set QUILLMOOR_RANDOM_SEED to replay it)";
    base::files::DeleteTree(folder);
}
