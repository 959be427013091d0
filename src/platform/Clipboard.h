#pragma once

#include <string>

namespace platform {

// The system clipboard, plain text only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
    virtual std::string text() const = 0;
};

// The window's clipboard (SDL); needs the SDL video subsystem.
class SdlClipboard final : public Clipboard {
public:
    void setText(const std::string& text) override;
    std::string text() const override;
};

// Headless: an in-memory clipboard.
class MemoryClipboard final : public Clipboard {
public:
    void setText(const std::string& text) override { text_ = text; }
    std::string text() const override { return text_; }

private:
    std::string text_;
};

}  // namespace platform
