// The question a session asks when a server refuses encryption, as the session windows open it, answered
// with its buttons, the keyboard and the close box.

#include "windows/form_session_windows.h"
#include "windows/unencrypted_question_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

enum class Way
{
    SendButton,
    CancelButton,
    Escape,
    Enter,
    CloseBox,
};

struct WayCase
{
    const char* name;
    Way way;
    bool tick; // "Do not ask again for this profile" ticked first
    bool send;
    bool doNotAskAgain;
};

void PrintTo(const WayCase& row, std::ostream* out)
{
    *out << row.name;
}

// Answers the window once it is up, the way the row says, and keeps what it showed.
class Answerer
{
public:
    explicit Answerer(const WayCase& row)
        : row(row)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { Poll(); });
        timer.start();
    }

    bool answered = false;
    QString title;
    QString checkBoxText;
    bool cancelIsDefault = false;

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer.stop();
        answered = true;
        title = box->windowTitle();
        checkBoxText = box->checkBox() ? box->checkBox()->text() : QString();
        cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
        if (row.tick && box->checkBox())
            box->checkBox()->click();
        switch (row.way) {
        case Way::SendButton:
            box->button(QMessageBox::Ok)->click();
            break;
        case Way::CancelButton:
            box->button(QMessageBox::Cancel)->click();
            break;
        case Way::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Way::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Way::CloseBox:
            box->close();
            break;
        }
        // A way that did not close it fails the test below; the window must not stay up.
        if (box->isVisible())
            box->reject();
    }

    WayCase row;
    QTimer timer;
};

class UnencryptedQuestionWindowTest : public ::testing::TestWithParam<WayCase>
{
};

TEST_P(UnencryptedQuestionWindowTest, OnlySendUnencryptedSendsAndTheCheckboxCountsOnlyWithIt)
{
    const WayCase& row = GetParam();
    Answerer answerer(row);
    FormSessionWindows windows;

    const SendUnencryptedAnswer answer = windows.AskToSendUnencrypted();

    ASSERT_TRUE(answerer.answered);
    EXPECT_EQ(answerer.title, QStringLiteral("Unencrypted Connection"));
    EXPECT_EQ(answerer.checkBoxText, QStringLiteral("Do not ask again for this profile"));
    EXPECT_TRUE(answerer.cancelIsDefault);
    EXPECT_EQ(answer.send, row.send);
    EXPECT_EQ(answer.doNotAskAgain, row.doNotAskAgain);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnencryptedQuestionWindowTest,
                         ::testing::Values(WayCase{"SendUnencrypted", Way::SendButton, false, true, false},
                                           WayCase{"SendUnencryptedTicked", Way::SendButton, true, true, true},
                                           WayCase{"CancelSessionTicked", Way::CancelButton, true, false, false},
                                           WayCase{"EscapeTicked", Way::Escape, true, false, false},
                                           WayCase{"EnterTicked", Way::Enter, true, false, false},
                                           WayCase{"CloseBoxTicked", Way::CloseBox, true, false, false}),
                         [](const ::testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

} // namespace
