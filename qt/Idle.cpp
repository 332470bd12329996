/*
 * Gets slow work done without holding up the user: one function renders a window unseen, the other
 * chains steps through zero timers, each queued only after the one before has returned.
 */
#include "qt/Idle.h"

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

void DrawOffScreen(QWidget& window)
{
    window.ensurePolished();
    QPixmap picture(window.size() * window.devicePixelRatio());
    picture.setDevicePixelRatio(window.devicePixelRatio());
    window.render(&picture);
}

namespace {

void RunNext(const QPointer<QObject>& owner, std::shared_ptr<std::vector<std::function<void()>>> steps,
             std::size_t next)
{
    // Checked before each step is queued, because the step just run may have destroyed owner.
    if (!owner || next >= steps->size())
        return;
    // The lambda shares ownership of the steps, and owner as context cancels the call if it is
    // destroyed first.
    QTimer::singleShot(0, owner, [owner, steps, next] {
        (*steps)[next]();
        RunNext(owner, steps, next + 1);
    });
}

} // namespace

void RunWhenIdle(QObject* owner, std::vector<std::function<void()>> steps)
{
    RunNext(owner, std::make_shared<std::vector<std::function<void()>>>(std::move(steps)), 0);
}
