#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>

class ConnectionSettings;

// Answers the modal Connection Settings window that the code under test opens: while its event loop runs,
// a short timer finds it and hands it to `answer`, which sets its controls and presses OK or Cancel (or
// leaves it to be cancelled). Any other modal window, or none within a few seconds, fails the test; the
// window is then rejected so that a test never hangs.
class ConnectionSettingsDriver
{
public:
    explicit ConnectionSettingsDriver(std::function<void(ConnectionSettings&)> answer);
    ~ConnectionSettingsDriver();
    ConnectionSettingsDriver(const ConnectionSettingsDriver&) = delete;
    ConnectionSettingsDriver& operator=(const ConnectionSettingsDriver&) = delete;

    bool Answered() const { return answered; }

private:
    void Poll();

    std::function<void(ConnectionSettings&)> answer;
    QTimer timer;
    int polls = 0;
    bool answered = false;
};
