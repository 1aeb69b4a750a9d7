#include "support/temp_xdg.h"

#include <QDir>

namespace {
std::unique_ptr<TempXdg> testXdg;
}

TempXdg::TempXdg()
    : oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , oldData(qgetenv("XDG_DATA_HOME"))
    , oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
    , oldHome(qgetenv("HOME"))
    , oldBus(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    , hadBus(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
{
    QDir().mkpath(ConfigHome());
    QDir().mkpath(DataHome());
    QDir().mkpath(RuntimeDir());
    QFile::setPermissions(RuntimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(RuntimeDir()));
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.path()) + "/no-session-bus");
}

TempXdg::~TempXdg()
{
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("HOME", oldHome);
    if (hadBus)
        qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void TempXdg::Clear()
{
    for (const QString& folder : {ConfigHome(), DataHome()}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

void TempXdg::InstallForTest()
{
    testXdg.reset();
    testXdg = std::make_unique<TempXdg>();
}

void TempXdg::RemoveForTest()
{
    testXdg.reset();
}

TempXdg& TempXdg::ForTest()
{
    return *testXdg;
}
