#include "ftp/data_connection_choice.h"

#include <gtest/gtest.h>

namespace {

constexpr DataConnectionKind kActive = DataConnectionKind::Active;
constexpr DataConnectionKind kPassive = DataConnectionKind::Passive;

TEST(ChooseDataConnection, PassiveOnlyFromAPrivateOrSharedAddressToAPublicServer)
{
    struct Case
    {
        const char* local;
        const char* peer;
        DataConnectionKind kind;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", kActive},
        {"::1", "::1", kActive},
        {"192.168.1.20", "192.168.1.1", kActive}, // the same private network
        {"10.0.0.7", "172.16.0.9", kActive}, // both private: taken as one network
        {"100.64.0.5", "10.0.0.9", kActive},
        {"192.0.2.7", "198.51.100.3", kActive}, // a public local address can be reached
        {"192.0.2.7", "10.0.0.9", kActive},
        {"2001:db8::5", "2001:db8:1::9", kActive},
        {"10.0.0.7", "198.51.100.3", kPassive}, // RFC 1918
        {"172.16.0.1", "198.51.100.3", kPassive},
        {"172.31.255.254", "198.51.100.3", kPassive},
        {"172.32.0.1", "198.51.100.3", kActive}, // just past 172.16/12
        {"192.168.0.2", "198.51.100.3", kPassive},
        {"100.64.0.1", "198.51.100.3", kPassive}, // RFC 6598 shared address space
        {"100.127.255.254", "198.51.100.3", kPassive},
        {"100.128.0.1", "198.51.100.3", kActive}, // just past 100.64/10
        {"169.254.10.20", "198.51.100.3", kPassive}, // link-local
        {"fe80::1", "2001:db8::9", kPassive},
        {"fd12:3456::7", "2001:db8::9", kPassive}, // unique local
        {"fc00::7", "2001:db8::9", kPassive},
        {"fd12:3456::7", "fd12:3456::1", kActive},
        {"::ffff:10.0.0.7", "::ffff:198.51.100.3", kPassive}, // IPv4-mapped counts as IPv4
        {"::ffff:10.0.0.7", "::ffff:10.0.0.9", kActive},
        {"10.0.0.7", "127.0.0.1", kActive},
        {"", "", kActive}, // no connection: nothing to go by
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " -> " + c.peer);
        EXPECT_EQ(
            ChooseDataConnection(QHostAddress(QString::fromLatin1(c.local)), QHostAddress(QString::fromLatin1(c.peer))),
            c.kind);
    }
}

} // namespace
