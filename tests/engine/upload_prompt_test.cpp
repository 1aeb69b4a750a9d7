/*
 * Checks the text that asks for confirmation of an upload. UploadPrompt turns two counts and the
 * profile fields into ten lines joined by CR LF, which the tests split again to look at single
 * lines. TransferTypeText turns three mode flags into the name of one mode.
 */
#include "engine/upload_prompt.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The fields are filled by position and are all given as strings, so two swapped values would
// still compile and show up only under the wrong label.
UploadPromptFields HomePage()
{
    return {QStringLiteral("Home page"), QStringLiteral("10.0.0.5"),  QStringLiteral("21"),
            QStringLiteral("web"),       QStringLiteral("Auto Mode"), QStringLiteral("/pub")};
}

TEST(UploadPrompt, ThreeFilesAndAFolderOfTwoOnTheHomePageProfile)
{
    // The 5 is the three files plus the two inside the folder. An ending CR LF would add an
    // eleventh, empty line and fail the comparison.
    const QStringList lines = UploadPrompt(5, 1, HomePage()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines,
              QStringList({
                  "Upload 5 Files, 1 Directory",
                  "Using Server Description: ",
                  "",
                  "Home page",
                  "",
                  "Host: 10.0.0.5",
                  "Port #: 21",
                  "Username: web",
                  "Transfer Type: Auto Mode",
                  "Server Path: /pub",
              }));
}

TEST(UploadPrompt, TheFirstLineNamesTheFileAndFolderCounts)
{
    // A count of one takes the singular and zero files the plural. Folders are left out at zero,
    // files never are, and large numbers get no thousands separators.
    struct Case
    {
        qint64 files;
        qint64 folders;
        const char* firstLine;
    } cases[] = {
        {1, 0, "Upload 1 File"},
        {7, 5, "Upload 7 Files, 5 Directories"},
        {1, 1, "Upload 1 File, 1 Directory"},
        {2, 0, "Upload 2 Files"},
        // Folders without files.
        {0, 1, "Upload 0 Files, 1 Directory"},
        {0, 3, "Upload 0 Files, 3 Directories"},
        {1000000, 70000, "Upload 1000000 Files, 70000 Directories"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        EXPECT_EQ(UploadPrompt(c.files, c.folders, HomePage()).section(QStringLiteral("\r\n"), 0, 0),
                  QString::fromLatin1(c.firstLine));
    }
}

TEST(UploadPrompt, TheFieldsAreShownUntrimmedAsTyped)
{
    const UploadPromptFields fields{
        QStringLiteral(" Office <b>FTP</b> "), QStringLiteral("  ftp.example.com "), QStringLiteral(" 2121 "),
        QStringLiteral("  web user "),         QStringLiteral("Binary Mode"),        QStringLiteral(" /pub/ ")};
    const QStringList lines = UploadPrompt(1, 0, fields).split(QStringLiteral("\r\n"));
    // Stops the test here if lines are missing, since the indexes below would run past the end.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[3], QStringLiteral(" Office <b>FTP</b> "));
    // One blank belongs to the label and two to the field, hence three.
    EXPECT_EQ(lines[5], QStringLiteral("Host:   ftp.example.com "));
    EXPECT_EQ(lines[6], QStringLiteral("Port #:  2121 "));
    EXPECT_EQ(lines[7], QStringLiteral("Username:   web user "));
    EXPECT_EQ(lines[8], QStringLiteral("Transfer Type: Binary Mode"));
    EXPECT_EQ(lines[9], QStringLiteral("Server Path:  /pub/ "));
}

TEST(TransferTypeText, NamesTheSelectedModeAndALaterOneWins)
{
    // The flags rank binary, ASCII, automatic: with the first two set the result is "ASCII Mode",
    // and with none it is empty.
    struct Case
    {
        bool binary, ascii, automatic;
        const char* text;
    } cases[] = {
        {true, false, false, "Binary Mode"}, {false, true, false, "ASCII Mode"}, {false, false, true, "Auto Mode"},
        {false, false, false, ""},           {true, true, false, "ASCII Mode"},  {true, true, true, "Auto Mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TransferTypeText(c.binary, c.ascii, c.automatic), QString::fromLatin1(c.text));
    }
}

} // namespace
