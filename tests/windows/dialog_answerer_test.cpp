/*
 * Opens real message boxes and input dialogs through Qt's static calls and checks that queued
 * answers close them. Answers are queued first, because those calls block until the dialog is
 * closed, and they are used in the order given. What each dialog showed is kept for checking
 * afterwards. A dialog without an answer and an answer without a dialog both count as failures.
 */
#include "support/dialog_answerer.h"

#include <QInputDialog>
#include <QMessageBox>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(DialogAnswererTest, AnswersDialogsOpenedOneAfterAnother)
{
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Type(QStringLiteral("typed name"));
    EXPECT_EQ(answerer.Pending(), 2);

    const QMessageBox::StandardButton pressed = QMessageBox::question(
        nullptr, QStringLiteral("Confirm"), QStringLiteral("Send 3 files?"), QMessageBox::Yes | QMessageBox::No);
    bool ok = false;
    const QString typed = QInputDialog::getText(nullptr, QStringLiteral("New profile"), QStringLiteral("Description:"),
                                                QLineEdit::Normal, QStringLiteral("offered"), &ok);

    EXPECT_EQ(pressed, QMessageBox::Yes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(typed, QStringLiteral("typed name"));
    EXPECT_EQ(answerer.Pending(), 0);
    ASSERT_EQ(answerer.Seen().size(), 2);

    // Recorded while the dialog was open; by now the static call has destroyed the box itself.
    const SeenDialog& question = answerer.Seen()[0];
    EXPECT_EQ(question.title, QStringLiteral("Confirm"));
    EXPECT_EQ(question.text, QStringLiteral("Send 3 files?"));
    EXPECT_EQ(question.iconKind, QStringLiteral("question"));
    EXPECT_EQ(question.defaultText, QString());
    EXPECT_TRUE(question.buttons.contains(QStringLiteral("Yes")));
    EXPECT_TRUE(question.buttons.contains(QStringLiteral("No")));
    EXPECT_EQ(question.buttons.size(), 2);
    EXPECT_FALSE(question.geometry.isEmpty());

    const SeenDialog& input = answerer.Seen()[1];
    EXPECT_EQ(input.title, QStringLiteral("New profile"));
    EXPECT_EQ(input.text, QStringLiteral("Description:"));
    EXPECT_EQ(input.defaultText, QStringLiteral("offered"));
    // An input dialog has no icon, so its kind stays empty, just as a message box has no default
    // text.
    EXPECT_EQ(input.iconKind, QString());
    EXPECT_TRUE(input.buttons.contains(QStringLiteral("OK")));
    EXPECT_TRUE(input.buttons.contains(QStringLiteral("Cancel")));
}

TEST(DialogAnswererTest, CancelRejectsEitherKind)
{
    DialogAnswerer answerer;
    answerer.Cancel();
    answerer.Cancel();

    const QMessageBox::StandardButton pressed = QMessageBox::question(
        nullptr, QStringLiteral("Delete"), QStringLiteral("Delete it?"), QMessageBox::Yes | QMessageBox::No);
    // Starts as true, so that the false below must have come from the cancelled dialog.
    bool ok = true;
    const QString typed = QInputDialog::getText(nullptr, QStringLiteral("Name"), QStringLiteral("Name:"),
                                                QLineEdit::Normal, QStringLiteral("x"), &ok);

    EXPECT_EQ(pressed, QMessageBox::No) << "a Yes/No box closes as its Escape key does";
    EXPECT_FALSE(ok);
    EXPECT_EQ(typed, QString());
    EXPECT_EQ(answerer.Seen().size(), 2);
}

TEST(DialogAnswererTest, UnplannedDialogFailsAndIsClosed)
{
    // The answerer lives inside the statement, so its failure is caught here and does not fail
    // this test.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogAnswerer answerer;
            QMessageBox::information(nullptr, QStringLiteral("Surprise"), QStringLiteral("not planned"));
        },
        "unexpected dialog");
}

TEST(DialogAnswererTest, UnusedAnswersFailTheTest)
{
    // No dialog opens at all, so the failure can come only when the answerer is destroyed at the
    // closing brace, which must lie inside the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogAnswerer answerer;
            answerer.Press(QMessageBox::Ok);
        },
        "never used");
}
