/*
 * Implements CBrick: making, copying, deleting and moving bricks between groups, the change
 * methods, the raw field setters, turning, and the stored record. Most changes reach listeners
 * through the owning group's OnBrickNotify as a before code and an after code, and Notify sends
 * nothing while the brick has no group. Make and Duplicate build a brick whole or not at all, and
 * the constructor leaves its group again if it fails. While a CClassReading is current, class
 * checks go to it and not to the brick services, and Load tells it about classes nobody holds. One
 * program-wide switch, g_bBrickInvalidation, is read only for bricks that have a group.
 */
#include "model/brick.h"

#include <vector>

#include "foundation/notification_codes.h"
#include "model/brick_group.h"
#include "model/brick_record.h"
#include "model/brick_services.h"
#include "model/class_reading.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "resources/resource_ids.h"

IMPLEMENT_SERIAL(CBrick, CCmdTarget, 1)

namespace {

// Program-wide and shared by every brick; GetListFlag reads it only for bricks that belong to a
// group.
BOOL g_bBrickInvalidation = TRUE;

// The built-in class is always taken as known, so that making one never has
// to ask the kits.
bool IsKnownClass(SHORT classId)
{
    if (classId == IDC_BUILTIN_CLASS)
        return true;
    // During a reading, the reading answers; otherwise the brick services are asked.
    CClassReading* reading = CClassReading::Current();
    return (reading ? reading->HasBrickClass(classId) : GetBrickServices()->HasBrickClass(classId)) != FALSE;
}

BOOL AsBool(LONG value)
{
    // Folds any non-zero value to TRUE so that flags can be compared with ==; without it, 2 and
    // TRUE would count as different.
    return value != 0 ? TRUE : FALSE;
}

}  // namespace

BOOL CBrick::IsKnownClassId(SHORT classId)
{
    return IsKnownClass(classId) ? TRUE : FALSE;
}

SHORT CBrick::GetDefaultType()
{
    return IDC_BUILTIN_CLASS;
}

CBrick::CBrick(CBrickGroup* owner) : CBrick(IDC_BUILTIN_CLASS, owner) {}

CBrick::CBrick(SHORT classId, CBrickGroup* owner) : CBrick(classId, owner, nullptr) {}

CBrick::CBrick(SHORT classId, CBrickGroup* owner, const Fields* fields)
{
    EnableAutomation();
    // Both ids get the same value, so a new brick never counts as having a missing class; an
    // unknown id becomes the built-in class in both.
    m_nClassId = m_nStoredClassId = IsKnownClass(classId) ? classId : IDC_BUILTIN_CLASS;
    // Every brick starts at kOrigin3D; ApplyFields may move it before the brick joins a group.
    SetPositionField(kOrigin3D);
    try {
        if (fields)
            ApplyFields(fields->position, fields->pose, fields->orientation, fields->colour);
        // Joins last, so the group first sees the brick with its final fields.
        SetOwner(owner);
    } catch (...) {
        // No destructor runs for a brick whose constructor failed: it leaves
        // its group here rather than dangle there (a listener failed once it
        // had joined), and gives back the look its fields took.
        if (m_pOwner) {
            m_pOwner->NoteSilentChange();
            m_pOwner->RemoveBrick(this);
            m_pOwner = nullptr;
        }
        ReleaseLook();
        throw;
    }
}

CBrick* CBrick::NewForReading()
{
    // The tag constructor sets nothing beyond the member defaults (no owner, default class), so
    // automation is turned on here instead.
    auto* brick = new CBrick(ReadingTag{});
    brick->EnableAutomation();
    return brick;
}

CBrick::~CBrick()
{
    if (m_pOwner) {
        CBrickGroup* owner = m_pOwner;
        // The owner is cleared before the group is told, so the brick no longer counts as
        // belonging to it.
        m_pOwner = nullptr;
        // Gone without a word to the listeners: what they keep of the tree
        // must be built anew.
        if (!m_bDeletionSent)
            owner->NoteSilentChange();
        // Only a brick destroyed through Delete has already sent NOTIFY_BRICK_DELETING; any other
        // destruction is reported as a silent change.
        owner->RemoveBrick(this);
    }
    ReleaseLook();
}

CBrick* CBrick::Make(CBrickGroup* group, const CPoint3D& position, SHORT classId, LONG colour, SHORT pose,
                     SHORT orientation)
{
    // Sent with a null brick, because the brick does not exist yet.
    if (group)
        group->OnBrickNotify(nullptr, NOTIFY_BRICK_CREATING);
    // Placed before it joins: one that joined at the origin and moved away
    // would leave the group's bounds to be walked again over every brick.
    const Fields fields{position, pose, orientation, colour};
    // If this throws, the constructor has already left the group and released the look, so there
    // is nothing to delete here.
    auto* brick = new CBrick(classId, group, &fields);
    // Made whole or not at all: a caller that hears of a failure has no brick
    // to take back.
    try {
        // The extent hold covers OnCreated and NOTIFY_BRICK_CREATED and closes when this scope
        // ends, before the brick is returned.
        CPaneHold extentHold(group, CPaneHold::extent);
        brick->OnCreated();
        brick->Notify(NOTIFY_BRICK_CREATED);
    } catch (...) {
        // The destructor takes the brick out of the group and notes a silent change, because
        // m_bDeletionSent is still false.
        delete brick;
        throw;
    }
    return brick;
}

CBrick* CBrick::Duplicate(const CPoint3D& offset, CBrickGroup* group)
{
    // Copies by writing this brick's record to memory and reading it into a fresh brick, so every
    // stored field comes along, including the stored class id and the selection flag.
    CMemFile file(1024);
    {
        CArchive out(&file, CArchive::store, 4096);
        Store(out);
        // Closing flushes the archive into the file before the file is rewound for reading.
        out.Close();
    }
    file.SeekToBegin();
    // The copy has no owner while it loads, so Load does not touch any group's selection count.
    auto* copy = new CBrick;
    try {
        CArchive in(&file, CArchive::load, 4096);
        copy->Load(in);
    } catch (...) {
        delete copy;
        throw;
    }
    try {
        // With no group given, the copy joins the source's group; if the source has none either,
        // the copy stays without a group.
        copy->SetOwner(group ? group : m_pOwner);
    } catch (...) {
        // One that joined belongs to the group, one that did not to no one.
        if (!copy->GetOwner())
            delete copy;
        // AddBrick sets the owner only once it has succeeded, so an owner here means the group
        // already holds the copy.
        throw;
    }
    // Moved after joining so that the position codes reach the group. For example, a source at
    // (10,4,0) with offset (2,0,0) puts the copy at (12,4,0).
    copy->ChangePosition(m_position + offset);
    copy->OnCreated();
    return copy;
}

void CBrick::Delete(BOOL really)
{
    if (!really)
        return;
    Notify(NOTIFY_BRICK_DELETING);
    // Set after the code has gone out, so the destructor does not also report a silent change; no
    // member may be used after the delete.
    m_bDeletionSent = true;
    delete this;
}

void CBrick::SetOwner(CBrickGroup* group)
{
    // Joining the group the brick already belongs to still makes it leave and join again.
    Detach();
    if (!group)
        return;
    // Sent straight to the group with a null brick, because Notify would go nowhere while m_pOwner
    // is null.
    group->OnBrickNotify(nullptr, NOTIFY_BRICK_JOINING);
    group->AddBrick(this);
    // The owner is set only after AddBrick returns, so if AddBrick fails the brick is left without
    // a group.
    m_pOwner = group;
    Notify(NOTIFY_BRICK_JOINED);
}

void CBrick::Detach()
{
    if (!m_pOwner)
        return;
    // LEAVING goes out while the brick is still a member; LEFT goes out after it has been removed,
    // with a null brick.
    Notify(NOTIFY_BRICK_LEAVING);
    CBrickGroup* group = m_pOwner;
    group->RemoveBrick(this);
    m_pOwner = nullptr;
    group->OnBrickNotify(nullptr, NOTIFY_BRICK_LEFT);
}

void CBrick::Notify(UINT code)
{
    if (m_pOwner)
        m_pOwner->OnBrickNotify(this, code);
}

void CBrick::ChangePosition(const CPoint3D& point)
{
    Notify(NOTIFY_POSITION_CHANGING);
    SetPositionField(point);
    Notify(NOTIFY_POSITION_CHANGED);
}

void CBrick::ChangeType(SHORT classId)
{
    Notify(NOTIFY_CLASS_CHANGING);
    // For an unknown class the codes still go out but nothing changes.
    if (IsKnownClass(classId)) {
        SetTypeField(classId);
        Recalc();
    }
    Notify(NOTIFY_CLASS_CHANGED);
}

void CBrick::ChangeColor(LONG value)
{
    Notify(NOTIFY_COLOR_CHANGING);
    SetColorField(value);
    Notify(NOTIFY_COLOR_CHANGED);
}

void CBrick::ChangePose(SHORT pose)
{
    Notify(NOTIFY_POSE_CHANGING);
    SetPoseField(pose);
    Notify(NOTIFY_POSE_CHANGED);
}

void CBrick::ChangeOrientation(SHORT orientation)
{
    Notify(NOTIFY_ORIENTATION_CHANGING);
    SetOrientationField(orientation);
    Notify(NOTIFY_ORIENTATION_CHANGED);
}

void CBrick::NextOrientation()
{
    // Steps by one and wraps: orientation 3 goes to 4 and then to 0; PrevOrientation takes 0 to -1
    // and then to 3.
    ChangeOrientation(WrapOrientation(static_cast<SHORT>(m_nOrientation + 1)));
}

void CBrick::PrevOrientation()
{
    ChangeOrientation(WrapOrientation(static_cast<SHORT>(m_nOrientation - 1)));
}

void CBrick::SetSelected(BOOL selected)
{
    selected = AsBool(selected);
    // Compared after folding, so a repeated value sends no codes.
    if (selected == m_bSelected)
        return;
    Notify(NOTIFY_SELECTED_CHANGING);
    // The group's count first: it may fail to find memory, and then the
    // flag stays as it was.
    if (m_pOwner)
        m_pOwner->OnBrickSelectedChanged(this, selected);
    m_bSelected = selected;
    Notify(NOTIFY_SELECTED_CHANGED);
}

void CBrick::SetVisible(BOOL visible)
{
    visible = AsBool(visible);
    if (visible == m_bVisible)
        return;
    Notify(NOTIFY_VISIBLE_CHANGING);
    m_bVisible = visible;
    Notify(NOTIFY_VISIBLE_CHANGED);
}

void CBrick::SetSelectable(BOOL selectable)
{
    Notify(NOTIFY_SELECTABLE_CHANGING);
    m_bSelectable = AsBool(selectable);
    Notify(NOTIFY_SELECTABLE_CHANGED);
}

void CBrick::SetMoveable(BOOL moveable)
{
    Notify(NOTIFY_MOVEABLE_CHANGING);
    m_bMoveable = AsBool(moveable);
    Notify(NOTIFY_MOVEABLE_CHANGED);
}

void CBrick::SetColorable(BOOL colorable)
{
    Notify(NOTIFY_COLORABLE_CHANGING);
    m_bColorable = AsBool(colorable);
    Notify(NOTIFY_COLORABLE_CHANGED);
}

SHORT CBrick::WrapPose(SHORT pose) const
{
    // Wraps by one step only. With 3 poses, -1 gives 2 and 3 gives 0, but -5 also gives 2 and 7
    // also gives 0.
    if (pose < 0)
        return static_cast<SHORT>(m_nPoseCount - 1);
    return pose >= m_nPoseCount ? SHORT{0} : pose;
}

SHORT CBrick::WrapOrientation(SHORT orientation)
{
    // As with poses: -1 gives 3, and 4 or anything larger gives 0.
    if (orientation < 0)
        return kOrientationCount - 1;
    return orientation >= kOrientationCount ? SHORT{0} : orientation;
}

int CBrick::ColorRemainder(LONG value)
{
    // A negative value would give a negative remainder, which no table takes.
    const SHORT colour = grid::Wrap(value);
    // For example, 14 gives 2 and 12 gives 0; a negative value gives -1, which SetColorField
    // refuses.
    return colour < 0 ? -1 : colour % kColorCount;
}

void CBrick::SetOrientationField(SHORT orientation)
{
    m_nOrientation = WrapOrientation(orientation);
    Recalc();
}

void CBrick::SetColorField(LONG value)
{
    const int remainder = ColorRemainder(value);
    // A refused colour leaves m_nColor as it was.
    if (remainder >= 0 && IsColorAllowed(remainder))
        m_nColor = remainder;
}

void CBrick::SetWorldBox(const CBox3D& box)
{
    // An unchanged box costs the group nothing.
    if (box == m_worldBox)
        return;
    const CBox3D before = m_worldBox;
    m_worldBox = box;
    // The group gets both the old box and the new one, so it can update what it has cached.
    if (m_pOwner)
        m_pOwner->UpdateContribution(&before, &m_worldBox);
}

void CBrick::Rotate(const CPoint3D& centre, const CPoint3D& offset, BOOL direction)
{
    const CPoint3D& low = m_worldBox.Min();
    const CPoint3D& high = m_worldBox.Max();
    const int cx = centre.X();
    const int cy = centre.Y();
    // The box turned a quarter about (cx, cy) maps each point (x, y) to (cx+cy-y, cy+x-cx); its
    // new lowest corner comes from high.Y and low.X. For example, with centre (10,10), x from 12
    // to 14 and y from 10 to 11, direction TRUE gives the corner (9, 12).
    const CPoint3D corner = direction ? CPoint3D(cx + cy - high.Y(), cy + low.X() - cx, low.Z())
                                      : CPoint3D(cx + low.Y() - cy, cy + cx - high.X(), low.Z());
    // The corner plus the offset becomes the new position, and the orientation step that follows
    // reloads the box through Recalc.
    MoveTo(corner + offset);
    if (direction)
        NextOrientation();
    else
        PrevOrientation();
}

POINT CBrick::GetRegionOrigin() const
{
    POINT origin;
    const CRegion& mask = GetRegion();
    if (!mask.IsEmpty()) {
        origin.x = mask.GetLeft();
        origin.y = mask.GetTop();
    }
    return origin;
}

CBrickGroup* CBrick::GetOuterGroup() const
{
    // A brick of the root group itself, or one with no group, gets null.
    if (!m_pOwner || !m_pOwner->GetParent())
        return nullptr;
    CBrickGroup* group = m_pOwner;
    // Climbs until the parent is the root. For example, with root R, then A, then B holding the
    // brick, the walk stops at A.
    while (group->GetParent()->GetParent())
        group = group->GetParent();
    return group;
}

BOOL CBrick::GetListFlag() const
{
    // A brick without a group always invalidates; other bricks follow the shared switch.
    return !m_pOwner || g_bBrickInvalidation;
}

void CBrick::SetBrickInvalidation(BOOL on)
{
    g_bBrickInvalidation = AsBool(on);
}

void CBrick::Store(CArchive& ar) const
{
    brick_record::Writer out(ar);
    Store(out);
    // The writer holds the record until Flush puts it into the archive.
    out.Flush();
}

void CBrick::Store(brick_record::Writer& out) const
{
    // The prefix counts the bytes after itself: 126 - 4 = 122.
    BYTE* at = brick_record::PutBig32(out.Extend(kRecordSize), kRecordSize - 4);
    at = brick_record::PutLongChunk(at, "ptyp", m_nStoredClassId);
    // A brick with a missing class writes back the pose it was read with, not the single pose of
    // the default class.
    at = brick_record::PutLongChunk(at, "pose", IsClassMissing() ? m_nStoredPose : m_nPose);
    at = brick_record::PutLongChunk(at, "angl", m_nOrientation);
    at = brick_record::PutLongChunk(at, "colr", m_nColor);
    at = brick_record::PutLongChunk(at, "pvis", m_bVisible);
    at = brick_record::PutLongChunk(at, "sble", m_bSelectable);
    at = brick_record::PutLongChunk(at, "mble", m_bMoveable);
    at = brick_record::PutLongChunk(at, "cble", m_bColorable);
    BYTE position[6];
    for (int axis = 0; axis < 3; ++axis) {
        // Each coordinate is written as 16 bits, high byte first; -2 becomes FF FE.
        const auto value = static_cast<WORD>(m_position[axis]);
        position[2 * axis] = HIBYTE(value);
        position[2 * axis + 1] = LOBYTE(value);
    }
    at = brick_record::PutChunk(at, "ppos", position, sizeof position);
    brick_record::PutLongChunk(at, "selc", m_bSelected);
}

void CBrick::Load(CArchive& ar)
{
    brick_record::Reader in(ar);
    size_t length = 0;
    // The block is the record's bytes after its length prefix.
    const BYTE* record = in.Block(&length);
    Load(record, length);
}

void CBrick::Load(const BYTE* record, size_t length)
{
    // One walk over the record's bytes finds every field.
    enum { kClass, kPose, kAngle, kColour, kVisible, kSelectable, kMoveable, kColorable, kPosition, kSelected, kCount };
    static const char* const kTags[kCount] = {"ptyp", "pose", "angl", "colr", "pvis",
                                              "sble", "mble", "cble", "ppos", "selc"};
    brick_record::Field fields[kCount];
    brick_record::FindFields(record, length, kTags, fields, kCount);

    const auto classId = grid::Wrap(brick_record::FieldLong(fields[kClass]));
    const auto pose = grid::Wrap(brick_record::FieldLong(fields[kPose]));
    const auto orientation = grid::Wrap(brick_record::FieldLong(fields[kAngle]));
    const LONG colour = brick_record::FieldLong(fields[kColour]);
    // A record without a position keeps the one the brick has.
    CPoint3D position = m_position;
    if (const brick_record::Field& stored = fields[kPosition]; stored.found && stored.length >= 6) {
        for (int axis = 0; axis < 3; ++axis)
            position[axis] = static_cast<SHORT>(MAKEWORD(stored.data[2 * axis + 1], stored.data[2 * axis]));
    }

    // A class no kit provides (its kit taken away) is shown as the default
    // class but keeps its id, so that a save does not turn the model into
    // default bricks for when the kit comes back.
    m_nStoredClassId = classId;
    m_nStoredPose = pose;
    if (IsKnownClass(classId)) {
        m_nClassId = classId;
    } else {
        m_nClassId = IDC_BUILTIN_CLASS;
        if (CClassReading* reading = CClassReading::Current())
            reading->NoteMissingClass(classId);
    }
    // Uses the class chosen above, so the pose, orientation and colour are checked against the
    // default class when the stored one is missing.
    ApplyFields(position, pose, orientation, colour);
    m_bVisible = AsBool(brick_record::FieldLong(fields[kVisible]));
    m_bSelectable = AsBool(brick_record::FieldLong(fields[kSelectable]));
    m_bMoveable = AsBool(brick_record::FieldLong(fields[kMoveable]));
    m_bColorable = AsBool(brick_record::FieldLong(fields[kColorable]));
    const BOOL selected = AsBool(brick_record::FieldLong(fields[kSelected]));
    // The group's selection count changes only when the flag really changes; a brick read without
    // a group skips this step.
    if (m_pOwner && selected != m_bSelected)
        m_pOwner->OnBrickSelectedChanged(this, selected);
    m_bSelected = selected;
}

void CBrick::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}
