#pragma once

#include <QString>

// The texts of the About window.

// The program's description text.
inline const QString kProgramDescription = QStringLiteral(
    "Automatically FTP's dragged and dropped files from your desktop to the FTP Server of your choice.");

// The two lines at the top of the credit frame, the home page and the credit line with its tool tip. The
// credit names the makers of the toolkit whose sockets the program uses (Qt Network).
inline const QString kAboutFirstLine = QStringLiteral("Drag it, drop it, it's sent.");
inline const QString kAboutSecondLine = QStringLiteral("News, help and updates:");
// A placeholder in the domain reserved for examples, until the program has a home page of its own.
inline const QString kHomePageAddress = QStringLiteral("https://dropvane.example.org/");
inline const QString kCreditLine = QStringLiteral("Sockets by Qt, from The Qt Company");
inline const QString kCreditToolTip = QStringLiteral("Makers of Qt");

// "Version " with the major and minor version numbers in plain decimal: "Version 1.5".
QString AboutVersionText(int major, int minor);
