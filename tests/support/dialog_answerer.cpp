#include "support/dialog_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

constexpr int kPollMilliseconds = 10;

// A doubled ampersand stands for a real one and is parked as \x01 while the single ones are
// removed: "Save && &Exit" becomes "Save & Exit".
QString WithoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QString IconKind(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStringLiteral("information");
    case QMessageBox::Warning:
        return QStringLiteral("warning");
    case QMessageBox::Critical:
        return QStringLiteral("critical");
    case QMessageBox::Question:
        return QStringLiteral("question");
    case QMessageBox::NoIcon:
        break;
    }
    return QStringLiteral("none");
}

QStringList ButtonTexts(const QList<QAbstractButton*>& buttons)
{
    QStringList texts;
    for (const QAbstractButton* button : buttons)
        texts.append(WithoutMnemonic(button->text()));
    return texts;
}

SeenDialog Describe(QWidget* dialog)
{
    SeenDialog shown;
    shown.title = dialog->windowTitle();
    shown.geometry = dialog->frameGeometry();
    shown.font = dialog->font();
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        shown.text = box->text();
        shown.iconKind = IconKind(box->icon());
        shown.buttons = ButtonTexts(box->buttons());
        shown.detailedText = box->detailedText();
        shown.informativeText = box->informativeText();
        if (const auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            shown.informativeFixedPitch
                = !shown.informativeText.isEmpty() && QFontInfo(informative->font()).fixedPitch();
        if (const QCheckBox* check = box->checkBox()) {
            shown.checkBoxText = WithoutMnemonic(check->text());
            shown.checkBoxTicked = check->isChecked();
        }
    } else if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
        shown.text = input->labelText();
        shown.defaultText = input->textValue();
        if (auto* buttonBox = input->findChild<QDialogButtonBox*>())
            shown.buttons = ButtonTexts(buttonBox->buttons());
    } else if (auto* chooser = qobject_cast<QFileDialog*>(dialog)) {
        if (chooser->fileMode() == QFileDialog::ExistingFiles)
            shown.chooses = QStringLiteral("files");
        else if (chooser->fileMode() == QFileDialog::Directory)
            shown.chooses = QStringLiteral("folder");
        else
            shown.chooses = QStringLiteral("other");
        if (auto* buttonBox = chooser->findChild<QDialogButtonBox*>())
            shown.buttons = ButtonTexts(buttonBox->buttons());
    }
    return shown;
}

// QMessageBox gives its details button the action role and offers no accessor for it, so the first
// button with that role is taken.
QAbstractButton* DetailsButton(const QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            return button;
    }
    return nullptr;
}

// The text of the box's visible text area, which is where a message box shows its details.
QString ShownDetails(const QMessageBox& box)
{
    for (const QTextEdit* area : box.findChildren<QTextEdit*>()) {
        if (area->isVisible())
            return area->toPlainText();
    }
    return QString();
}

void MeasureShownDetails(const QMessageBox& box, SeenDialog& shown)
{
    for (const QTextEdit* area : box.findChildren<QTextEdit*>()) {
        if (!area->isVisible())
            continue;
        const QString firstLine = area->toPlainText().section(QLatin1Char('\n'), 0, 0);
        shown.shownDetailsLineWidth = area->fontMetrics().horizontalAdvance(firstLine);
        shown.shownDetailsTextWidth
            = area->viewport()->width() - 2 * static_cast<int>(area->document()->documentMargin());
    }
}

// Opens the details and closes them again with the details button, noting what the box showed.
void OpenAndCloseDetails(QMessageBox& box, SeenDialog& shown)
{
    QAbstractButton* button = DetailsButton(box);
    if (!button) {
        ADD_FAILURE() << "message box \"" << shown.title.toStdString() << "\" has no details button";
        return;
    }
    shown.detailsButtonTexts << WithoutMnemonic(button->text());
    button->click();
    QApplication::processEvents();
    shown.detailsButtonTexts << WithoutMnemonic(button->text());
    shown.shownDetails = ShownDetails(box);
    MeasureShownDetails(box, shown);
    button->click();
    QApplication::processEvents();
    shown.detailsButtonTexts << WithoutMnemonic(button->text());
}

// Chooses the paths as a user does in Qt's own chooser: goes to their folder and types their names,
// each in quotes when there are several, into the file name box, then presses the accept button.
bool ChooseInChooser(QFileDialog& chooser, const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    const QString folder = QFileInfo(paths.first()).absolutePath();
    QStringList names;
    for (const QString& path : paths) {
        if (QFileInfo(path).absolutePath() != folder)
            return false;
        names << QFileInfo(path).fileName();
    }
    auto* nameBox = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttonBox = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept = buttonBox ? buttonBox->button(QDialogButtonBox::Open) : nullptr;
    if (!nameBox || !accept)
        return false;
    chooser.setDirectory(folder);
    QApplication::processEvents();
    if (names.size() == 1)
        nameBox->setText(names.first());
    else
        nameBox->setText(QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"'));
    accept->click();
    return true;
}

void Reject(QWidget* dialog)
{
    if (auto* asDialog = qobject_cast<QDialog*>(dialog))
        asDialog->reject();
    else
        dialog->close();
}

} // namespace

DialogAnswerer::DialogAnswerer()
{
    // Single shot, with Poll restarting it as its last step: the events processed while details
    // are opened cannot start a second poll inside the first.
    timer.setSingleShot(true);
    timer.setInterval(kPollMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] { Poll(); });
    timer.start();
}

DialogAnswerer::~DialogAnswerer()
{
    timer.stop();
    // A case that skipped after planning asked nothing; only a case that ran owes its answers.
    if (!planned.isEmpty() && !::testing::Test::IsSkipped())
        ADD_FAILURE() << planned.size() << " planned dialog answer(s) never used";
}

void DialogAnswerer::Press(QMessageBox::StandardButton button)
{
    planned.append({AnswerKind::Press, button, {}, {}});
}

void DialogAnswerer::ShowDetailsAndPress(QMessageBox::StandardButton button)
{
    planned.append({AnswerKind::ShowDetailsAndPress, button, {}, {}});
}

void DialogAnswerer::TickAndPress(QMessageBox::StandardButton button)
{
    planned.append({AnswerKind::TickAndPress, button, {}, {}});
}

void DialogAnswerer::Type(const QString& text)
{
    planned.append({AnswerKind::Type, QMessageBox::NoButton, text, {}});
}

void DialogAnswerer::Cancel()
{
    planned.append({AnswerKind::Cancel, QMessageBox::NoButton, {}, {}});
}

void DialogAnswerer::Choose(const QStringList& paths)
{
    planned.append({AnswerKind::Choose, QMessageBox::NoButton, {}, paths});
}

void DialogAnswerer::Poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    // A dialog that was answered but has not gone yet is not answered twice.
    if (dialog && dialog->isVisible() && dialog != lastAnswered.data() && qobject_cast<QDialog*>(dialog))
        AnswerDialog(dialog);
    timer.start();
}

void DialogAnswerer::AnswerDialog(QWidget* dialog)
{
    lastAnswered = dialog;
    SeenDialog shown = Describe(dialog);
    if (planned.isEmpty()) {
        ADD_FAILURE() << "unexpected dialog \"" << shown.title.toStdString() << "\": " << shown.text.toStdString();
        Reject(dialog);
        return;
    }
    const Answer answer = planned.takeFirst();
    auto* box = qobject_cast<QMessageBox*>(dialog);
    auto* input = qobject_cast<QInputDialog*>(dialog);
    if (answer.kind == AnswerKind::ShowDetailsAndPress && box)
        OpenAndCloseDetails(*box, shown);
    seen.append(shown);
    if (answer.kind == AnswerKind::TickAndPress && box) {
        if (QCheckBox* check = box->checkBox()) {
            check->click();
        } else {
            ADD_FAILURE() << "message box \"" << shown.title.toStdString() << "\" has no checkbox";
            Reject(dialog);
            return;
        }
    }

    switch (answer.kind) {
    case AnswerKind::Press:
    case AnswerKind::ShowDetailsAndPress:
    case AnswerKind::TickAndPress:
        if (!box) {
            ADD_FAILURE() << "expected a message box, got \"" << shown.title.toStdString() << "\"";
            Reject(dialog);
        } else if (QAbstractButton* button = box->button(answer.button)) {
            button->click();
        } else {
            ADD_FAILURE() << "message box \"" << shown.title.toStdString() << "\" has no button "
                          << static_cast<int>(answer.button);
            Reject(dialog);
        }
        return;
    case AnswerKind::Type:
        if (!input) {
            ADD_FAILURE() << "expected an input box, got \"" << shown.title.toStdString() << "\"";
            Reject(dialog);
            return;
        }
        input->setTextValue(answer.text);
        input->accept();
        return;
    case AnswerKind::Choose:
        if (auto* chooser = qobject_cast<QFileDialog*>(dialog); !chooser) {
            ADD_FAILURE() << "expected a file chooser, got \"" << shown.title.toStdString() << "\"";
            Reject(dialog);
        } else if (!ChooseInChooser(*chooser, answer.paths)) {
            ADD_FAILURE() << "the file chooser \"" << shown.title.toStdString() << "\" could not choose "
                          << answer.paths.join(QStringLiteral(", ")).toStdString();
            Reject(dialog);
        }
        return;
    case AnswerKind::Cancel:
        if (box) {
            if (QAbstractButton* cancel = box->button(QMessageBox::Cancel))
                cancel->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
            // A box without a button that Escape can press stays open: close it all the same.
            if (box->isVisible())
                Reject(box);
        } else {
            Reject(dialog);
        }
        return;
    }
}
