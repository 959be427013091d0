#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Event.h"
#include "system/store/OneSQL.h"

class Main;
namespace rt {
class Sprite;
class TextField;
}  // namespace rt

// The database engine's full-screen message on top of the root: a pale background over the
// whole display, the message as formatted text and, when there is something to do, a button.
// It raises itself above everything else on the root every frame until the app ends.
class DBErrorScreen : public DBErrorView {
public:
    static constexpr std::uint32_t BACKGROUND_COLOR = 0xFAFAD2;
    static constexpr std::uint32_t BUTTON_COLOR = 0x66CCFF;

    explicit DBErrorScreen(Main& root);
    ~DBErrorScreen() override;

    void show(const std::string& message, const std::string& buttonText, std::function<void()> action) override;

    const std::shared_ptr<rt::Sprite>& view() const { return screen_; }
    const std::shared_ptr<rt::TextField>& messageField() const { return message_; }
    const std::shared_ptr<rt::Sprite>& button() const { return button_; }

private:
    void build();
    void drawBackground();
    void layOutButton(const std::string& buttonText);
    void raiseToTop();

    Main& root_;
    std::shared_ptr<rt::Sprite> screen_;
    std::shared_ptr<rt::Sprite> background_;
    std::shared_ptr<rt::TextField> message_;
    std::shared_ptr<rt::Sprite> button_;
    std::shared_ptr<rt::TextField> buttonLabel_;
    std::function<void()> action_;
    bool buttonPressed_ = false;
    rt::ListenerId frameListener_ = 0;
};
