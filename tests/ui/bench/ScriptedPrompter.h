#pragma once
// The scripted Prompter the windows are tested with: the controller tests' own, which answers
// alerts and open panels from a script, records their texts and counts beeps. Window tests
// install it in the AppModel the window shows, through the same EditorTest fixture.
#include "editor/AppModelTestSupport.h"

namespace tamber::uitest {

using test::EditorTest;
using test::ScriptedPrompter;

} // namespace tamber::uitest
