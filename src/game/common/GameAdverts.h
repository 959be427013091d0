#pragma once

#include <memory>

#include "system/scene/SceneAds.h"

class Main;
class SceneVideos;

// The game's own advertising for the root's start-up (MainSetup): the ad manager on the root's
// application server, and the video mediation over the four networks.
std::unique_ptr<SceneAds> makeGameAdManager(Main& root);
// Needs the root's ad manager; nothing without one.
SceneVideos* makeGameVideoRewards(Main& root);
