#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// How the test FTP server behaves. The defaults give a plain server with one user; the fault helpers
// below name the misbehaviours the tests need, and any command can be answered with exact reply text.
struct FtpServerOptions
{
    QString user = QStringLiteral("tester");
    QString password = QStringLiteral("secret");
    bool anonymous = false;
    // Command in upper case (PORT, STOR, USER...) or "GREETING" -> the exact reply, lines joined by
    // "\n" (each goes out ended by CR LF). The command is recorded but not run.
    QMap<QString, QString> replies;
    // Commands on which the server closes the control connection (after recording them).
    QStringList dropOn;
    // PORT is accepted but the server never connects; STOR answers 150 and then waits.
    bool noDataConnection = false;
    // Seconds between accepting a connection and sending the greeting.
    double greetingDelaySeconds = 0;
    // Every connection is closed as soon as it is accepted, before any greeting.
    bool closeAtOnce = false;
    // Commands (or "*" for all) that are recorded and never answered.
    QStringList silentOn;
    // A successful login is answered with these lines as one multi-line 230 reply, sent in one piece.
    QStringList welcome;
    // USER with the configured user name logs in at once with 230; no PASS is asked for.
    bool logInOnUser = false;
    // How STOR announces the transfer: 150, or 125 ("data connection already open").
    int storePreliminaryCode = 150;
    // Replaces "226 Transfer complete." at the end of a completed transfer.
    QString closingReply;
    // The data connection of a STOR is never read: the client's sends come to wait once the system's
    // buffers are full.
    bool stallData = false;
    // Seconds between PORT and the server's connection to the announced port.
    double dataConnectDelaySeconds = 0;
    // Commands (or "GREETING") after whose reply the server closes the control connection.
    QStringList closeAfter;
    // Command (or "GREETING") -> the exact bytes of the reply, with no line end added.
    QMap<QString, QByteArray> rawReplies;
    // Command (or "GREETING") -> the length of the line of "x" that answers it and never ends.
    QMap<QString, qint64> longLines;
    // Once this many bytes of a STOR's data have arrived, the control connection is closed (-1: never).
    qint64 closeControlAfterDataBytes = -1;
    // Once this many bytes of a STOR's data have arrived, the data connection is closed unread and 426
    // sent (-1: never).
    qint64 closeDataAfterBytes = -1;
    // The end of a transfer is answered by closing the control connection.
    bool closeBeforeClosingReply = false;
    // Every reply goes out one byte at a time.
    bool trickle = false;
    // Command (or "GREETING", or "CLOSING" for the end of a completed transfer) -> bytes sent as its
    // answer and again at every interval, forever.
    struct Drip
    {
        double intervalSeconds = 1;
        QByteArray bytes;
    };
    QMap<QString, Drip> drips;
    // Command (or "GREETING") -> bytes sent as its answer, repeated without end at full speed.
    QMap<QString, QByteArray> floods;
    // The greeting, the welcome, a transfer's end and CWD's reply come as multi-line replies whose
    // inner lines begin with the code and "-".
    bool hyphenInnerLines = false;
    // Once a transfer is complete, the stored file is cut by this many bytes (0: kept whole).
    qint64 storeShortBytes = 0;
    // The address PASV replies name instead of the server's own (empty: its own).
    QString passiveAddress;
    // The address the server listens on: 127.0.0.1, or ::1 for an IPv6 server.
    QString listenAddress = QStringLiteral("127.0.0.1");
    // A STOR's data is read at no more than this many bytes a second (0: as fast as it comes).
    qint64 readLimitBytesPerSecond = 0;
    // A STOR's data connection gets a receive buffer of this many bytes (SO_RCVBUF, which the system
    // doubles for its bookkeeping; 0: the system's own).
    qint64 dataReceiveBufferBytes = 0;
    // A file the server rewrites after every read of a STOR's data with the count of bytes read so far
    // (ReceivedCount reads it); empty: none.
    QString receivedCountFile;
    // Seconds the end of a completed transfer waits before its closing reply goes out.
    double closingReplyDelaySeconds = 0;
    // A PEM file with the server's certificate and key: the server offers TLS (AUTH TLS, PBSZ, PROT).
    QString tlsCertificate;
    // With a certificate: USER and data connections are refused unless encrypted.
    bool tlsRequired = false;
    // With a certificate: a PEM file with the certificate and key that data connections offer instead.
    QString tlsDataCertificate;
    // More control connections than this from one address are greeted with 421 and closed (0: no limit).
    int maxConnectionsPerAddress = 0;
    // A connection lost once in the server's life, so that a client that connects again finds it working.
    enum class LossOnce
    {
        None,
        Both, // control and data reset once this many bytes of a STOR's data have arrived
        DataOnly, // the data connection reset and 426 said, after as many bytes
        Reply421, // "421 Timeout." and the control connection closed, after as many bytes; no more data stored
        BetweenFiles, // the control connection closed after the first completed transfer's closing reply
        BeforeClosingReply, // the control connection closed in place of the first closing reply
    };
    LossOnce lossOnce = LossOnce::None;
    qint64 lossOnceAfterBytes = 0;
    // The losses that count a STOR's bytes happen only on this control connection, in the order the server
    // accepted them from 1 (0: any).
    int lossOnConnection = 0;
    // The first control connection after the loss is greeted with this reply and closed (empty: as any).
    QString afterLossGreeting;
    // PASS on the first control connection after the loss is answered with this reply (empty: as any).
    QString afterLossPassReply;
    // A file the server rewrites after every read of a STOR's data with the count of every STOR's bytes read
    // so far (ReceivedCount reads it); empty: none.
    QString receivedTotalFile;
    // Commands the server does not know: left out of FEAT and answered 500 (MLST takes MLSD with it).
    QStringList without;
    // RNTO onto a file that exists is refused with 553; onto a free name it renames as usual.
    bool refuseRenameOntoExisting = false;
    // Once, the first SIZE that arrives with more commands behind it and finds its file is answered wrongly.
    enum class BurstFault
    {
        None,
        DropReply, // not answered
        DoubleReply, // answered twice
    };
    BurstFault burstFault = BurstFault::None;

    FtpServerOptions& RefusePort() { return Reply(QStringLiteral("PORT"), QStringLiteral("500 PORT refused.")); }
    FtpServerOptions& DenyStore() { return Reply(QStringLiteral("STOR"), QStringLiteral("553 Permission denied.")); }
    FtpServerOptions& GreetWith120()
    {
        return Reply(QStringLiteral("GREETING"), QStringLiteral("120 Service ready in 5 minutes."));
    }
    FtpServerOptions& GreetWithExtraLines()
    {
        return Reply(QStringLiteral("GREETING"),
                     QStringLiteral("220 Dropvane test server ready.\n220 A second greeting line.\n220 And a third."));
    }
    FtpServerOptions& RefuseCwd() { return Reply(QStringLiteral("CWD"), QStringLiteral("550 No such directory.")); }
    FtpServerOptions& RefuseMkd(const QString& text) { return Reply(QStringLiteral("MKD"), text); }
    FtpServerOptions& DelayGreeting(double seconds)
    {
        greetingDelaySeconds = seconds;
        return *this;
    }
    FtpServerOptions& CloseAtOnce()
    {
        closeAtOnce = true;
        return *this;
    }
    FtpServerOptions& SilentOn(const QString& command)
    {
        silentOn << command;
        return *this;
    }
    FtpServerOptions& SilentAfterGreeting() { return SilentOn(QStringLiteral("*")); }
    FtpServerOptions& Welcome(const QStringList& lines)
    {
        welcome = lines;
        return *this;
    }
    FtpServerOptions& LogInOnUser()
    {
        logInOnUser = true;
        return *this;
    }
    FtpServerOptions& RefuseType() { return Reply(QStringLiteral("TYPE"), QStringLiteral("504 Type not supported.")); }
    FtpServerOptions& RefuseStore(const QString& text) { return Reply(QStringLiteral("STOR"), text); }
    FtpServerOptions& AnnounceStoreWith(int code)
    {
        storePreliminaryCode = code;
        return *this;
    }
    FtpServerOptions& CloseTransferWith(const QString& text)
    {
        closingReply = text;
        return *this;
    }
    FtpServerOptions& StallData()
    {
        stallData = true;
        return *this;
    }
    FtpServerOptions& DelayDataConnection(double seconds)
    {
        dataConnectDelaySeconds = seconds;
        return *this;
    }
    FtpServerOptions& CloseAfter(const QString& command)
    {
        closeAfter << command;
        return *this;
    }
    FtpServerOptions& RawReply(const QString& command, const QByteArray& bytes)
    {
        rawReplies.insert(command, bytes);
        return *this;
    }
    FtpServerOptions& LongLine(const QString& command, qint64 bytes)
    {
        longLines.insert(command, bytes);
        return *this;
    }
    FtpServerOptions& CloseControlAfterData(qint64 bytes)
    {
        closeControlAfterDataBytes = bytes;
        return *this;
    }
    FtpServerOptions& CloseDataAfter(qint64 bytes)
    {
        closeDataAfterBytes = bytes;
        return *this;
    }
    FtpServerOptions& CloseBeforeClosingReply()
    {
        closeBeforeClosingReply = true;
        return *this;
    }
    FtpServerOptions& OfferTls(const QString& pemFile)
    {
        tlsCertificate = pemFile;
        return *this;
    }
    FtpServerOptions& RequireTls(const QString& pemFile)
    {
        tlsRequired = true;
        return OfferTls(pemFile);
    }
    FtpServerOptions& OfferOtherDataCertificate(const QString& pemFile)
    {
        tlsDataCertificate = pemFile;
        return *this;
    }
    FtpServerOptions& ReadSlowlyThrough(qint64 bytesPerSecond, qint64 receiveBufferBytes, const QString& countFile)
    {
        readLimitBytesPerSecond = bytesPerSecond;
        dataReceiveBufferBytes = receiveBufferBytes;
        receivedCountFile = countFile;
        return *this;
    }
    FtpServerOptions& DelayClosingReply(double seconds)
    {
        closingReplyDelaySeconds = seconds;
        return *this;
    }
    FtpServerOptions& LimitConnectionsPerAddress(int connections)
    {
        maxConnectionsPerAddress = connections;
        return *this;
    }
    FtpServerOptions& LoseOnce(LossOnce loss, qint64 afterBytes = 0, int onConnection = 0)
    {
        lossOnce = loss;
        lossOnceAfterBytes = afterBytes;
        lossOnConnection = onConnection;
        return *this;
    }
    FtpServerOptions& Without(const QString& command)
    {
        without << command;
        return *this;
    }
    FtpServerOptions& RefuseRest()
    {
        return Reply(QStringLiteral("REST"), QStringLiteral("502 REST not implemented."));
    }
    FtpServerOptions& NoAppe() { return Without(QStringLiteral("APPE")); }
    FtpServerOptions& NoMfmt() { return Without(QStringLiteral("MFMT")); }
    FtpServerOptions& NoMlst() { return Without(QStringLiteral("MLST")); }
    FtpServerOptions& AnswerBurstWrongly(BurstFault fault)
    {
        burstFault = fault;
        return *this;
    }
    FtpServerOptions& RefuseRenameOntoExisting()
    {
        refuseRenameOntoExisting = true;
        return *this;
    }
    FtpServerOptions& Trickle()
    {
        trickle = true;
        return *this;
    }
    FtpServerOptions& DripReply(const QString& command, double intervalSeconds, const QByteArray& bytes)
    {
        drips.insert(command, Drip{intervalSeconds, bytes});
        return *this;
    }
    FtpServerOptions& FloodReply(const QString& command, const QByteArray& bytes)
    {
        floods.insert(command, bytes);
        return *this;
    }
    FtpServerOptions& HyphenInnerLines()
    {
        hyphenInnerLines = true;
        return *this;
    }
    FtpServerOptions& StoreShort(qint64 bytes)
    {
        storeShortBytes = bytes;
        return *this;
    }
    FtpServerOptions& RefuseEprt() { return Reply(QStringLiteral("EPRT"), QStringLiteral("500 EPRT refused.")); }
    FtpServerOptions& RefuseEpsv()
    {
        return Reply(QStringLiteral("EPSV"), QStringLiteral("500 'EPSV': command not understood."));
    }
    FtpServerOptions& NamePassiveAddress(const QString& address)
    {
        passiveAddress = address;
        return *this;
    }
    FtpServerOptions& ListenOnIPv6Loopback()
    {
        listenAddress = QStringLiteral("::1");
        return *this;
    }
    FtpServerOptions& Reply(const QString& command, const QString& text)
    {
        replies.insert(command, text);
        return *this;
    }
    FtpServerOptions& DropOn(const QString& command)
    {
        dropOn << command;
        return *this;
    }
    FtpServerOptions& NoDataConnection()
    {
        noDataConnection = true;
        return *this;
    }
};

// A real FTP server (tests/fixtures/ftp_server.py, pyftpdlib run by /usr/bin/python3) on 127.0.0.1 (or
// ::1) at a free port, serving a fresh temporary folder. It records every command line it receives, so a test
// can compare the exact dialogue. Stopped by Stop() or the destructor.
class FtpServerFixture
{
public:
    explicit FtpServerFixture(FtpServerOptions options = {});
    ~FtpServerFixture();
    FtpServerFixture(const FtpServerFixture&) = delete;
    FtpServerFixture& operator=(const FtpServerFixture&) = delete;

    // Starts the server and waits until it listens. False, with ErrorText(), when it did not start.
    bool Start();
    void Stop();
    bool Running() const;
    QString ErrorText() const { return errorText; }

    quint16 Port() const { return port; }
    QString PortText() const { return QString::number(port); }
    QString Host() const { return options.listenAddress; }
    QString User() const { return options.user; }
    QString Password() const { return options.password; }
    // The folder the server serves; files stored by the client arrive here.
    QString Root() const { return rootDir.path(); }

    // Every command line received so far, in order, without its line end. A command is recorded before
    // the server answers it, so once the client has read a reply its command is here.
    QStringList Commands() const;

private:
    FtpServerOptions options;
    QTemporaryDir rootDir;
    QTemporaryDir workDir;
    QProcess process;
    quint16 port = 0;
    QString errorText;
};
