// The rest positions of the real views that rides move, and the planners of
// the special rides: carried rows, the thinking island, document rows and a
// reply that grows in place. Also the reply reader's scroll place.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/view/ComposeClipView.h"
#include "notch-surface/view/WhisperChipView.h"
#include "notch-surface/wire/PixelSnap.h"

#include <cmath>
#include <limits>
#include <set>

namespace notch {

namespace {

// A key without a channel reads as a default one. Looking it up this way leaves the map unchanged,
// where operator[] would add an entry.
Surface::RideChannel channelOr(const std::map<std::string, Surface::RideChannel>& rides, const std::string& key) {
    auto found = rides.find(key);
    return found == rides.end() ? Surface::RideChannel{} : found->second;
}

// An offset is measured from the rest position, so when that position moves by delta the offset
// gives up the same amount and the drawn place stays. A control at 100 with offset 6 is drawn at
// 106; if its new place is 140, delta is 40, the offset becomes -34 and it is still drawn at 106.
// A channel with neither offset nor speed is left out of the new map.
void carryOn(std::map<std::string, Surface::RideChannel>& next, const std::map<std::string, Surface::RideChannel>& rides,
             const std::string& key, double delta) {
    auto c = channelOr(rides, key);
    double x = c.x - delta;
    if (x != 0 || c.v != 0) next[key] = {x, c.v, c.reach};
}

// True only for a direct child of the content view, because the frames compared here are in the
// content's coordinates. Null gives false, so callers can pass a view that may not exist.
bool inContent(const platform::View* view, const platform::View& content) { return view && view->superview() == &content; }

// queuedSlot gives an optional, and what counts is that it holds a value, so slot 0 qualifies too.
bool islandKey(const std::string& key) { return key == "logo" || key == "thinkingText" || Surface::queuedSlot(key); }

} // namespace

// Names the control a view belongs to by the view's centre. Among the frames that contain it, the
// smallest wins: inside both a 300 by 40 row and a 24 by 24 button, the button is chosen, 576
// against 12000. Frames are grown by one point on each side for the hit test only, not for the
// area. With no controls the result is an empty key.
std::string Surface::rideKey(const platform::Rect& rect, const Controls& controls) {
    const double px = rect.midX();
    const double py = rect.midY();
    std::string best;
    double bestArea = std::numeric_limits<double>::infinity();
    // Keys come sorted, so a tie keeps the key that sorts first.
    for (const auto& [key, frame] : controls) {
        platform::Rect grown{frame.x - 1, frame.y - 1, frame.width + 2, frame.height + 2};
        if (px < grown.minX() || px > grown.maxX() || py < grown.minY() || py > grown.maxY()) continue;
        double area = frame.width * frame.height;
        if (area < bestArea) {
            bestArea = area;
            best = key;
        }
    }
    if (!best.empty()) return best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& [key, frame] : controls) {
        // The fallback looks at height alone and ignores the horizontal gap. For a frame from 100
        // to 140, a centre at 90 or at 150 is 10 away, and one at 120 is 0 away.
        double distance = py < frame.minY() ? frame.minY() - py : (py > frame.maxY() ? py - frame.maxY() : 0);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = key;
        }
    }
    return best;
}

// Takes the current frames as the rest positions that applyRide adds offsets to. It must therefore
// run while the views stand where the layout put them; captured in mid-ride, the offset would be
// counted twice.
void Surface::capturePinnedRest() {
    const platform::View& content = *content_;
    // 1. and 2.
    rides_.pinnedRest.clear();
    auto* reply = reader_.replyScroll.get();
    // An empty rest frame makes applyRide leave the reply alone. The compose scroll view and its
    // field are treated the same way through their own rest values.
    reader_.replyRestFrame = inContent(reply, content) ? std::optional(reply->frame()) : std::nullopt;
    auto* compose = reader_.composeView ? reader_.composeView->enclosingScrollView() : nullptr;
    rides_.composeRestSize = inContent(compose, content)
                                 ? std::optional(platform::Size{compose->frame().width, compose->frame().height})
                                 : std::nullopt;
    auto field = compose_.composeFieldView.lock();
    rides_.composeFieldRest = inContent(field.get(), content) ? std::optional(field->frame()) : std::nullopt;
    // 3.
    const auto& controls = snapshot_.layout.controls;
    auto top = stackTop(controls);
    if (top && !reader_.pinnedBelowReply.empty()) {
        // 4.
        Controls below;
        for (const auto& [key, frame] : controls) {
            // The half point absorbs rounding at the edge of the stack. The reply body is let in
            // although it may start above the stack, so that a pinned view lying on it can still
            // resolve to its key.
            if (frame.minY() >= *top - 0.5 || key == "replyBody") below[key] = frame;
        }
        for (const auto& view : reader_.pinnedBelowReply) {
            if (!inContent(view.get(), content)) continue;
            // The first flag marks the view as riding with its key, so applyRide places it on each
            // pass. The other two start false and are set once applyRide has shifted or faded the
            // view.
            rides_.pinnedRest.push_back(
                {view, view->frame().minY(), rideKey(view->frame(), below), view->alphaValue(), true, false, false});
        }
        // 5.
        if (pinnedTop(controls) || errorRowTop(controls)) {
            Controls above;
            for (const auto& [key, frame] : controls) {
                if (frame.minY() < *top - 0.5) above[key] = frame;
            }
            // Leaves out the views already listed as pinned and those placed by other means. The
            // reply, for one, moves by its own rest frame in applyRide and would otherwise be
            // moved twice.
            auto excluded = [&](const platform::View* view) {
                for (const auto& pinned : reader_.pinnedBelowReply) {
                    if (pinned.get() == view) return true;
                }
                return view == reply || view == reader_.threadScroll.get() || view == reader_.copyChip.get() ||
                       view == rides_.liftView.get() || dynamic_cast<const WhisperChipView*>(view) != nullptr;
            };
            for (const auto& view : content.subviews()) {
                if (excluded(view.get())) continue;
                // Views above the stack are listed as not riding: applyRide moves them only while
                // their key has an offset, and once more to put them back.
                rides_.pinnedRest.push_back(
                    {view, view->frame().minY(), rideKey(view->frame(), above), view->alphaValue(), false, false, false});
            }
        }
    }
    // 6.
    rides_.rideApplied = true;
    // The flag set just before gets this call past its early return even with no ride under way,
    // so freshly built views and the drawn state are brought into step.
    applyRide();
}

// Puts the real views back at rest and returns those rest positions, so that pickRideUp can later
// measure how far a relayout moved each one. The two are matched by index, so between the calls
// rides_.pinnedRest may grow at its end but must not be reordered.
Surface::RideDown Surface::setRideDown() {
    const platform::View& content = *content_;
    RideDown down;
    for (const auto& rest : rides_.pinnedRest) {
        if (inContent(rest.view.get(), content) && rest.view->frame().minY() != rest.restY) {
            rest.view->setFrameOrigin({rest.view->frame().minX(), rest.restY});
        }
        // Pushed even for a view that has left the content, since a skipped entry would shift all
        // later indices.
        down.views.push_back(rest.restY);
    }
    if (auto* reply = reader_.replyScroll.get(); reply && reader_.replyRestFrame && reply->frame() != *reader_.replyRestFrame) {
        reply->setFrame(*reader_.replyRestFrame);
    }
    auto* compose = reader_.composeView ? reader_.composeView->enclosingScrollView() : nullptr;
    if (inContent(compose, content) && rides_.composeRestSize) {
        const auto rest = *rides_.composeRestSize;
        if (compose->frame().width != rest.width || compose->frame().height != rest.height) {
            // The clip carries a rest height only while the row's growth is offset. Here the view
            // returns to its rest size, so the override has to go before the size is set.
            if (auto* clip = dynamic_cast<ComposeClipView*>(&compose->contentView())) clip->restHeight.reset();
            compose->setFrameSize(rest);
        }
    }
    auto field = compose_.composeFieldView.lock();
    if (inContent(field.get(), content) && rides_.composeFieldRest) {
        platform::Size rest{rides_.composeFieldRest->width, rides_.composeFieldRest->height};
        if (field->frame().width != rest.width || field->frame().height != rest.height) field->setFrameSize(rest);
    }
    down.reply = reader_.replyRestFrame;
    return down;
}

// Turns the distance each view moved since setRideDown into an offset the other way, so everything
// appears to start from where it was. `shown` gives the earlier frames for controls that have no
// view of their own in the list.
void Surface::pickRideUp(const RideDown& snapshot, const Controls& shown) {
    const platform::View& content = *content_;
    const auto& controls = snapshot_.layout.controls;
    auto* reply = reader_.replyScroll.get();
    auto pinned = pinnedTop(controls);
    if (!pinned || !reply) {
        // Without a pinned block or a reply there is nothing to measure against, so the present
        // positions simply become the new rest.
        for (auto& rest : rides_.pinnedRest) {
            if (rest.view) rest.restY = rest.view->frame().minY();
        }
        reader_.replyRestFrame = reply ? std::optional(reply->frame()) : std::nullopt;
        // A thread layout keeps the rides already under way; in any other layout they end here.
        if (controls.count("threadScroll")) {
            applyRide();
        } else {
            clearRides();
        }
        return;
    }
    // 1. and 2.
    std::map<std::string, double> offsets;
    std::set<std::string> ridingKeys;
    for (std::size_t i = 0; i < rides_.pinnedRest.size(); ++i) {
        auto& rest = rides_.pinnedRest[i];
        if (!rest.rides) continue;
        // Noted even when the view has not moved. Step 5 skips these keys, so a control whose view
        // was measured does not get a second offset from its layout frame.
        ridingKeys.insert(rest.key);
        // An index past the snapshot belongs to a view listed after it was taken, for which no
        // earlier position is known.
        if (i >= snapshot.views.size() || !inContent(rest.view.get(), content)) continue;
        double d = rest.view->frame().minY() - snapshot.views[i];
        // The first moved view of a key sets the offset for all that share it; the others only
        // take their new rest position.
        if (!offsets.count(rest.key) && std::fabs(d) > 0.001) offsets[rest.key] = d;
        rest.restY = rest.view->frame().minY();
    }
    // 3.
    if (auto* rule = reader_.replyClipRule.get(); inContent(rule, content)) {
        bool held = false;
        for (const auto& rest : rides_.pinnedRest) held = held || rest.view.get() == rule;
        if (!held) {
            for (const auto& view : content.subviews()) {
                if (view.get() != rule) continue;
                // Filed under the reply's key, the rule travels by the same offset that applyRide
                // adds to the reply's height, and so stays on its bottom edge. Being appended
                // after the index matching, it does not disturb it.
                rides_.pinnedRest.push_back({view, rule->frame().minY(), "replyBody", rule->alphaValue(), true, false, false});
                break;
            }
        }
    }
    // 4.
    if (snapshot.reply && std::fabs(reply->frame().minY() - snapshot.reply->minY()) <= 0.5) {
        // With the top in place, the change of the bottom edge is pure growth. A bottom going from
        // 300 to 340 gives 40, which step 7 turns into an offset of -40: the reply is drawn at its
        // old height and then grows.
        double d = reply->frame().maxY() - snapshot.reply->maxY();
        if (std::fabs(d) > 0.001) offsets["replyBody"] = d;
    }
    // 5.
    const double limit = *pinned - 0.5;
    for (const auto& [key, frame] : controls) {
        if (key == "replyBody" || frame.minY() < limit || offsets.count(key) || ridingKeys.count(key)) continue;
        auto before = shown.find(key);
        if (before == shown.end()) continue;
        double d = frame.minY() - before->second.minY();
        if (std::fabs(d) > 0.001) offsets[key] = d;
    }
    // 6.
    reader_.replyRestFrame = reply->frame();
    // 7.
    for (const auto& [key, d] : offsets) {
        auto c = channelOr(rides_.rides, key);
        // Subtracts from an offset that may still be running, so a second change in mid-ride
        // continues from the drawn place and keeps the speed. The reach can only shrink here: an
        // offset of -34 brings it to 0, and an offset of 12 with a reach of 5 leaves it at 5.
        double x = c.x - d;
        rides_.rides[key] = {x, c.v, std::min(std::max(x, 0.0), c.reach)};
    }
    // 8.
    applyRide();
}

// Reports where each built row is drawn now, in the content's coordinates, along with its speed.
// kickDocRides compares positions of this kind with the new layout.
std::map<std::string, Surface::DocKick> Surface::docRowsOnGlass() const {
    std::map<std::string, DocKick> glass;
    auto* thread = reader_.threadScroll.get();
    if (!thread || !thread->documentView() || thread->superview() != content_.get()) return glass;
    // Turns document positions into content positions. With the thread at 50 and scrolled by 200
    // this is -150, so a row at 260 in the document shows at 110.
    const double top = thread->frame().minY() - thread->contentView().bounds().minY();
    int index = 0;
    for (const auto& row : snapshot_.layout.threadRows) {
        // The index has to advance for each row, so the count with its increment must stay the
        // first operand. When a key repeats, the first built row stands for it.
        if (reader_.threadRowViews.count(index++) && !glass.count(row.key)) {
            auto channel = rides_.rides.find(docRideKey(row.key));
            double x = channel != rides_.rides.end() && std::isfinite(channel->second.x) ? snapPx(channel->second.x) : 0;
            double v = channel != rides_.rides.end() ? channel->second.v : 0;
            glass[row.key] = {row.rect.minY() + x + top, v};
        }
    }
    return glass;
}

// Starts the thread rows from where they were last drawn, then lists their views for applyRide.
// The pending positions are used once and dropped, also when the thread is no longer in the
// content.
void Surface::kickDocRides() {
    rides_.docRest.clear();
    auto* thread = reader_.threadScroll.get();
    if (!thread || thread->superview() != content_.get()) {
        rides_.docKick.reset();
        return;
    }
    if (rides_.docKick) {
        const double top = thread->frame().minY() - thread->contentView().bounds().minY();
        std::set<std::string> seen;
        int index = 0;
        for (const auto& row : snapshot_.layout.threadRows) {
            bool resident = reader_.threadRowViews.count(index++) != 0;
            if (!resident || !seen.insert(row.key).second) continue;
            auto kick = rides_.docKick->find(row.key);
            if (kick == rides_.docKick->end()) continue;
            // A row last drawn at 110 whose new place is 150 gets -40, which puts it back at 110
            // for the first frame.
            double d = kick->second.y - (row.rect.minY() + top);
            // A row that moved less than half a point stays put but keeps its speed.
            if (std::fabs(d) >= 0.5 || kick->second.v != 0) {
                rides_.rides[docRideKey(row.key)] = {std::fabs(d) >= 0.5 ? d : 0, kick->second.v, 0};
            }
        }
        rides_.docKick.reset();
    }
    int index = 0;
    for (const auto& row : snapshot_.layout.threadRows) {
        auto views = reader_.threadRowViews.find(index++);
        if (views == reader_.threadRowViews.end() || !rides_.rides.count(docRideKey(row.key))) continue;
        // The current frame is taken as rest, so this must run before applyRide shifts these
        // views. Rows without a channel are not listed and are left untouched.
        for (const auto& view : views->second) rides_.docRest.push_back({view, view->frame().minY(), row.key});
    }
}

// The carry case of kickRides. Controls in the stack ride from their old places, while those above
// it do not ride and fade in if they are new or changed.
void Surface::kickCarriedRow(const Controls& old, const Controls& now) {
    // 1.
    auto newTop = stackTop(now);
    auto oldTop = stackTop(old);
    if (!newTop || !oldTop) {
        clearRides();
        return;
    }
    const double limit = *newTop - 0.5;
    // Built from scratch, so a channel that is not copied over below ends with this change.
    std::map<std::string, RideChannel> next;
    // 2.
    for (const auto& [key, frame] : now) {
        if (key == "replyBody" || frame.minY() < limit) continue;
        auto before = old.find(key);
        if (before != old.end()) {
            carryOn(next, rides_.rides, key, frame.minY() - before->second.minY());
        } else {
            // A value of -1 means waiting: the control is drawn with zero opacity until stepRides
            // lets its fade begin.
            rides_.arrivals[key] = -1;
        }
    }
    // 3.
    auto oldField = old.find("typeField");
    auto newField = now.find("typeField");
    if (oldField != old.end() && newField != now.end()) {
        // The field's growth has a channel of its own, since it changes a height and not a place.
        // Going from 40 to 58 gives -18, so the compose views start at their old height.
        carryOn(next, rides_.rides, rowGrowthKey, newField->second.height - oldField->second.height);
    }
    // 4.
    rides_.rides = std::move(next);
    // 5.
    for (const auto& [key, frame] : now) {
        if (key == "replyBody" || !(frame.minY() < limit)) continue;
        auto before = old.find(key);
        // A frame that is exactly equal before and after stays fully visible; any difference at
        // all counts as an arrival.
        if (before == old.end() || !(before->second == frame)) rides_.arrivals[key] = -1;
    }
    // 6.
    std::erase_if(rides_.arrivals, [&](const auto& entry) { return !now.count(entry.first); });
}

// Lets only the logo, the thinking text and the queued lines ride, and only when both layouts have
// them. Everything else takes its new place at once, with no fades, as the arrivals are cleared
// too.
void Surface::kickIslandRides(const Controls& old, const Controls& now) {
    std::map<std::string, RideChannel> next;
    for (const auto& [key, frame] : now) {
        if (!islandKey(key)) continue;
        auto before = old.find(key);
        if (before == old.end()) continue;
        // A changed height means other content, which would look wrong sliding, but a queued line
        // may change its height and still ride.
        if (!queuedSlot(key) && !(std::fabs(frame.height - before->second.height) < 0.5)) continue;
        carryOn(next, rides_.rides, key, frame.minY() - before->second.minY());
    }
    rides_.rides = std::move(next);
    rides_.arrivals.clear();
}

// Keeps a view above the others for queued lines that are in turn and visibly offset. Slots
// outside the current list are skipped, because a channel can name a line that is no longer there.
void Surface::syncLift() {
    std::set<int> lifted;
    for (const auto& entry : rides_.rides) {
        auto slot = queuedSlot(entry.first);
        if (!slot || *slot < 0 || static_cast<std::size_t>(*slot) >= view_->queuedLines.size()) continue;
        if (view_->queuedLines[static_cast<std::size_t>(*slot)].inTurn && rideOffset(entry.first) != 0) lifted.insert(*slot);
    }
    if (view_->liftedSlots != lifted) {
        view_->liftedSlots = lifted;
        view_->setNeedsDisplay(true);
    }
    auto& lift = rides_.liftView;
    if (lifted.empty()) {
        // Only taken out of the content; the object is kept and used again at the next lift.
        if (lift && lift->superview()) lift->removeFromSuperview();
        return;
    }
    const auto bounds = content_->bounds();
    if (!lift) {
        lift = std::make_shared<QuestionLiftView>(bounds);
        lift->notch = view_.get();
    }
    const auto& subviews = content_->subviews();
    // The lift must be the last subview to lie over its siblings, so it is added again whenever
    // something else has come after it.
    if (lift->superview() != content_.get() || subviews.empty() || subviews.back() != lift) content_->addSubview(lift);
    if (lift->frame() != bounds) lift->setFrame(bounds);
    // Asked for on each pass, because the offsets change even while the set of lifted slots stays
    // the same.
    lift->setNeedsDisplay(true);
}

std::optional<Surface::ReaderMetrics> Surface::replyRestMetrics() {
    auto* reply = reader_.replyScroll.get();
    auto viewH = replyReaderViewH();
    if (!reply || !reply->documentView() || !viewH) return std::nullopt;
    // The document is laid out before its frame is read, otherwise the height could belong to
    // earlier text. The position returned is counted from the document's top, and the view height
    // comes from replyReaderViewH, not from the clip.
    layoutReplyDocument();
    const auto document = reply->documentView()->frame();
    return ReaderMetrics{reply->contentView().bounds().minY() - document.minY(), document.height, *viewH};
}

std::optional<Surface::ReaderPlace> Surface::replyReaderPlace() {
    auto metrics = replyRestMetrics();
    if (!metrics) return std::nullopt;
    return ReaderPlace{metrics->y, readerAtBottom(metrics->y, metrics->docH, metrics->viewH)};
}

void Surface::placeReplyReader(const ReaderPlace& place) {
    auto* reply = reader_.replyScroll.get();
    if (!reply || !reply->documentView()) return;
    layoutReplyDocument();
    auto& clip = reply->contentView();
    // Uses the same reader height as replyRestMetrics, so a place read there and restored here is
    // worked out alike. The clip's own height serves only when no reader height is known.
    const double viewH = replyReaderViewH().value_or(clip.bounds().height);
    const auto document = reply->documentView()->frame();
    const double target = document.minY() + readerOrigin(place, document.height, viewH);
    // A difference too small to see causes no scroll, though the snap at the end still runs.
    if (std::fabs(clip.bounds().minY() - target) > 0.001) {
        clip.scrollToPoint({clip.bounds().minX(), target});
        reply->reflectScrolledClipView(clip);
    }
    snapReplyClipOrigin();
}

} // namespace notch
