#pragma once

#include "settings/connection_options.h"
#include "settings/settings_store.h"

#include <QStringList>

// The program's side of an upload benchmark, run in a process of its own (so its peak memory is its
// own): the real main window, offscreen, with a settings folder of its own holding one profile for the
// benchmark's server; one drop of dropPaths pushed into the drop queue; the confirmation answered Yes;
// the real drop loop run until the session's summary is shown. Prints one line to standard output:
//   program: ok=1 wall=<s> cpu=<s> files=<n> bytes=<n>
// (wall and processor time from the drop to the summary), or ok=0 and why=<reason>. Returns the exit
// code for main.
int RunProgramSide(const QStringList& dropPaths, const QString& startDirectory);

// The profile's data connection: Passive when DROPVANE_BENCH_DATA_CONNECTION is "passive", Auto when it
// is "auto" (active mode on loopback), otherwise Active. The program side stores it with the profile, and
// fails when the session's dialogue shows another kind than asked.
DataConnectionMode BenchDataConnection();

// The "Verify Uploads" option the program side stores: off when DROPVANE_BENCH_VERIFY_UPLOADS is "0",
// otherwise on (the program's default).
bool BenchVerifyUploads();

// A server's port and login, as a profile stores them.
struct BenchLogin
{
    QString port;
    QString user;
    QString password;
    QString host = QStringLiteral("127.0.0.1");
};

// Writes profile for a server at the login's host (its port, login and start directory, Binary type) and makes
// it the selected one; false when the password could not be protected.
bool WritePlainBenchProfile(SettingsStore& store, const QString& profile, const BenchLogin& login,
                            const QString& startDirectory);

// Answers the upload confirmation when it is the modal window: presses Yes. Any other message box
// is a failure, said in unexpected. False when no message box is up.
bool AnswerUploadConfirmation(QString& unexpected);

// The arguments that make a benchmark's executable run RunProgramSide: "--program-side", the start
// directory, then the paths of the drop.
QStringList ProgramSideArguments(const QString& startDirectory, const QStringList& dropPaths);
// Runs RunProgramSide when argv asks for it (see above); otherwise returns -1.
int RunProgramSideIfAsked(int argc, char** argv);
