#pragma once

#include "notch-surface/wire/Geometry.h"
#include "platform/core/Json.h"

#include <string>

// The notification context list's fixtures: a capped reply with a draft and
// four opened notifications, its queued and destination variants, and the
// geometries the list is measured on.
namespace notch::selfcheck::notifContext {

// The notch of the surface fixture on a screen `height` points high.
Geometry geometry(double height);
// The first context item: 200 characters.
std::string firstItem();
// The four opened notifications.
platform::Json items();
// The capped reply with an editable draft and the four items.
platform::Json contextPayload();
// Without the compose row, pending, with one queued follow-up.
platform::Json queuedPayload();
// Empty question and reply, two queued follow-ups: the draft's destination must stay.
platform::Json destinationPayload();

} // namespace notch::selfcheck::notifContext
