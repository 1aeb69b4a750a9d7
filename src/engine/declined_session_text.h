#pragma once

#include <QString>

// "You chose not to transfer any files.": the end of a session whose confirmation the user declined.
// The user did nothing wrong, so the window that says it shows no error picture.
QString DeclinedSessionText();
