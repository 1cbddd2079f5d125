// What an edit is about to touch, noted before it changes anything, so that
// an edit that fails part way (a listener or an allocation throws) can put
// the model back as it was: every brick and group in its place again, every
// brick with its position, turn, colour and selection. Nothing the model held
// is copied or destroyed; only what the failed edit made goes again.
#pragma once

#include <vector>

#include "document/detached_set.h"
#include "foundation/geometry3d.h"
#include "platform/core/types.h"

class CBrick;
class CBrickGroup;
class CDizadOet;

class CEditCheckpoint {
public:
    explicit CEditCheckpoint(CBrickGroup* root);
    CEditCheckpoint(const CEditCheckpoint&) = delete;
    CEditCheckpoint& operator=(const CEditCheckpoint&) = delete;

    void Keep(CBrick* brick);
    // The group's place only: it moves whole.
    void Keep(CBrickGroup* group);
    // The members of a set: bricks one by one, groups by their place.
    void Keep(const CDizadOet& set);
    // The group's place, and every brick and group below it, each in its own place.
    void KeepAll(CBrickGroup* group);
    // The selection below the group, which an edit may change anywhere: the
    // selected bricks, and that the others are not.
    void KeepSelection(CBrickGroup* group);
    // The root's own bricks and groups now: what the edit adds there is its
    // own making and goes again.
    void KeepRootContents();
    const CDetachedSet::Snapshot& GetRootContents() const { return m_rootContents; }
    // Something the edit made and has not yet put where the root's contents
    // would show it; goes again. Room for a few is taken up front, so noting
    // one never fails.
    void Made(CBrickGroup* group);
    void Made(CBrick* brick);

    // Puts the model back and never throws: a listener that fails again does
    // not stop the rest. The steps back need no memory, since every list gets
    // back an entry it gave up.
    void Restore() noexcept;

private:
    struct BrickState {
        CBrick* brick;
        CBrickGroup* owner;
        CPoint3D position;
        SHORT orientation;
        LONG colour;
        BOOL selected;
    };
    struct GroupPlace {
        CBrickGroup* group;
        CBrickGroup* parent;
    };
    void Forget(CBrick* brick) noexcept;
    void Forget(CBrickGroup* group) noexcept;

    CBrickGroup* m_pRoot;
    std::vector<BrickState> m_bricks;
    std::vector<GroupPlace> m_groups;
    CDetachedSet::Snapshot m_rootContents;
    BOOL m_bKeepsRoot = FALSE;
    CBrickGroup* m_pSelection = nullptr;
    std::vector<CObject*> m_made;
};
