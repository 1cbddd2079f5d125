// The extent update keeps the union of the bricks' rectangles and the count
// of selected bricks as bricks and groups change, and the hit test and the
// selection outline ask the same kept rectangles; all must always agree with
// a walk of the whole tree.
#include "views_fixture.h"

#include <cstring>
#include <functional>
#include <memory>

#include "model/dizad_oet.h"
#include "views/pane_walkers.h"

namespace viewstest {
namespace {

// Records, in call order, every rectangle handed to the extent hook, so a test can check that the
// hook was called at all.
class ExtentPane : public RecordingPane {
public:
    void SetExtent(const RECT& rect) override { extents.push_back(rect); }
    std::vector<RECT> extents;
};

// The fixture runs once per seed given by INSTANTIATE_TEST_SUITE_P, and once unparameterized for
// the TEST_F case, always against extentPane attached to the fixture's document.
class KeptExtent : public PaneTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // The pane is attached before any brick exists, so the kept rectangle and counts follow
        // every change from the start; a failed attach stops SetUp.
        ASSERT_TRUE(extentPane.AttachDocument(&doc));
    }

    // Fills both lists depth first: the group, then its own bricks, then each subgroup in turn.
    // Null entries are skipped. The lists are appended to, so callers clear them first; the root
    // always lands at groups[0].
    void Collect(CBrickGroup* group)
    {
        groups.push_back(group);
        for (int i = 0; i < group->GetSize(); ++i)
            if (CBrick* brick = group->GetBrickAt(i))
                bricks.push_back(brick);
        for (int i = 0; i < group->GetSubGroupCount(); ++i)
            if (CBrickGroup* sub = group->GetSubGroupAt(i))
                Collect(sub);
    }

    // Checks the kept state against full walks, in this order: rectangle, deep selected count,
    // each group's own count and HasSelection, then hit tests and outlines.
    void ExpectAgreement(const char* step)
    {
        RECT walked;
        extentPane.GetDizadoRect(&walked);
        const RECT kept = extentPane.GetKeptDizadoRect();
        EXPECT_TRUE(kept.left == walked.left && kept.top == walked.top && kept.right == walked.right &&
                    kept.bottom == walked.bottom)
            << step << ": kept " << kept.left << "," << kept.top << "," << kept.right << "," << kept.bottom
            << " walked " << walked.left << "," << walked.top << "," << walked.right << "," << walked.bottom;
        EXPECT_EQ(Root()->GetCachedSelectedDeep(), Root()->CountSelectedDizadoDeep()) << step;
        bricks.clear();
        groups.clear();
        // The step may have added, moved or removed bricks and groups, so the lists are rebuilt
        // before the per-group checks and before ExpectSameHits picks from bricks.
        Collect(Root());
        for (const CBrickGroup* group : groups) {
            int own = 0;
            for (int i = 0; i < group->GetSize(); ++i)
                own += group->GetBrickAt(i) && group->GetBrickAt(i)->IsSelectedFlag();
            // The own count covers only the group's direct bricks; HasSelection must hold exactly
            // when the group or any group below it has a selected brick.
            EXPECT_EQ(group->CountSelectedDizado(), own) << step;
            EXPECT_EQ(group->HasSelection() != FALSE, group->CountSelectedDizadoDeep() > 0) << step;
        }
        ExpectSameHits(step);
        ExpectSameOutline(step);
    }

    // Points on and around the bricks, and anywhere: the pane's hit test
    // answers the brick the walk answers, and leaves the same box outline.
    void ExpectSameHits(const char* step)
    {
        // The seed depends only on the brick count, so a failure repeats for the same tree; for
        // example, 3 bricks give 3 * 7919 + 1 = 23758.
        std::mt19937 random(static_cast<unsigned>(bricks.size()) * 7919u + 1);
        for (int k = 0; k < 60; ++k) {
            // A free point lies in x -100..599 and y -100..499, which reaches outside the pane as
            // well.
            POINT p{static_cast<LONG>(random() % 700) - 100, static_cast<LONG>(random() % 600) - 100};
            // Three points in four (k not a multiple of 4) are moved into a random brick's
            // projected box widened by 2 pixels on each side. For left 10 and right 30, x runs
            // from 8 to 31.
            if (!bricks.empty() && k % 4 != 0) {
                RECT r;
                extentPane.ProjectBox(&r, bricks[random() % bricks.size()]->GetWorldBox());
                p.x = r.left - 2 + static_cast<LONG>(random() % static_cast<unsigned>(r.right - r.left + 4));
                p.y = r.top - 2 + static_cast<LONG>(random() % static_cast<unsigned>(r.bottom - r.top + 4));
            }
            CBrick* walked = nullptr;
            CHitTestWalker walker(&extentPane, &walked, p);
            walker.Walk();
            // The walker's work region is kept before HitTest runs, so the two can be compared
            // after it.
            const CRegion walkedWork = extentPane.GetWorkRegion();
            // A non-null start value makes a HitTest that leaves the out-parameter untouched on a
            // miss fail against a null walk result.
            CBrick* hit = reinterpret_cast<CBrick*>(1);
            const BOOL found = extentPane.HitTest(p, &hit);
            EXPECT_EQ(hit, walked) << step << " at " << p.x << "," << p.y;
            EXPECT_EQ(found != FALSE, walked != nullptr) << step;
            EXPECT_TRUE(SameRegion(extentPane.GetWorkRegion(), walkedWork)) << step << " at " << p.x << "," << p.y;
            // Stops at the first failing point rather than repeating it up to 60 times.
            if (HasFailure())
                return;
        }
    }

    void ExpectSameOutline(const char* step)
    {
        CRegion walked;
        CRegionUnionWalker walker(&extentPane, &walked);
        walker.Walk();
        // Rebuilds the blinker outline from the kept rectangles; it must match the union walker's
        // region.
        extentPane.RebuildAndRedraw();
        EXPECT_TRUE(SameRegion(extentPane.GetBlinker().GetRegion(), walked)) << step;
        // The footprint of a drag, and the work region it leaves.
        CRegion walkedFootprint;
        CBrickRegionWalker footprints(&extentPane, &walkedFootprint);
        footprints.Walk();
        const CRegion walkedWork = extentPane.GetWorkRegion();
        CRegion footprint;
        extentPane.BuildListRegion(&footprint);
        EXPECT_TRUE(SameRegion(footprint, walkedFootprint)) << step;
        EXPECT_TRUE(SameRegion(extentPane.GetWorkRegion(), walkedWork)) << step;
    }

    // Two empty regions count as equal whatever their data. Otherwise the raw block bytes must
    // match exactly, size included.
    static bool SameRegion(const CRegion& a, const CRegion& b)
    {
        if (a.IsEmpty() || b.IsEmpty())
            return a.IsEmpty() == b.IsEmpty();
        return a.GetBlockSize() == b.GetBlockSize() && std::memcmp(a.GetData(), b.GetData(), a.GetBlockSize()) == 0;
    }

    ExtentPane extentPane;
    std::vector<CBrick*> bricks;
    std::vector<CBrickGroup*> groups;
};

TEST_P(KeptExtent, AgreesWithTheWalkThroughEveryKindOfChange)
{
    // Each seed gives its own repeatable sequence of steps and picks.
    std::mt19937 random(GetParam());
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const SHORT classes[] = {2009, 2007, 2018, 2020, 1030};
    // Groups unlinked by "detach group" are kept here until reattached or freed at the end. Sets
    // taken out by "take selection out" are kept until put back.
    std::vector<CBrickGroup*> detached;
    std::vector<std::unique_ptr<CDizadOet>> taken;
    using Step = std::pair<const char*, std::function<void()>>;
    // Index 0 of groups is the root, so detach and delete pick from 1 upward and the root always
    // stays. Steps that pick a brick do nothing while there are none.
    const Step steps[] = {
        {"make", [&] { Add(pick(40) - 8, pick(40) - 8, pick(12), classes[pick(5)], pick(12), 0, groups[pick(static_cast<int>(groups.size()))]); }},
        {"make selected", [&] { Add(pick(30), pick(30), pick(8))->SetSelected(TRUE); }},
        {"move", [&] { if (!bricks.empty()) bricks[pick(static_cast<int>(bricks.size()))]->ChangePosition(CPoint3D(pick(50) - 10, pick(50) - 10, pick(20))); }},
        {"delete", [&] { if (!bricks.empty()) bricks[pick(static_cast<int>(bricks.size()))]->Delete(TRUE); }},
        {"turn", [&] { if (!bricks.empty()) bricks[pick(static_cast<int>(bricks.size()))]->ChangeOrientation(static_cast<SHORT>(pick(4))); }},
        {"class", [&] { if (!bricks.empty()) bricks[pick(static_cast<int>(bricks.size()))]->ChangeType(classes[pick(5)]); }},
        {"select", [&] { if (!bricks.empty()) bricks[pick(static_cast<int>(bricks.size()))]->SetSelected(pick(2)); }},
        {"regroup brick", [&] { if (!bricks.empty()) bricks[pick(static_cast<int>(bricks.size()))]->SetOwner(groups[pick(static_cast<int>(groups.size()))]); }},
        {"new group", [&] { (new CBrickGroup)->SetParent(groups[pick(static_cast<int>(groups.size()))]); }},
        {"detach group", [&] { if (groups.size() > 1) { CBrickGroup* g = groups[1 + pick(static_cast<int>(groups.size()) - 1)]; g->SetParent(nullptr); detached.push_back(g); } }},
        {"attach group", [&] { if (!detached.empty()) { detached.back()->SetParent(groups[pick(static_cast<int>(groups.size()))]); detached.pop_back(); } }},
        {"delete group", [&] { if (groups.size() > 1) delete groups[1 + pick(static_cast<int>(groups.size()) - 1)]; }},
        {"origin", [&] { extentPane.SetOrigin(100 + pick(300), 200 + pick(200), FALSE); }},
        {"select all", [&] { Root()->SelectAll(pick(2)); }},
        // Bricks stacked on one another, in the same place as another, and
        // past the 16-bit screen range.
        {"stack", [&] { if (!bricks.empty()) { const CBox3D b = bricks[pick(static_cast<int>(bricks.size()))]->GetWorldBox(); Add(b.Min().X(), b.Min().Y(), b.Max().Z(), classes[pick(5)], pick(12), static_cast<SHORT>(pick(4))); } }},
        {"same place", [&] { if (!bricks.empty()) { CBrick* b = bricks[pick(static_cast<int>(bricks.size()))]; const CPoint3D at = *b->GetPositionPtr(); Add(at.X(), at.Y(), at.Z(), b->GetClassId(), pick(12), b->GetOrientation(), groups[pick(static_cast<int>(groups.size()))]); } }},
        {"far", [&] { Add(3000 + pick(29000), pick(2) ? pick(40) : 3000 + pick(29000), pick(3) ? pick(20) : 5000 + pick(20000), classes[pick(5)]); }},
        {"erase selection", [&] { CDizadOet set(Root(), CDizadOet::modeGroups); set.Collect(0); set.DeleteAll(0); }},
        {"take selection out", [&] { taken.push_back(std::make_unique<CDizadOet>(Root(), CDizadOet::modeDizado)); taken.back()->Collect(0); taken.back()->DetachAll(0); }},
        {"put selection back", [&] { if (!taken.empty()) { taken.back()->AttachAll(0); taken.pop_back(); } }},
    };
    // The first 40 steps are all "make", so the tree has bricks and groups before the other steps
    // start picking them.
    for (int i = 0; i < 600; ++i) {
        // The lists are rebuilt before each step because the previous step may have changed the
        // tree.
        bricks.clear();
        groups.clear();
        Collect(Root());
        const Step& step = steps[i < 40 ? 0 : pick(static_cast<int>(std::size(steps)))];
        step.second();
        ExpectAgreement(step.first);
        if (HasFailure())
            break;
    }
    // Detached groups are no longer reachable from the root, so they are freed here. Sets still
    // held delete their bricks.
    for (CBrickGroup* g : detached)
        delete g;
    for (auto& set : taken)
        set->DeleteAll(0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeptExtent, ::testing::Values(1u, 2u, 3u, 4u));

// Covers an empty model, one brick, a model emptied by DeleteContents, and a brick added
// afterwards.
TEST_F(KeptExtent, ExtentHookGetsTheWalksAreaAfterAnEmptyAndAReopenedModel)
{
    ExpectAgreement("empty");
    Add(3, 3, 0);
    ExpectAgreement("one brick");
    // The kept rectangle and counts must drop to the empty state here, just as the walk finds
    // nothing.
    doc.DeleteContents();
    ExpectAgreement("deleted");
    Add(-5, 9, 2, 2020);
    ExpectAgreement("after deletion");
    // The hook must have been called at least once across these steps.
    ASSERT_FALSE(extentPane.extents.empty());
}

}  // namespace
}  // namespace viewstest
