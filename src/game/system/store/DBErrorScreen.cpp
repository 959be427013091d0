/*
 * Shows a message over the whole display, with an optional button, and keeps it in front of the
 * root's other children. The constructor builds the display objects once but leaves them off the
 * root; show() fills them, lays them out and attaches them, and may be called again with new
 * content. A press and release on the button runs the stored action, and a frame listener restores
 * the top position.
 */
#include "system/store/DBErrorScreen.h"

#include "Main.h"
#include "runtime/Sprite.h"
#include "runtime/TextField.h"

namespace {

constexpr double kMargin = 50;
constexpr double kTextWidth = 540;
constexpr double kButtonX = 100;
constexpr double kButtonPadding = 20;
const char* const kFont = "_ゴシック";

// The text goes in as markup without escaping, so tags in a message take effect.
std::string sized(const std::string& text) { return "<font size='24'>" + text + "</font>"; }

std::shared_ptr<rt::TextField> makeField() {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format;
    format.font = kFont;
    format.size = 24;
    field->setDefaultTextFormat(format);
    field->setMouseEnabled(false);
    return field;
}

}  // namespace

DBErrorScreen::DBErrorScreen(Main& root) : root_(root) { build(); }

// The parent is null if show() has never run, hence the check.
DBErrorScreen::~DBErrorScreen() {
    screen_->removeEventListener(frameListener_);
    if (screen_->parent()) screen_->parent()->removeChild(screen_);
}

void DBErrorScreen::build() {
    screen_ = std::make_shared<rt::Sprite>();
    screen_->setName("dbErrorScreen");
    background_ = screen_->addChild(std::make_shared<rt::Sprite>());
    message_ = screen_->addChild(makeField());
    message_->setX(kMargin);
    message_->setY(kMargin);
    message_->setWidth(kTextWidth);
    message_->setMultiline(true);
    message_->setWordWrap(true);
    button_ = screen_->addChild(std::make_shared<rt::Sprite>());
    button_->setName("backupButton");
    buttonLabel_ = button_->addChild(makeField());
    buttonLabel_->setAutoSize(rt::TextAutoSize::Left);
    buttonLabel_->setX(kButtonPadding);
    buttonLabel_->setY(kButtonPadding);
    button_->addEventListener(rt::EventType::Press, [this](rt::Event&) { buttonPressed_ = true; });
    // Leaving the button cancels the press, so a later release over it does not count as a click.
    button_->addEventListener(rt::EventType::RollOut, [this](rt::Event&) { buttonPressed_ = false; });
    button_->addEventListener(rt::EventType::Release, [this](rt::Event&) {
        bool clicked = buttonPressed_;
        // Cleared before the action runs, so one press gives at most one call.
        buttonPressed_ = false;
        if (clicked && action_) {
            auto action = action_;  // the action may show a new message and replace itself
            action();
        }
    });
    // The screen is owned here and removed in the destructor, so `this` outlives the listener.
    frameListener_ = screen_->addEventListener(rt::EventType::EnterFrame, [this](rt::Event&) { raiseToTop(); });
}

void DBErrorScreen::drawBackground() {
    // Covers the whole display: the stage sits in its middle with the extra size split around it.
    double width = root_.displayWidth, height = root_.displaynHeight;
    rt::Graphics& g = background_->graphics();
    g.clear();
    g.beginFill(BACKGROUND_COLOR);
    // A display 100 wider than the stage starts at x = -50, leaving 50 on each side.
    g.drawRect(-(width - Main::stageWidth) / 2, -(height - Main::stageHeight) / 2, width, height);
    g.endFill();
}

void DBErrorScreen::show(const std::string& message, const std::string& buttonText, std::function<void()> action) {
    action_ = nullptr;
    buttonPressed_ = false;
    message_->setHtmlText(sized(message));
    // The text must be set before it is measured, and the height set before layOutButton, which
    // places the button at the bottom edge of this field.
    message_->setHeight(message_->textHeight() + 20);
    drawBackground();
    layOutButton(buttonText);
    // Without button text the action is dropped, even if the caller passed one.
    action_ = buttonText.empty() ? nullptr : std::move(action);
    if (screen_->parent() != root_.root().get()) root_.root()->addChild(screen_);
    raiseToTop();
}

void DBErrorScreen::layOutButton(const std::string& buttonText) {
    button_->setVisible(!buttonText.empty());
    if (buttonText.empty()) return;
    buttonLabel_->setHtmlText(sized(buttonText));
    button_->setX(kButtonX);
    button_->setY(message_->y() + message_->fieldHeight());
    rt::Graphics& g = button_->graphics();
    g.clear();
    g.beginFill(BUTTON_COLOR);
    // Padding counts on both sides: a label 200 wide gives a button 240 wide.
    g.drawRect(0, 0, buttonLabel_->textWidth() + 2 * kButtonPadding, buttonLabel_->textHeight() + 2 * kButtonPadding);
    g.endFill();
}

void DBErrorScreen::raiseToTop() {
    rt::Sprite& root = *root_.root();
    // Does nothing while the app is suspended or the screen is not on the present root.
    if (root_.chudanFlg != 0 || screen_->parent() != &root) return;
    // The last child is drawn on top; the order is changed only when another child has taken that
    // place.
    if (root.getChildIndex(screen_.get()) != root.numChildren() - 1) root.setChildIndex(screen_.get(), root.numChildren() - 1);
}
