// The online-update window: the publisher's update page in a skinned frame.
#pragma once

#include "host/definition.h"

namespace mv {

void OnUpdateWindowCreated(Host& host);
void OnUpdateCloseClick(Host& host);

inline constexpr Handler kOnUpdateWindowCreated{.name = "OnUpdateWindowCreated", .plain = &OnUpdateWindowCreated};
inline constexpr Handler kOnUpdateCloseClick{.name = "OnUpdateCloseClick", .plain = &OnUpdateCloseClick};

extern const WindowDefinition kUpdateWindowDefinition;

}  // namespace mv
