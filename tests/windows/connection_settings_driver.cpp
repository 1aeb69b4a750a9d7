/*
 * Polls from a timer for a modal ConnectionSettings window, because the click that opens it
 * returns only after the window closes. The first modal window found stops the timer, so one
 * driver answers one window.
 */
#include "connection_settings_driver.h"

#include "windows/connection_settings.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
constexpr int kPollMs = 10;
constexpr int kGiveUpPolls = 500;
} // namespace

ConnectionSettingsDriver::ConnectionSettingsDriver(std::function<void(ConnectionSettings&)> answerWith)
    : answer(std::move(answerWith))
{
    timer.setInterval(kPollMs);
    QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
    timer.start();
}

ConnectionSettingsDriver::~ConnectionSettingsDriver()
{
    EXPECT_TRUE(answered) << "the Connection Settings window never opened";
}

void ConnectionSettingsDriver::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        // Polls 10 ms apart give up after about five seconds; the destructor then reports the
        // window that never came.
        if (++polls > kGiveUpPolls)
            timer.stop();
        return;
    }
    timer.stop();
    auto* window = qobject_cast<ConnectionSettings*>(modal);
    if (!window) {
        ADD_FAILURE() << "another modal window opened: " << modal->objectName().toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        return;
    }
    answered = true;
    answer(*window);
    if (window->isVisible())
        window->reject();
}
