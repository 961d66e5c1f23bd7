// quillmoor-bench: the game's figures, one "name value unit" line each. With names as arguments, only those groups
// run ("server", "battle", "realm").

#include "Bench.h"

#include <cstring>

int main(int argc, char** argv) {
    bench::Report report;
    const auto wanted = [&](const char* group) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], group) == 0) return true;
        return false;
    };
    if (wanted("server")) bench::ServerFigures(report);
    if (wanted("battle")) bench::BattleFigures(report);
    if (wanted("realm")) bench::RealmFigures(report);
    return 0;
}
