#include "support/temp_xdg.h"

#include <QDir>

namespace {
std::unique_ptr<TempXdg> testXdg;
}

TempXdg::TempXdg()
    : oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , oldData(qgetenv("XDG_DATA_HOME"))
    , oldHome(qgetenv("HOME"))
{
    QDir().mkpath(ConfigHome());
    QDir().mkpath(DataHome());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
    qputenv("HOME", QFile::encodeName(dir.path()));
}

TempXdg::~TempXdg()
{
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("HOME", oldHome);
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
