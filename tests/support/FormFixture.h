#pragma once

#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "app/Form1.h"

// A created form on the fake platform, with a temporary folder of its own
// that is removed afterwards. A test that needs more set-up calls
// FormInTempDir::SetUp() first.
class FormInTempDir : public ::testing::Test {
protected:
    FakePlatform platform;
    TForm1 form{platform};
    TempDir dir;

    void SetUp() override { form.FormCreate(); }
};
