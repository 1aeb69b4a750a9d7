#pragma once

#include <QString>

// Writes <folder>/bus.conf for a dbus-daemon of a test's own: a session bus listening in the folder,
// on which anyone may own any name and nothing is started on demand (so a stopped service stays
// stopped). The configuration file's path, or an empty string when it cannot be written.
QString WritePrivateBusConfig(const QString& folder);
