/*
 * Passes text to and from SDL's clipboard, freeing SDL's buffer once its text is copied.
 */
#include <SDL.h>

#include "platform/Clipboard.h"

namespace platform {

void SdlClipboard::setText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string SdlClipboard::text() const {
    char* raw = SDL_GetClipboardText();
    if (!raw) return {};
    std::string text = raw;
    SDL_free(raw);
    return text;
}

}  // namespace platform
