#pragma once

class SceneController;

// Registers the game's screens with the controller, in the order of the start-up: TitleScene,
// GameScene, SelectScene, EndingScene (those that exist).
void registGameScenes(SceneController& controller);
