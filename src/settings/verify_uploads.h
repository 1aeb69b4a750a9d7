#pragma once

#include <QString>

// Whether the stored "Verify Uploads" text turns the size check on: only "0" (blanks around it aside)
// turns it off, so a damaged or unknown value keeps the safer default.
bool VerifyUploadsEnabled(const QString& stored);
