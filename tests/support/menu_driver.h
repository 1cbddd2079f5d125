// Driving a frame's menu bar as a person would, for tests: choosing an item,
// opening a popup, and where a title or an item sits for a real pointer.
#pragma once

#include <vector>

#include "platform/core/cstring.h"
#include "platform/ui/menu.h"

namespace platform {

// What choosing the item with `id` from
// `wnd`'s menu bar does. FALSE when the menu has no such item.
BOOL ChooseMenuItem(CWnd* wnd, UINT id);
// What the bar's popup at `position` shows when it opens (its
// items' texts after their update handlers ran; "" for a separator).
std::vector<CString> OpenMenuBarPopup(CWnd* wnd, int position);
// Where the bar's title
// whose popup holds the command `id` sits in `wnd`'s client area, and where
// that command's item sits in its popup once it opens, with the popup's size.
// FALSE when no popup of the bar holds `id`.
BOOL MenuBarTitleRect(CWnd* wnd, UINT id, RECT* rect);
BOOL MenuBarItemRect(CWnd* wnd, UINT id, RECT* rect, SIZE* popupSize);

}  // namespace platform
