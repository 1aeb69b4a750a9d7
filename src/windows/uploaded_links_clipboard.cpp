#include "windows/uploaded_links_clipboard.h"

#include "engine/uploaded_links.h"
#include "session/session_handle.h"

#include <QClipboard>
#include <QGuiApplication>

QString LinksCopiedText()
{
    return QStringLiteral("Links copied to the clipboard");
}

QStringList CopyUploadedFileLinks(const SessionHandle* session, const QStringList& storedLocalPaths)
{
    const SessionConfig* config = session ? session->TakenConfig() : nullptr;
    if (!config || storedLocalPaths.isEmpty())
        return {};
    const QStringList links = UploadedFileLinks(config->webAddress, config->startDirectory, storedLocalPaths);
    if (!links.isEmpty())
        QGuiApplication::clipboard()->setText(links.join(QLatin1Char('\n')));
    return links;
}
