#pragma once
// The page "Admin / Testing": buttons for the administration commands on the signed-in settlement and a link to the
// server's administration panel, for administrator accounts only. The two destructive commands only ask; the
// shared page frame shows their confirmation card.

#include "ui/frame/OperatorLinks.h"
#include "ui/frame/Screen.h"

#include <string>

namespace ui {

class TalloryUI;

class AdminPage final : public Screen {
public:
    static constexpr std::size_t kLogLines = 30;

    explicit AdminPage(TalloryUI& owner) : ui(owner) {}
    void Draw() override;

    int resource = 0;
    std::string amount = "100";
    int adminResident = 0;
    std::string level = "5";

private:
    OperatorPageLink pageLink_;  // the administration page last asked for
    void Run(const std::string& command, int index = 0, const std::string& value = {});
    // A button "<caption><True|False>" that runs the command.
    // A button that names a flag with its state and runs the command that flips it.
    void Toggle(const char* caption, const char* command);
    std::string Field(const std::string& value, const char* name);
    void Grants();
    void Residents();
    void Teleports();
    void Log();
    TalloryUI& ui;
};

}  // namespace ui
