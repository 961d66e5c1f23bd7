#pragma once
// The benchmark program's report: one "name value unit" line a figure.

#include <cstdio>
#include <string>

namespace bench {

class Report {
public:
    void Add(const std::string& name, double value, const std::string& unit) {
        std::printf("%s %.3f %s\n", name.c_str(), value, unit.c_str());
        std::fflush(stdout);
    }
};

void ServerFigures(Report& report);
void BattleFigures(Report& report);
void RealmFigures(Report& report);
void LiveFigures(Report& report);
void HomeFigures(Report& report);
void StartupFigure(Report& report);
void MemoryFigure(Report& report);
void SignInFigures(Report& report);
void PageFigures(Report& report);

}  // namespace bench
