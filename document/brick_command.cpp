#include "document/brick_command.h"

#include <iterator>

#include "resources/resource_ids.h"

namespace {

// Each label's text, in label order from labelCut. Listed rather than counted
// from IDS_CMD_CUT, so that a new label cannot read whatever string follows.
constexpr UINT kLabelStrings[] = {
    IDS_CMD_CUT,  IDS_CMD_COPY,   IDS_CMD_PASTE,     IDS_CMD_CLEAR, IDS_CMD_MOVE,    IDS_CMD_ADD,
    IDS_CMD_COLOR, IDS_CMD_ROTATE, IDS_CMD_DUPLICATE, IDS_CMD_GROUP, IDS_CMD_UNGROUP, IDS_CMD_BACKGROUND,
};
static_assert(std::size(kLabelStrings) == CBrickCommand::labelEnd - CBrickCommand::labelCut,
              "every label names its string in kLabelStrings");

// No two labels share a text, and none is a piece of the item's own text.
consteval bool LabelStringsAreTheirOwn()
{
    for (size_t i = 0; i < std::size(kLabelStrings); ++i) {
        const UINT id = kLabelStrings[i];
        if (id == IDS_UNDO || id == IDS_REDO || id == IDS_UNDO_ACCELERATOR)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (kLabelStrings[j] == id)
                return false;
    }
    return true;
}
static_assert(LabelStringsAreTheirOwn(), "a label's string id is another label's or the Undo item's own");

}  // namespace

void CBrickCommand::GetMenuText(CString& text, BOOL undone)
{
    text.LoadString(undone ? IDS_REDO : IDS_UNDO);
    if (m_nLabel < labelCut || m_nLabel >= labelEnd)
        return;
    CString name;
    name.LoadString(kLabelStrings[m_nLabel - labelCut]);
    CString accelerator;
    accelerator.LoadString(IDS_UNDO_ACCELERATOR);
    text += name;
    text += accelerator;
}
