/*
 * Makes the editor current on construction and, on destruction, withdraws it unless another has
 * taken its place.
 */
#include "fixed_profile_editor.h"

FixedProfileEditor::FixedProfileEditor()
{
    SetCurrentProfileEditor(this);
}

FixedProfileEditor::~FixedProfileEditor()
{
    if (CurrentProfileEditor() == this)
        SetCurrentProfileEditor(nullptr);
}
