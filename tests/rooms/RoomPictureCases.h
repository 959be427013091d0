#pragma once
// The questions of the story as the cases of the room picture tests, and the game's library.

#include <string>
#include <vector>

#include "runtime/library/Library.h"

namespace kabemi_test {

// The question ids of textfile/quest.txt ("1_1", "1_2", … in file order); each names its picture
// "StageSet" + id.
std::vector<std::string> questionIds();

// The game's library, read from the installed folder once: the shared one, which the room stage
// clip takes its eye icon from.
rt::Library& gameLibrary();

}  // namespace kabemi_test
