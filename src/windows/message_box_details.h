#pragma once

class QMessageBox;
class QString;

// The texts of the button that shows and hides a message box's details.
QString ShowDetailsText();
QString HideDetailsText();

// Gives the box its details (plain text) behind a button that reads "Show Details…" and, while they
// are shown, "Hide Details…". Qt's own button reads "Show Details..." with three full stops and renames
// itself on every press, so it is renamed back after each. Empty details add no button.
void SetMessageBoxDetails(QMessageBox& box, const QString& details);
