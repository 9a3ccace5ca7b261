/*
 * Installs a message-box hook that records a test failure with the box's caption and text, then
 * answers IDOK.
 */
#include "support/message_boxes.h"

#include "support/layer_testing.h"
#include "platform/win_types.h"

#include <gtest/gtest.h>

void FailOnUnexpectedMessageBoxes() {
    SetMessageBoxHook([](const MessageBoxCall& call) {
        ADD_FAILURE() << "unexpected message box \"" << call.caption << "\": " << call.text;
        return IDOK;
    });
}
