// The set of what a command takes out of the model and puts back: bricks of
// the root and whole groups below it. The command keeps a present flag with
// it; while the flag is FALSE every member is out of the tree and the
// command's to destroy, while it is TRUE every member belongs to the tree.
#pragma once

#include <unordered_set>

#include "model/dizad_oet.h"

class CDetachedSet : public CDizadOet {
public:
    CDetachedSet(CBrickGroup* owner, int mode) : CDizadOet(owner, mode) {}

    // The owner's own bricks and sub-groups at some moment, to tell later
    // what an edit added (CEditCheckpoint::KeepRootContents takes one).
    using Snapshot = std::unordered_set<const CObject*>;
    // Collects the owner's bricks and sub-groups that the snapshot lacks:
    // bricks one by one, groups whole.
    void CollectAdded(const Snapshot& before);

    // Detaches the members when present, attaches them when not, and flips
    // the flag; `others`, when given, are selected while the members are out
    // and deselected while they are in. Should a listener or an allocation
    // fail part way, everything is put back as it was and the flag stays.
    void Flip(BOOL& present, CDizadOet* others = nullptr);
    // Destroys the members; only while they are out of the tree.
    void DestroyMembers() { DeleteAll(0); }
};
