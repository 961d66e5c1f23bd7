#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Json.h"
#include "engine/core/Messages.h"
#include "engine/platform/Desktop.h"
#include "engine/platform/PhoneBridge.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPicker = "com.quillmoortallory.feedback.FeedbackPicker";
constexpr std::string_view kReceiver = "PickerTest";

struct PickAnswer {
    std::string owner;
    std::string error;
    std::vector<std::string> paths;
    JSON_FIELDS(owner, error, paths);
};

// The file dialog through a stand-in chooser first on PATH: a shell script (builtins only, for PATH holds nothing
// else) that writes the arguments it was given one a line, prints the lines of its answer file and exits with its
// code. The environment and the working folder come back as they were.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("quillmoor-picker-" + base::NewGuid());
        fs::create_directories(folder_ / "bin");
        fs::create_directories(folder_ / "photos");
        // An unset variable is kept as nullopt, apart from an empty one, so TearDown can unset it
        // again. The values are copied because the setenv calls below may overwrite what getenv
        // pointed to.
        for (const char* name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY", "QUILLMOOR_DATA"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        ::setenv("PATH", (folder_ / "bin").c_str(), 1);
        ::setenv("DISPLAY", ":7", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("QUILLMOOR_DATA", (folder_ / "data").c_str(), 1);
        workingFolder_ = fs::current_path();
        fs::current_path(folder_);  // where a shell would run `$(touch ...)` from a file name
    }
    void TearDown() override {
        // The process leaves the folder before it is deleted, so it does not stay in a directory
        // that is gone.
        fs::current_path(workingFolder_);
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Installs the stand-in chooser under `name`, answering these lines with this exit code.
    void Chooser(const std::string& name, const std::vector<std::string>& answer, int exitCode) {
        const fs::path program = folder_ / "bin" / name;
        // `$0` is the script's own path, so the arguments, answer and code lie beside it under the
        // same name. `IFS=` and `-r` keep blanks and backslashes in a line. The argument file is
        // written anew at each start, but installing a chooser again leaves the last one in place.
        base::files::WriteDurably(program, "#!/bin/sh\n"
                                           "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                                           "while IFS= read -r line; do printf '%s\\n' \"$line\"; done < \"$0.answer\"\n"
                                           "read -r code < \"$0.code\"\n"
                                           "exit \"$code\"\n");
        ::chmod(program.c_str(), 0755);
        std::string lines;
        // Each line needs its line feed: the script's loop stops without printing a last line that
        // has none.
        for (const auto& line : answer) lines += line + "\n";
        base::files::WriteDurably(program.string() + ".answer", lines);
        base::files::WriteDurably(program.string() + ".code", std::to_string(exitCode) + "\n");
    }
    // The arguments the chooser `name` was started with, one a line.
    std::string ArgumentsOf(const std::string& name) const {
        return base::files::TryRead(folder_ / "bin" / (name + ".args")).value_or("(not started)");
    }
    fs::path Photo(const std::string& name, const std::string& bytes) const {
        const fs::path file = folder_ / "photos" / name;
        base::files::WriteDurably(file, bytes);
        return file;
    }

    // Asks the bridge as the game does and waits for the answer that the picker always sends.
    PickAnswer Pick(std::string_view method, std::vector<BridgeArg> args) {
        std::optional<std::string> heard;
        const std::string answer = method == "open" ? "OnFeedbackPhotos" : "OnAvatarPhoto";
        const int handle = Messages::Listen(std::string(kReceiver), answer, [&](const std::string& text) { heard = text; });
        PhoneBridge::CallStatic(kPicker, method, args);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!heard && std::chrono::steady_clock::now() < end) {
            // The answer reaches the listener through Deliver, so waiting without this call would
            // only run out the 10 seconds.
            Messages::Deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The listener refers to a local variable, so it is removed before the function returns.
        Messages::Unlisten(handle);
        EXPECT_TRUE(heard) << "the picker answers";
        return heard ? base::FromJson<PickAnswer>(*heard) : PickAnswer{};
    }

    fs::path folder_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    fs::path workingFolder_;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

TEST_F(PickerTest, ChosenPhotosArriveAsCopiesWhateverTheirNamesHold) {
    // Holds what a shell would act on, such as a semicolon, backquotes and `$(...)`, along with
    // quotes, blanks and an extension in capitals.
    const std::string odd = "my photo; $(touch pwned) `touch pwned2` 'x' \"y\" & | * ~.PNG";
    const auto first = Photo(odd, "first image bytes");
    const auto second = Photo("second.jpg", "second image bytes");
    const auto text = Photo("notes.txt", "not an image");
    // Of the four printed paths two are photos that exist, and they must come back in the order
    // chosen.
    Chooser("zenity", {first.string(), text.string(), (folder_ / "photos" / "gone.png").string(), second.string()}, 0);

    const auto answer = Pick("open", {std::string(kReceiver), "42", 3});
    EXPECT_EQ(answer.owner, "42");
    EXPECT_EQ(answer.error, "");
    ASSERT_EQ(answer.paths.size(), 2u) << "a text file and a missing one are skipped";
    EXPECT_EQ(base::files::Read(answer.paths[0]), "first image bytes");
    EXPECT_EQ(base::files::Read(answer.paths[1]), "second image bytes");
    for (const auto& copy : answer.paths)
        EXPECT_EQ(fs::path(copy).parent_path(), folder_ / "data" / "Picked") << "a copy, never the player's file";
    EXPECT_EQ(fs::path(answer.paths[0]).extension(), ".png") << "the extension in lower case";
    EXPECT_EQ(fs::path(answer.paths[1]).extension(), ".jpg");
    EXPECT_EQ(base::files::Read(first), "first image bytes") << "the player's own file is untouched";
    EXPECT_FALSE(fs::exists(folder_ / "pwned") || fs::exists(folder_ / "pwned2")) << "no file name ran as a command";

    // Each argument reaches the chooser whole: the filter's bar and stars, the separator's line feed.
    EXPECT_EQ(ArgumentsOf("zenity"),
              Lines({"--file-selection", "--title=Choose a photo", "--separator=\n",
                     "--file-filter=Images | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG", "--multiple"}));

    // No more photos than asked for.
    Chooser("zenity", {first.string(), second.string()}, 0);
    EXPECT_EQ(Pick("open", {std::string(kReceiver), "42", 1}).paths.size(), 1u);
}

// A wide picture of noise, which compresses badly: its left and right quarters are red, the middle is green.
std::string WidePhoto(int width, int height) {
    Image image(width, height);
    std::uint32_t seed = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Six bits are left, so noise lies between 0 and 63, far from the green of 200, and
            // the tests can tell the areas apart at 150.
            const auto noise = static_cast<std::uint8_t>(seed >> 26);
            // At a width of 1200 the middle runs from x = 300 to 899, exactly the centre square of
            // a picture 600 high.
            const bool middle = x >= width / 4 && x < width - width / 4;
            image.Set(x, y, middle ? Rgba8{noise, 200, noise, 255} : Rgba8{230, noise, noise, 255});
        }
    return EncodePng(image);
}

TEST_F(PickerTest, WithoutZenityTheOtherChooserIsAskedForOnePhoto) {
    const std::string wide = WidePhoto(1200, 600);
    const auto photo = Photo("avatar photo (1).png", wide);
    Chooser("kdialog", {photo.string()}, 0);
    const auto answer = Pick("openAvatar", {std::string(kReceiver), "7"});
    ASSERT_EQ(answer.paths.size(), 1u);
    EXPECT_EQ(ArgumentsOf("kdialog"),
              Lines({"--title", "Choose a photo", "--getopenfilename", ".", "*.png *.jpg *.jpeg|Images"}));

    // The copy is the centre square, shrunk to 512 pixels, small enough to upload.
    const std::string copy = base::files::Read(answer.paths[0]);
    EXPECT_LE(copy.size(), 512u * 1024u);
    const Image square = DecodeImage(copy);
    EXPECT_EQ(square.Width(), 512);
    EXPECT_EQ(square.Height(), 512);
    EXPECT_GT(square.Get(256, 256).g, 150) << "the middle of the picture";
    // Pixel 2 of 512 comes from about x = 300 + 2 * 600 / 512, or 302, which is green. Had the
    // whole width been squeezed in, it would come from about x = 5, which is red.
    EXPECT_GT(square.Get(2, 256).g, 150) << "the red sides are cut away";
    EXPECT_EQ(base::files::Read(photo), wide) << "the player's own file is untouched";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "data" / "Picked"), fs::directory_iterator{}), 1)
        << "only the prepared copy is left";

    // A small picture keeps its size; one that is no picture is refused with a text.
    Chooser("kdialog", {Photo("tiny.png", WidePhoto(90, 60)).string()}, 0);
    const auto tiny = Pick("openAvatar", {std::string(kReceiver), "7"});
    ASSERT_EQ(tiny.paths.size(), 1u);
    // The shorter side of 90 x 60 sets the square, and it is not enlarged to 512.
    EXPECT_EQ(DecodeImage(base::files::Read(tiny.paths[0])).Width(), 60);
    Chooser("kdialog", {Photo("broken.png", "not a picture").string()}, 0);
    const auto broken = Pick("openAvatar", {std::string(kReceiver), "7"});
    EXPECT_TRUE(broken.paths.empty());
    EXPECT_EQ(broken.error, "This photo could not be opened.");
}

TEST_F(PickerTest, ACancelAndNoDisplayAnswerWithNothingAMissingChooserSaysWhy) {
    const auto photo = Photo("kept.png", "bytes");
    Chooser("zenity", {photo.string()}, 1);  // what was printed before a cancel is not a choice
    const auto cancelled = Pick("open", {std::string(kReceiver), "42", 3});
    EXPECT_EQ(cancelled.owner, "42");
    EXPECT_TRUE(cancelled.paths.empty());
    EXPECT_EQ(cancelled.error, "");

    ::unsetenv("DISPLAY");
    Chooser("zenity", {photo.string()}, 0);
    // The cancelled run left its argument file behind, which would be mistaken for a start.
    fs::remove(folder_ / "bin" / "zenity.args");
    EXPECT_TRUE(Pick("open", {std::string(kReceiver), "42", 3}).paths.empty());
    EXPECT_EQ(ArgumentsOf("zenity"), "(not started)") << "no display, no dialog";

    ::setenv("DISPLAY", ":7", 1);
    // With DISPLAY set again and no chooser left on PATH, the answer has to name the missing
    // program and not pass for a cancel.
    fs::remove(folder_ / "bin" / "zenity");
    const auto missing = Pick("openAvatar", {std::string(kReceiver), "7"});
    EXPECT_EQ(missing.owner, "7");
    EXPECT_TRUE(missing.paths.empty());
    EXPECT_EQ(missing.error, "This computer has no photo chooser. Install zenity or kdialog to pick photos.")
        << "the player learns why no dialog opened";
    EXPECT_EQ(Pick("open", {std::string(kReceiver), "42", 3}).error, missing.error) << "for screenshots too";
}

// The link opener runs as long as the browser it starts, so its failure ("no method available") is heard later.
TEST_F(PickerTest, AnOpenerThatFindsNoBrowserIsHeardAsAFailedLink) {
    const std::string url = "https://x.example/quillmoor/terms.html";
    const auto wait = [](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };

    Chooser("xdg-open", {}, 0);
    // The flag is shared because the opener may end after OpenLink has returned, and atomic
    // because it may be set from another thread. It turns true on failure, so false is the good
    // result here.
    auto opened = std::make_shared<std::atomic<bool>>(false);
    ASSERT_TRUE(Desktop::OpenLink(url, opened));
    // The whole line is compared, since the file may be read while the script is still writing it.
    wait([&] { return ArgumentsOf("xdg-open") == url + "\n"; });
    EXPECT_EQ(ArgumentsOf("xdg-open"), url + "\n");
    // The script writes its arguments before it exits, so this pause leaves time for the exit to
    // be noticed; a check made at once would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(opened->load()) << "an opener that ends well leaves the link opened";

    Chooser("xdg-open", {}, 3);
    auto failed = std::make_shared<std::atomic<bool>>(false);
    // True means only that the opener was started; its exit code 3 shows up later through the
    // flag.
    ASSERT_TRUE(Desktop::OpenLink(url, failed)) << "the opener starts";
    wait([&] { return failed->load(); });
    EXPECT_TRUE(failed->load()) << "its failing exit is reported";
}

}  // namespace
}  // namespace engine
