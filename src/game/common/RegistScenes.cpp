/*
 * Hands the controller one SceneKind for each of four scene classes, built from the class type and
 * its name constant, which GameScene calls SCENE_NAME and the others CLASS_NAME.
 */
#include "common/RegistScenes.h"

#include "EndingScene.h"
#include "GameScene.h"
#include "SelectScene.h"
#include "TitleScene.h"
#include "system/scene/SceneController.h"

void registGameScenes(SceneController& controller) {
    controller.registScence(SceneKind::of<TitleScene>(TitleScene::CLASS_NAME));
    controller.registScence(SceneKind::of<GameScene>(GameScene::SCENE_NAME));
    controller.registScence(SceneKind::of<SelectScene>(SelectScene::CLASS_NAME));
    controller.registScence(SceneKind::of<EndingScene>(EndingScene::CLASS_NAME));
}
