#pragma once

#include <QString>
#include <QtGlobal>

class FtpClient;

// After a file's closing reply: whether the server holds as many bytes as were sent, by SIZE in binary
// type, when the client's features list SIZE and the file went as TYPE I. A file sent as TYPE A is
// not checked: the server may store other line ends, so its size differs without anything being lost.
//
// False only when the server answered 213 with another number: the file is then not to be counted, and
// noteEnding says so. A SIZE that is refused, cannot be sent, or whose answer holds no number leaves the
// file counted, with a noteEnding that its size could not be checked. True with noteEnding untouched
// when no check is made. The caller logs the note with the file's end.
bool StoredSizeMatches(FtpClient& client, const QString& remotePath, bool sentAsBinary, qint64 sentBytes,
                       QString& noteEnding);

// The byte count of a 213 reply's text ("1234" and its CR LF); -1 when it is not one whole decimal
// number.
qint64 SizeReplyBytes(const QString& replyText);
