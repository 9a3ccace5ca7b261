// The main of every test program: tests run on the null driver unless they
// choose the Qt driver (offscreen), with a settings directory of their own
// that is removed afterwards. All tests of a program run in one process; the
// layer is put back as new after each. A message box that a test did not ask
// for fails that test instead of waiting for a click.
#include "command/control_ids.h"
#include "output/messages.h"
#include "output/run_control.h"
#include "platform/core/system.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    TempDir home("vesk-home");
    setenv("VESK_HOME", home.path().c_str(), 1);
    if (!StartTestLayer())
        return 2;
    DefineControlSymbols();
    struct ResetAfterEachTest : testing::EmptyTestEventListener {
        void OnTestStart(const testing::TestInfo&) override { FailOnUnexpectedMessageBoxes(); }
        void OnTestEnd(const testing::TestInfo&) override {
            TestResetLayer();
            EnableMessages(true);
            SetMessageSink(nullptr);
            ClearStopRequest();
        }
    };
    testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachTest);
    int result = RUN_ALL_TESTS();
    StopTestLayer();
    return result;
}
