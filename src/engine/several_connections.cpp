#include "engine/several_connections.h"

#include "engine/folder_entry.h"
#include "engine/further_connection.h"
#include "engine/remote_path.h"
#include "engine/session.h"
#include "engine/transfer_failure.h"
#include "ftp/certificate_facts.h"
#include "ftp/remote_directory.h"
#include "platform/unwind.h"

#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// An encrypted control connection whose data connections the server would not encrypt: a further
// connection would require what the first went without, so the first sends alone.
bool FurtherConnectionsPossible(const FtpClient& firstClient)
{
    return !firstClient.Control().Encrypted() || firstClient.tls.dataProtected;
}

// The folders in listing order on the first connection, and every file into the queue.
void MirrorFoldersAndQueueFiles(Session& session, UploadTarget& target, const UploadList& uploadList,
                                const QString& base)
{
    ConnectionGroup& group = session.Group();
    for (qsizetype k = 1; k <= uploadList.EntryCount(); ++k) {
        const QString& localPath = uploadList.Entry(k);
        if (IsFolderEntry(localPath)) {
            const QString folder
                = MirrorFolderEntry(target, session.Record(), localPath, uploadList.EntryBytes(k), base);
            if (!folder.isEmpty()) {
                for (const QString& level : RemotePathLevels(folder))
                    group.AddKnownFolder(level);
            }
            continue;
        }
        const RemoteFileTarget remote = RemoteFileTargetFor(base, localPath);
        group.Add({localPath, remote.filePath, remote.directory, uploadList.EntryBytes(k)});
    }
}

} // namespace

SessionConfig SettledConnectionConfig(const SessionConfig& first, const FtpClient& firstClient)
{
    SessionConfig config = first;
    if (!firstClient.Control().Encrypted()) {
        config.encryption = EncryptionMode::None;
        config.trustedFingerprint.clear();
        return config;
    }
    config.encryption = EncryptionMode::Required;
    config.trustedFingerprint = CertificateFingerprint(firstClient.Control().PeerCertificate());
    return config;
}

int ConnectionsFor(const SessionConfig& config, const UploadList& uploadList)
{
    if (config.connections <= 1)
        return 1;
    int files = 0;
    for (qsizetype k = 1; k <= uploadList.EntryCount() && files < config.connections; ++k) {
        if (!IsFolderEntry(uploadList.Entry(k)))
            ++files;
    }
    return std::max(files, 1);
}

void PrepareSeveralConnections(Session& session, int connections)
{
    ConnectionGroup& group = session.Group();
    group.Start(connections);
    session.FirstConnectionEvents().JoinGroup(group, 0);
    session.Client().SetLogMark(QStringLiteral("[1] "));
    session.Client().mayEndSession = [&group] { return group.ClaimSessionEnd(); };
    if (SftpUploadTarget* sftp = session.SftpTarget()) {
        sftp->SetLogMark(QStringLiteral("[1] "));
        sftp->mayEndSession = [&group] { return group.ClaimSessionEnd(); };
    }
}

void SendOverSeveralConnections(Session& session, UploadTarget& target, const UploadList& uploadList,
                                const QString& base)
{
    ConnectionGroup& group = session.Group();
    std::vector<std::unique_ptr<QThread>> further;
    const auto joinAll = [&] {
        for (const std::unique_ptr<QThread>& worker : further)
            worker->wait();
    };
    // Should making a thread fail, the ones started are stopped and have ended before their thread
    // objects go.
    auto joinOnFailure = qScopeGuard([&] {
        group.EndAll();
        joinAll();
    });
    // The further connections log in while the first makes the folders; they take files once all are
    // queued.
    if (FurtherConnectionsPossible(session.Client())) {
        // The further connections log in as the first did; the further SSH connections accept the host
        // key the first accepted, and ask nothing.
        SessionConfig config = SettledConnectionConfig(session.Config(), session.Client());
        if (const SftpUploadTarget* sftp = session.SftpTarget())
            config.trustedHostKey = sftp->AcceptedHostKey();
        const int planned = group.Connections();
        for (int number = 2; number <= planned; ++number) {
            const FurtherConnectionPlan plan{number, group.StartDelay(number), config};
            further.emplace_back(QThread::create([&session, plan] { RunFurtherConnection(session, plan); }));
            further.back()->setObjectName(QStringLiteral("Session connection %1").arg(number));
            further.back()->start();
        }
    } else {
        group.SendAlone();
    }

    const bool sent = RunEndingFailures(target, [&] {
        MirrorFoldersAndQueueFiles(session, target, uploadList, base);
        group.AllQueued();
        SendQueuedFiles(target, group, session.FirstConnectionEvents());
    });
    if (!sent)
        group.EndAll();
    // The session goes on only once every connection has ended.
    joinOnFailure.dismiss();
    joinAll();
    if (!sent || group.SessionEnded() || session.Cancel().IsCancelled())
        throw SessionUnwind{};
}
