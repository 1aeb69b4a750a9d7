#include "windows/escape_key.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {
// Sees the Esc that no control of the window took (key events travel up to the window) and the Esc
// pressed on the window itself.
class EscapeFilter : public QObject
{
public:
    EscapeFilter(QWidget* window, std::function<void()> action)
        : QObject(window)
        , action_(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};
} // namespace

void OnEscape(QWidget* window, std::function<void()> action)
{
    window->installEventFilter(new EscapeFilter(window, std::move(action)));
}
