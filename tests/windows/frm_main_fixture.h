#pragma once

#include "settings/settings_store.h"
#include "support/qt_printers.h"
#include "windows/frm_main.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

struct StoredProfile
{
    QString description;
    QString hostname;
    QString port;
    QString username;
    QString password; // plain; stored in its protected form
    QString startdir;
    QString binarycheck;
};

// A real main window over the real settings file of this test process's temporary folders.
class FrmMainTest : public ::testing::Test
{
protected:
    void TearDown() override;

    // Builds the window and runs its start-up.
    frmMain& Start();
    void StoreProfile(const StoredProfile& profile);
    // Everything the store holds for a description, for comparing before and after.
    QString Snapshot() const;

    // The text of the message window, or empty when it is not open.
    static QString ShownMessage();
    static void CloseMessage();

    QStringList ListedDescriptions() const;
    static void ProcessEvents();

    SettingsStore store;
    std::unique_ptr<frmMain> window;
};

// Takes the place of the desktop's opener for one URL scheme, and records what it was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
    // Runs at each open, while the caller waits for the desktop.
    std::function<void()> whileOpening;

public slots:
    void Open(const QUrl& url)
    {
        opened.append(url);
        if (whileOpening)
            whileOpening();
    }
};
