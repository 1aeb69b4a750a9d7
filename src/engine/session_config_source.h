#pragma once

#include "engine/leave_out_patterns.h"
#include "engine/profile_editor_view.h"
#include "session/session_config.h"

// The config of a session that starts now: the profile as the editor given shows it, saved or not, and
// the options as the settings file holds them. Without an editor, the profile's part stays as a config
// made without one.
SessionConfig SessionConfigOf(const ProfileEditorView* editor);

// The Options window's "Leave out" patterns as the settings file holds them now: a drop takes them as
// its folders are expanded, before its session takes its config.
LeaveOutPatterns StoredLeaveOutPatterns();
