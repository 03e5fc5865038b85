#pragma once

#include "notch-surface/layout/Layout.h"
#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"

#include <optional>
#include <string>
#include <vector>

// The companion design's shared fixtures: its tokens and geometries, the
// payload builder, the layout helpers and the twelve pictures.
namespace notch::selfcheck {

struct CompanionFixtures {
    CompanionFixtures();

    Tokens tokens;
    Geometry geometry;
    Geometry island;

    // The base payload with "companion" {"mode", "keys": the key legend} and the keys written over it.
    static platform::Json cpl(const std::string& mode, const platform::Json& keys, platform::Json base);
    // The layout on the companion geometry and tokens unless others are given.
    Layout cl(SurfaceState state, const platform::Json& payload, const Tokens* with = nullptr,
              const Geometry* on = nullptr) const;
    // The layout with a menu reach; `unknown` marks the reach as not read.
    Layout withReach(SurfaceState state, const platform::Json& payload, std::optional<double> reach, bool unknown) const;
    // The thinking layout of the ear's status line.
    Layout ear(std::optional<double> reach) const;

    static platform::Json keyLegend();
    static platform::Json liveDictionary();
    static platform::Json threadPayload();
    static platform::Json earStatusPayload();

    struct Picture {
        std::string name;
        Layout layout;
    };
    // rest, hover, hoverTip, status, ptt, panel, panelThinking, live, liveWide, firstRun, error, liveCard.
    std::vector<Picture> pictures() const;
};

} // namespace notch::selfcheck
