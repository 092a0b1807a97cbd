// A head-less screen for tests that need one (menus, dialogs, the shell).
#pragma once

#include "platform/display/screen.h"

#include <gtest/gtest.h>

class HeadlessScreen : public ::testing::Environment {
public:
    void SetUp() override
    {
        DisplayOptions options;
        options.headless = true;
        std::string error;
        ASSERT_TRUE(StartDisplay(options, error)) << error;
    }
    void TearDown() override { StopDisplay(); }
};
