// The toolkit libraries the client declares, in declared order. A library's
// position (from 1) is the high half of the kind code of every control kind it
// supplies, so this order is part of the stored definitions.
#pragma once

#include <array>

#include "host/definition.h"

namespace mv {

inline constexpr std::array<SupportLibrary, 6> kSupportLibraries{{
    {"krnln", "d09f2340818511d396f6aaf844c7e325", 5, 0, "系统核心支持库"},
    {"HtmlView", "5014D8FA6DCA40b68FA626D8183666EB", 2, 0, "超文本浏览框支持库"},
    {"ExtMenu", "9909FBB013704cfa8FE7E739DB7172DE", 2, 0, "超级菜单支持库"},
    {"eAPI", "F7FC1AE45C5C4758AF03EF19F18A395D", 3, 0, "应用接口支持库"},
    {"shellEx", "DA19AC3ADD2F4121AAD84AC5FBCAFC71", 3, 0, "扩展功能支持库一"},
    {"spec", "A512548E76954B6E92C21055517615B0", 3, 0, "特殊功能支持库"},
}};

}  // namespace mv
