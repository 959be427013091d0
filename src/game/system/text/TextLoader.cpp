#include "system/text/TextLoader.h"

#include "common/MyUtil.h"
#include "platform/Files.h"

TextLoader::TextLoader(std::string name, const platform::Files& files) : fileName(std::move(name)) {
    // A file that cannot be read leaves the loader unloaded, its text empty.
    auto text = files.readTextUtf8(files.installedDir() / "textfile" / fileName);
    if (!text) return;
    loadText = normalise(std::move(*text));
    loadFlg = 1;
}

std::string TextLoader::normalise(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF follows
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return MyUtil::trim(out);
}
