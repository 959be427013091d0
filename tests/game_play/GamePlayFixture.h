#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameScene.h"
#include "Main.h"
#include "platform/HeadlessPlatform.h"
#include "support/TempDir.h"

// A scene the game screen can leave to, standing in for the select screen.
class SelectStandIn : public BaseScene {};

// The game's root on a headless device with the real library, the real story files and the
// test room pictures (FixtureSet + question id); the game scene and a select stand-in are
// registered with the controller.
class GamePlayTest : public ::testing::Test {
protected:
    GamePlayTest() : GamePlayTest("desktop") {}
    // On one of the device profiles ("android", "ios", ...).
    explicit GamePlayTest(const std::string& device);
    ~GamePlayTest() override;

    void tick(int n = 1) { device_->ticks(n); }
    platform::HeadlessPlatform& device() { return *device_; }
    Main& root() const { return *root_; }

    // A started game scene for the question. Entered from the select screen, the room counts
    // as new and its start animation plays first.
    std::shared_ptr<GameScene> play(int question, bool fromSelect = true);
    // Runs the start animation out and closes the question popup.
    void toPlaying(GameScene& scene);
    // Press and release at a point of the picture.
    void tapStage(double x, double y);
    // Press and release on the centre of the object as it stands on the stage.
    void tapOn(const rt::DisplayObject& object);
    // Confirms the spot and runs the 36-frame wait; the answer popup is open afterwards.
    void answerAndWait(GameScene& scene);
    // Runs the answer popup until its button can be taken, then taps it.
    void tapAnswerButton(GameScene& scene, const char* name);
    // Runs frames until the controller has finished its change (or a bound is reached).
    void runChange();

    // The sound effects sounding now.
    std::vector<std::string> effectsSounding() const;
    int eriasStatus(int question) const;
    int stagesStatus(int stage) const;

private:
    TempDir dir_{"gameplay"};
    std::unique_ptr<platform::HeadlessPlatform> device_;
    std::unique_ptr<Main> root_;
};
