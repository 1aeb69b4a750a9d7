#pragma once

#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

// What an answered dialog showed.
struct SeenDialog
{
    QString title;
    // The message box's text, or the input box's label.
    QString text;
    // The text an input box offered before it was answered; empty for a message box.
    QString defaultText;
    // Outer place on the screen, in pixels, while it was shown.
    QRect geometry;
    // The dialog's own font, which its texts and buttons inherit.
    QFont font;
    // "none", "information", "warning", "critical" or "question" for a message box; empty for an input box.
    QString iconKind;
    // Button texts without their mnemonic marks, in the button box's order.
    QStringList buttons;
    // A message box's informative text (the smaller text under its text) and whether its label's font
    // is fixed-width; empty and false when it has none.
    QString informativeText;
    bool informativeFixedPitch = false;
    // A message box's details, as given to it; empty when it has none.
    QString detailedText;
    // A message box's checkbox text without its mnemonic marks, and whether it was ticked when shown;
    // empty and false when it has none.
    QString checkBoxText;
    bool checkBoxTicked = false;
    // Only when the details were opened before the answer (ShowDetailsAndPress): the details button's
    // text before, while and after they were shown, and the text the shown details area held.
    QStringList detailsButtonTexts;
    QString shownDetails;
    // The width of the shown details' first line in the area's font, and the width the area gives its
    // text without scrolling sideways, in pixels.
    int shownDetailsLineWidth = 0;
    int shownDetailsTextWidth = 0;
    // A file chooser's kind: "files" (several existing files), "folder", or empty for any other dialog.
    QString chooses;
};

// Answers the real modal dialogs (QMessageBox, QInputDialog, QFileDialog) that the code under test opens, in the order
// they were planned: a short timer finds QApplication::activeModalWidget() while the dialog's own event
// loop runs and presses a button or types a text, so dialogs opened one after another inside one handler
// are answered in turn. A dialog that was not planned, or of the wrong kind, fails the test and is
// rejected, so a test never hangs on it.
class DialogAnswerer
{
public:
    // Answers nothing until told.
    DialogAnswerer();
    // Fails the test when planned answers were never used.
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // The next modal dialog is a message box: press this button.
    void Press(QMessageBox::StandardButton button);
    // The next modal dialog is a message box with details: press its details button, note what shows,
    // press it again, then press this button.
    void ShowDetailsAndPress(QMessageBox::StandardButton button);
    // The next modal dialog is a message box with a checkbox: tick it, then press this button.
    void TickAndPress(QMessageBox::StandardButton button);
    // The next modal dialog is an input box: type the text and press OK.
    void Type(const QString& text);
    // The next modal dialog: press Cancel, or close it as the Escape key does.
    void Cancel();
    // The next modal dialog is Qt's own file chooser: go to the folder that holds the paths (one
    // folder for all) and choose them there by typing their names, then press its accept button.
    void Choose(const QStringList& paths);

    // What each answered dialog showed, in order.
    const QList<SeenDialog>& Seen() const { return seen; }
    int Pending() const { return static_cast<int>(planned.size()); }

private:
    enum class AnswerKind
    {
        Press,
        ShowDetailsAndPress,
        TickAndPress,
        Type,
        Cancel,
        Choose
    };
    struct Answer
    {
        AnswerKind kind;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString text;
        QStringList paths;
    };

    void Poll();
    void AnswerDialog(QWidget* dialog);

    QList<Answer> planned;
    QList<SeenDialog> seen;
    QTimer timer;
    QPointer<QWidget> lastAnswered;
};
