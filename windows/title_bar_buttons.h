// The main window's own minimise and close buttons, which stand in for the
// system frame's, and their hover tips.
#pragma once

#include <cstdint>

#include "host/definition.h"

namespace mv {

inline constexpr std::string_view kMinimizeTip = "最小化托盘";
inline constexpr std::string_view kCloseTip = "退出Tarnwick音乐盒";

void OnMinimizeButtonClick(Host& host);
void OnCloseButtonClick(Host& host);
std::int32_t OnMinimizeButtonHover(Host& host, std::int32_t, std::int32_t, std::int32_t);
std::int32_t OnCloseButtonHover(Host& host, std::int32_t, std::int32_t, std::int32_t);

inline constexpr Handler kOnMinimizeButtonClick{.name = "OnMinimizeButtonClick", .plain = &OnMinimizeButtonClick};
inline constexpr Handler kOnCloseButtonClick{.name = "OnCloseButtonClick", .plain = &OnCloseButtonClick};
inline constexpr Handler kOnMinimizeButtonHover{.name = "OnMinimizeButtonHover", .mouse = &OnMinimizeButtonHover};
inline constexpr Handler kOnCloseButtonHover{.name = "OnCloseButtonHover", .mouse = &OnCloseButtonHover};

}  // namespace mv
