#pragma once

#include <QString>
#include <QStringList>

// What the server said it supports, as its FEAT reply lists it. Empty until a session has asked, and
// for a session that did not ask (upload verification off) or a server that does not answer FEAT.
struct ServerFeatures
{
    // The feature names, upper case, in the order listed, without their parameters ("SIZE", "UTF8",
    // "MDTM", "REST" of "REST STREAM"...).
    QStringList names;

    bool Lists(const QString& name) const;
};

// The features of a FEAT reply: code is its code and lines its first and inner lines. Only a 211 reply
// lists features; the first line is its heading ("211-Features:"), and each later line names one
// feature after a blank (or, as some servers write it, after "211-"), followed by any parameters.
ServerFeatures ParseFeatureLines(int code, const QStringList& lines);
