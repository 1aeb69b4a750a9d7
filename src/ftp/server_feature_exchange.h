#pragma once

class FtpClient;

// Right after the login: the client's features (and folder listings) are reset, and when uploads are
// verified (the session's "Verify Uploads" option), or the profile asks about files already on the
// server or keeps modification times, the server is asked for them with FEAT, then OPTS UTF8 ON is sent when
// it lists UTF8 (the program sends names as UTF-8 either way; the option tells servers that translate
// names not to). With verification off nothing is sent, so the dialogue stays as it always was.
//
// A FEAT or OPTS that is refused or cannot be sent leaves the session going without the feature; a
// failed read raises SocketError as every reply read does.
void ExchangeServerFeatures(FtpClient& client);
