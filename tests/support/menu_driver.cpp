/*
 * Drives a window's attached menu as a test would: it finds the toolkit menu bar standing for the
 * window's CMenu, fills popups by emitting aboutToShow so their update handlers run, sends
 * WM_COMMAND for a chosen item, and reports where titles and items sit. FindOnBar pairs the
 * CMenu's popup entries with the bar's actions by counting only the top items that have a popup,
 * so the nth such entry is taken to be the bar's nth action. Each function answers empty or FALSE
 * when the window, menu or item is missing.
 */
#include "tests/support/menu_driver.h"

#include <QMenu>
#include <QMenuBar>

#include "platform/ui/window_peer.h"

namespace platform {

namespace {

// The bar AttachMenuBar made: the one menu bar among the window's children.
QMenuBar* BarOf(const CWnd* wnd)
{
    WindowPeer* peer = wnd ? wnd->GetSafeHwnd() : nullptr;
    // Null unless the window has a peer and a menu attached; only the peer's direct children are
    // searched.
    return peer && AttachedMenu(wnd) ? peer->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

std::vector<CString> OpenMenuBarPopup(CWnd* wnd, int position)
{
    std::vector<CString> texts;
    QMenuBar* bar = BarOf(wnd);
    if (!bar)
        return texts;
    const QList<QAction*> tops = bar->actions();
    // A position off the bar, or a title without a popup, gives an empty list.
    if (position < 0 || position >= tops.size() || !tops[position]->menu())
        return texts;
    QMenu* sub = tops[position]->menu();
    // Emitting aboutToShow runs the same update an opening would, so the texts read below already
    // carry the handlers' changes.
    emit sub->aboutToShow();
    for (QAction* action : sub->actions())
        texts.emplace_back(action->isSeparator() ? "" : action->text().toUtf8().constData());
    return texts;
}

BOOL ChooseMenuItem(CWnd* wnd, UINT id)
{
    CMenu* menu = AttachedMenu(wnd);
    if (!menu || menu->GetMenuState(id, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return FALSE;
    // Sent, not posted: the command handler has run by the time this returns.
    wnd->SendMessage(WM_COMMAND, id, 0);
    return TRUE;
}

namespace {

// The bar's title and the index of the item holding `id` in its popup.
struct BarPlace {
    QMenuBar* bar = nullptr;
    QAction* title = nullptr;
    CMenu* popup = nullptr;
    int item = -1;
};

BarPlace FindOnBar(CWnd* wnd, UINT id)
{
    QMenuBar* bar = BarOf(wnd);
    CMenu* menu = AttachedMenu(wnd);
    if (!bar || !menu)
        return {};
    const QList<QAction*> titles = bar->actions();
    int position = 0;
    // Only tops with a popup count toward `position`, so it stays the index of the matching bar
    // title; nested popups and separators are never matched, and the first match wins.
    for (const CMenu::Item& top : menu->Items()) {
        if (!top.popup)
            continue;
        const std::vector<CMenu::Item>& items = top.popup->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i].popup && !(items[i].state & MF_SEPARATOR) && items[i].id == id && position < titles.size())
                return {bar, titles[position], top.popup.get(), static_cast<int>(i)};
        ++position;
    }
    return {};
}

RECT ToRect(const QRect& r)
{
    // RECT's right and bottom lie past the last pixel, so width and height are added: QRect(10, 0,
    // 30, 20) becomes {10, 0, 40, 20}.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

BOOL MenuBarTitleRect(CWnd* wnd, UINT id, RECT* rect)
{
    const BarPlace place = FindOnBar(wnd, id);
    // actionGeometry is relative to the bar, so it is moved by the bar's place in the window to
    // give client coordinates.
    if (!place.bar || !rect)
        return FALSE;
    *rect = ToRect(place.bar->actionGeometry(place.title).translated(place.bar->pos()));
    return TRUE;
}

BOOL MenuBarItemRect(CWnd* wnd, UINT id, RECT* rect, SIZE* popupSize)
{
    const BarPlace before = FindOnBar(wnd, id);
    QMenu* sub = before.title ? before.title->menu() : nullptr;
    if (!sub || !rect)
        return FALSE;
    // Filled as it is when it opens: the recent files may change its items.
    emit sub->aboutToShow();
    // Looked up again after the update, since changed items can move the command to another index;
    // the first lookup served only to find the popup.
    const BarPlace place = FindOnBar(wnd, id);
    const QList<QAction*> actions = sub->actions();
    if (place.item < 0 || place.item >= actions.size())
        return FALSE;
    // Polishing and sizing lay the popup out without showing it, so item geometry and size are
    // those it would open with.
    sub->ensurePolished();
    sub->adjustSize();
    *rect = ToRect(sub->actionGeometry(actions[place.item]));
    if (popupSize)
        *popupSize = SIZE{sub->width(), sub->height()};
    return TRUE;
}

}  // namespace platform
