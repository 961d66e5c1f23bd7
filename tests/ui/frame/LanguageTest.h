#pragma once
// A test that may change the interface language: it leaves the language, its stored setting and the resource
// root as it found them, so that the tests of one program pass in any order.

#include "../KeptLanguage.h"

#include <gtest/gtest.h>

#include <optional>

namespace testing_support {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { kept_.emplace(); }
    void TearDown() override { kept_.reset(); }

private:
    std::optional<KeptLanguage> kept_;
};

}  // namespace testing_support
