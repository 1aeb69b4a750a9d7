#pragma once

#include <QMessageBox>
#include <QMetaObject>
#include <functional>

// A message box whose details (plain text) are shown and hidden by a button that reads "Show Details…"
// and, while they are shown, "Hide Details…". Qt's own button reads "Show Details..." with three full
// stops, renames itself on every press and is put back into the button box each time the box is
// shown, so the renaming is hooked in again after every show.
class DetailsMessageBox : public QMessageBox
{
public:
    DetailsMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                      QWidget* parent = nullptr);

    // Empty details add no button.
    void SetDetails(const QString& details);
    // The same for details that may be long (a plan of many thousand lines takes tens of milliseconds
    // to go into the area): they go in a slice of lines at a time, and betweenSlices runs between two
    // slices, where the caller lets its events run. When it answers false the rest stays out and this
    // answers false: the box is not to be shown.
    bool SetDetailsInSlices(const QString& details, const std::function<bool()>& betweenSlices);

    static QString ShowDetailsText();
    static QString HideDetailsText();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QAbstractButton* DetailsButton() const;
    void NameDetailsButton();
    void FollowDetailsButton();

    bool detailsShown = false;
    QMetaObject::Connection renaming;
};
