#pragma once

#include "LayoutTestSupport.h"

#include <string>

namespace notch::test {

// A history row as the host sends it.
inline Json histRow(const std::string& who, const std::string& text, const Json& extra = Json::object()) {
    Json row = extra;
    row["who"] = who;
    row["text"] = text;
    return row;
}

// `count` alternating user and assistant rows with distinct texts.
inline Json conversation(int count, const std::string& stem = "line") {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(histRow(i % 2 ? "vesk" : "user", stem + " " + std::to_string(i) + (i % 2 ? " answered." : "?")));
    return rows;
}

inline Layout replyLayout(const Json& payload, const std::string& reply = "", const Geometry& geo = geometry(),
                          bool editing = false, const Tokens& tokens = Tokens()) {
    return LayoutEngine::compute(geo, SurfaceState::reply, payload, reply, editing, tokens, std::nullopt, false);
}

inline const ThreadRow* rowWithKey(const Layout& layout, const std::string& key) {
    for (const auto& row : layout.threadRows)
        if (row.key == key) return &row;
    return nullptr;
}

// Starts every test from an empty history memo.
class ReplyLayoutFixture : public ::testing::Test {
protected:
    void SetUp() override { LayoutEngine::resetHistMemo(); }
    void TearDown() override { LayoutEngine::resetHistMemo(); }
};

} // namespace notch::test
