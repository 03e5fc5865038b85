#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowDelegate.h"
#include "platform/ui/WindowServer.h"

#include <cmath>

namespace platform {

namespace {

double overlapArea(const Rect& a, const Rect& b)
{
    double w = std::fmin(a.maxX(), b.maxX()) - std::fmax(a.x, b.x);
    double h = std::fmin(a.maxY(), b.maxY()) - std::fmax(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

Window::Window(Application& application, const Rect& contentRect, unsigned styleMask)
    : application_(&application), styleMask_(styleMask), hasShadow_(styleMask != WindowStyle::borderless),
      frame_(contentRect)
{
    WindowInfo info;
    info.frame = frame_;
    info.level = level_;
    info.ownerPid = application.processId();
    number_ = application.windowServer().registerWindow(info);
    application.add(*this);
    setContentView(std::make_shared<View>(Rect{0, 0, frame_.width, frame_.height}));
}

Window::~Window()
{
    if (contentView_) contentView_->moveToWindow(nullptr);
    if (!application_) return;
    application_->remove(*this);
    application_->windowServer().unregisterWindow(number_);
}

Animator* Window::animator() const { return application_ ? &application_->animator() : nullptr; }

void Window::setLevel(int level)
{
    level_ = level;
    if (application_) application_->windowServer().setLevel(number_, level);
}

void Window::setAlphaValue(double alpha)
{
    alpha_ = alpha;
    if (application_) application_->windowServer().setAlpha(number_, alpha);
    updateOcclusionState();
}

void Window::setTitle(std::string title)
{
    title_ = std::move(title);
    if (application_) application_->windowServer().setTitle(number_, title_);
}

void Window::setFrame(const Rect& frame, bool display)
{
    Rect old = frame_;
    frame_ = frame;
    if (application_) application_->windowServer().setFrame(number_, frame);
    if (contentView_) contentView_->setFrame({0, 0, frame.width, frame.height});
    if (display) this->display();
    else if (contentView_) contentView_->setNeedsDisplay(true);
    updateOcclusionState();
    if (!delegate_) return;
    if (old.x != frame.x || old.y != frame.y) delegate_->windowDidMove(*this);
    if (old.width != frame.width || old.height != frame.height) delegate_->windowDidResize(*this);
}

void Window::display()
{
    if (contentView_) contentView_->displayIfNeeded();
    ++displayCount_;
}

void Window::setContentView(std::shared_ptr<View> view)
{
    if (contentView_) {
        // Focus leaves with the old tree, even from a view that refuses to resign.
        if (!makeFirstResponder(nullptr)) firstResponder_ = nullptr;
        contentView_->moveToWindow(nullptr);
    }
    contentView_ = std::move(view);
    if (!contentView_) return;
    contentView_->removeFromSuperview();
    contentView_->setFrame({0, 0, frame_.width, frame_.height});
    contentView_->moveToWindow(this);
}

void Window::putOnScreen()
{
    visible_ = true;
    if (application_) application_->windowServer().orderFront(number_);
    updateOcclusionState();
}

void Window::orderFront() { putOnScreen(); }
void Window::orderFrontRegardless() { putOnScreen(); }

void Window::orderOut()
{
    if (isKeyWindow()) resignKeyWindow();
    visible_ = false;
    if (application_) application_->windowServer().orderOut(number_);
    updateOcclusionState();
}

void Window::makeKeyAndOrderFront()
{
    putOnScreen();
    makeKeyWindow();
}

void Window::close() { orderOut(); }

bool Window::canBecomeKeyWindow() const
{
    return (styleMask_ & (WindowStyle::titled | WindowStyle::resizable)) != 0;
}

bool Window::isKeyWindow() const { return application_ && application_->keyWindow() == this; }

void Window::makeKeyWindow()
{
    if (application_ && canBecomeKeyWindow()) application_->setKeyWindow(this);
}

void Window::resignKeyWindow()
{
    if (isKeyWindow()) application_->setKeyWindow(nullptr);
}

// The application went first: the window stays, without a server or animator.
void Window::applicationGone()
{
    application_ = nullptr;
    if (contentView_) contentView_->refreshAnimator();
}

void Window::becameKey()
{
    if (delegate_) delegate_->windowDidBecomeKey(*this);
    didBecomeKey.post();
}

void Window::resignedKey()
{
    if (delegate_) delegate_->windowDidResignKey(*this);
    didResignKey.post();
}

bool Window::makeFirstResponder(View* responder)
{
    if (responder == firstResponder_) return true;
    if (responder && responder->window() != this) return false;
    if (firstResponder_ && !firstResponder_->resignFirstResponder()) return false;
    firstResponder_ = nullptr;
    if (!responder) return true;
    if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) return false;
    firstResponder_ = responder;
    return true;
}

std::optional<Screen> Window::screen() const
{
    if (!application_) return std::nullopt;
    std::optional<Screen> best;
    double bestArea = 0;
    for (const auto& s : application_->screens()) {
        double area = overlapArea(frame_, s.frame);
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

double Window::backingScaleFactor() const
{
    auto s = screen();
    return s ? s->backingScaleFactor : 2;
}

Appearance Window::effectiveAppearance() const
{
    if (appearance_) return *appearance_;
    return application_ ? application_->effectiveAppearance() : Appearance::aqua;
}

void Window::updateOcclusionState()
{
    bool onSomeScreen = application_ && (application_->screens().empty() || screen().has_value());
    unsigned state = visible_ && alpha_ > 0 && onSomeScreen ? OcclusionState::visible : 0;
    if (state == occlusion_) return;
    occlusion_ = state;
    if (delegate_) delegate_->windowDidChangeOcclusionState(*this);
    didChangeOcclusionState.post();
}

} // namespace platform
