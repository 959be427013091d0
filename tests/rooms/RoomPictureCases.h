#pragma once
// The questions whose room pictures are in the game's library, as the cases of the room
// picture tests, and that library, loaded once.

#include <string>
#include <vector>

#include "runtime/library/Library.h"

namespace kabemi_test {

// The question ids of textfile/quest.txt ("1_1", "1_2", … in file order) that have a picture
// "StageSet" + id; a room drawn later joins the cases by itself.
std::vector<std::string> questionsWithPictures();

// The game's library, read from the installed folder once.
rt::Library& gameLibrary();

}  // namespace kabemi_test
