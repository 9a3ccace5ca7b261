// Driving a dialog in a test as the user does, through the layer: reading and
// typing into its controls, clicking, picking from its lists, and opening a
// utility's dialog to get the command line it builds.
#pragma once

#include "platform/win_types.h"
#include "support/test_env.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

std::string Text(HWND dialog, int id);
bool Checked(HWND dialog, int id);
void Click(HWND dialog, int id);
// Replaces a box's text by typing.
void TypeInto(HWND dialog, int id, const std::string& text);
// Double-clicks a list's entry, found by its whole text.
void Pick(HWND dialog, int listId, const char* entry);

// A test of utility dialogs, in a fresh working directory of its own.
class UtilityDialogFixture : public testing::Test {
  protected:
    // Opens the dialog, lets `drive` work it, and answers the command line its
    // OK built (empty after Cancel).
    static std::string Run(const char* name, DLGPROC proc, std::function<void(HWND)> drive);

    TempDir m_work;
    ChangeDir m_into{m_work.path()};
};
