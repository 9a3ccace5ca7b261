// The PDF printer's setup dialog, reached as a program reaches it (its
// driver's DeviceMode entry) and driven through the layer: the folder it
// keeps must be a folder, made on request when it is missing.
#include "platform/core/dialog.h"
#include "platform/core/printing.h"
#include "platform/core/window.h"
#include "platform/host/profile.h"
#include "support/layer_testing.h"
#include "support/message_boxes.h"
#include "support/test_env.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PdfSetup : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(m_kept);
        WriteFile(m_work.file("file.txt"), "x");
        WritePrivateProfileString("Printer PDF", "Folder", m_kept.c_str(), "vesk.ini");
        SetMessageBoxHook([this](const MessageBoxCall& call) {
            m_asked.push_back(call);
            return m_asked.size() <= m_answers.size() ? m_answers[m_asked.size() - 1] : IDOK;
        });
    }
    void TearDown() override { FailOnUnexpectedMessageBoxes(); }

    // Types a folder into the setup dialog and presses Enter; `then` sees
    // the dialog afterwards (still open, or not) and may close it.
    void TypeFolder(const std::string& folder, std::function<void(HWND)> then = nullptr) {
        OnNextDialog([&](HWND dialog) {
            SetDlgItemText(dialog, kPdfFolderBox, folder.c_str());
            TestPressKey(VK_RETURN);
            if (then) {
                TestPumpMessages();
                then(dialog);
            }
        });
        HMODULE driver = LoadLibrary("PDF.DRV");
        auto deviceMode = reinterpret_cast<DEVICEMODEPROC>(GetProcAddress(driver, "DeviceMode"));
        ASSERT_NE(deviceMode, nullptr);
        deviceMode(nullptr, driver, "PDF", m_kept.c_str());
        FreeLibrary(driver);
    }

    std::string Folder() const {
        char value[512] = {};
        GetPrivateProfileString("Printer PDF", "Folder", "", value, sizeof value, "vesk.ini");
        return value;
    }

    TempDir m_work;
    std::string m_kept = m_work.file("kept");
    std::vector<MessageBoxCall> m_asked;
    std::vector<int> m_answers;
};

TEST_F(PdfSetup, AnExistingFolderIsKeptWithoutAQuestion) {
    std::string other = m_work.file("other");
    fs::create_directories(other);
    TypeFolder(other);
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(Folder(), other);
}

// No keeps the dialog open with nothing made; Yes makes the folder with the
// folders above it and keeps it.
TEST_F(PdfSetup, AMissingFolderIsMadeOnlyWhenTheUserSaysYes) {
    std::string wanted = m_work.file("new/deeper/pdf");
    m_answers = {IDNO, IDYES};
    bool openAfterNo = false;
    TypeFolder(wanted, [&](HWND dialog) {
        openAfterNo = IsWindowVisible(dialog) && !fs::exists(m_work.file("new"));
        TestPressKey(VK_RETURN);
    });
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[0].text, "The folder " + wanted + " does not exist.\nCreate it?");
    EXPECT_EQ(m_asked[0].caption, "PDF Printer Setup");
    EXPECT_EQ(m_asked[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_TRUE(openAfterNo);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(Folder(), wanted);
}

// What cannot be a folder is reported, the dialog stays and Cancel keeps the
// folder that was.
TEST_F(PdfSetup, WhatCannotBeAFolderIsRefused) {
    struct Case {
        std::string typed;
        std::vector<int> answers;
        std::vector<std::string> messages;
    };
    std::string file = m_work.file("file.txt");
    std::string belowFile = m_work.file("file.txt/pdf");
    const Case cases[] = {
        {file, {}, {file + " is not a folder."}},
        {belowFile,
         {IDYES, IDOK},
         {"The folder " + belowFile + " does not exist.\nCreate it?",
          "Cannot create " + belowFile + ": Not a directory"}},
    };
    for (const Case& c : cases) {
        m_asked.clear();
        m_answers = c.answers;
        bool stayed = false;
        TypeFolder(c.typed, [&](HWND dialog) {
            stayed = IsWindowVisible(dialog);
            TestPressKey(VK_ESCAPE);
        });
        std::vector<std::string> messages;
        for (const MessageBoxCall& call : m_asked)
            messages.push_back(call.text);
        EXPECT_EQ(messages, c.messages) << c.typed;
        EXPECT_TRUE(stayed) << c.typed;
        EXPECT_EQ(Folder(), m_kept) << c.typed;
    }
}

} // namespace
