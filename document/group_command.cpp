#include "document/group_command.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/edit_checkpoint.h"
#include "document/hold_guard.h"
#include "model/brick.h"
#include "model/brick_group.h"
#include "platform/core/hooks.h"

CGroupDizadoCommand::CGroupDizadoCommand(CBrickGroup* root) : CBrickCommand(labelGroup), m_pRoot(root) {}

BOOL CGroupDizadoCommand::CanGroup(const CBrickGroup* root)
{
    if (!root)
        return FALSE;
    int levels = 1;
    for (int i = 0; i < root->GetSubGroupCount(); ++i)
        if (const CBrickGroup* group = root->GetSubGroupAt(i); group && group->HasSelection())
            levels = std::max(levels, 2 + group->GetLevelsBelow());
    return root->CanHoldLevels(levels);
}

void CGroupDizadoCommand::Do()
{
    if (!CanGroup(m_pRoot)) {
        MessageBeep(0);
        return;
    }
    {
        // Gathered first: moving a member changes the list being read.
        std::vector<CBrick*> bricks;
        for (int i = 0; i < m_pRoot->GetBrickCount(); ++i)
            if (CBrick* brick = m_pRoot->GetBrickAt(i); brick && brick->IsSelectedFlag())
                bricks.push_back(brick);
        std::vector<CBrickGroup*> groups;
        for (int i = 0; i < m_pRoot->GetSubGroupCount(); ++i)
            if (CBrickGroup* group = m_pRoot->GetSubGroupAt(i); group && group->HasSelection())
                groups.push_back(group);
        // A grouping that fails part way puts every member back under the
        // root and the new group goes.
        CEditCheckpoint checkpoint(m_pRoot);
        for (CBrick* brick : bricks)
            checkpoint.Keep(brick);
        for (CBrickGroup* group : groups)
            checkpoint.Keep(group);
        std::unique_ptr<CBrickGroup> made(new CBrickGroup);

        CPaneHold hold(m_pRoot);
        CBrickInvalidationPause pause;
        made->SetParent(m_pRoot);
        CBrickGroup* newGroup = made.release();
        checkpoint.Made(newGroup);
        try {
            for (CBrick* brick : bricks)
                brick->SetOwner(newGroup);
            // In reverse, so that the groups keep their order under the new one.
            for (auto group = groups.rbegin(); group != groups.rend(); ++group)
                (*group)->SetParent(newGroup);
            m_pRoot->RecomputeBounds();
        } catch (...) {
            checkpoint.Restore();
            throw;
        }
        m_pNewGroup = newGroup;
    }
    SetPerformed(1);
}

void CGroupDizadoCommand::Toggle()
{
    if (IsUndone())
        Do();
    else
        Ungroup();
    CBrickCommand::Toggle();
}

void CGroupDizadoCommand::Ungroup()
{
    if (!m_pNewGroup)
        return;
    CEditCheckpoint checkpoint(m_pRoot);
    checkpoint.KeepAll(m_pNewGroup);
    CPaneHold hold(m_pRoot);
    CBrickInvalidationPause pause;
    // Everything the group holds goes back, selected or not: the group is
    // destroyed afterwards and would take anything left with it.
    try {
        while (CBrick* brick = m_pNewGroup->GetBrickAt(0))
            brick->SetOwner(m_pRoot);
        while (CBrickGroup* group = m_pNewGroup->GetSubGroupAt(m_pNewGroup->GetSubGroupCount() - 1))
            group->SetParent(m_pRoot);
        m_pRoot->RecomputeBounds();
    } catch (...) {
        checkpoint.Restore();
        throw;
    }
    delete m_pNewGroup;
    m_pNewGroup = nullptr;
}
