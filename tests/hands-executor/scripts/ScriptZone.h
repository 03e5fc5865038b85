#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Sets the time zone a test runs in, so no result depends on the machine's own.
class ScriptZone : public ::testing::Test {
protected:
    void useZone(const char* zone);
    void TearDown() override;

private:
    std::optional<std::string> saved_ = savedZone();
    static std::optional<std::string> savedZone();
};
