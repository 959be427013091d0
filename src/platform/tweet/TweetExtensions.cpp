/*
 * Answers the calls the game makes to its native posting extensions and turns each tweet into a
 * web address for the system browser. createExtensionContext picks the Android or the iOS side by
 * the device; each side checks its arguments, builds a TweetPost and hands it to the shared
 * post(), which opens the page and records the post. Bad arguments and unknown functions throw
 * ExtensionError before anything is opened. The sides keep no state of their own: the ids, the job
 * delay and the posts belong to TweetExtensions, which must outlive the contexts it hands out.
 */
#include "platform/tweet/TweetExtensions.h"

#include <array>
#include <cstdio>

namespace platform {

namespace {

bool isIos(const DeviceInfo& d) { return d.manufacturer.find("iOS") != std::string::npos; }

// Percent-encoding of a query value as browsers send it (unreserved characters stay).
std::string queryEncode(const std::string& text) {
    std::string out;
    // Goes byte by byte, so a UTF-8 "あ" (E3 81 82) becomes "%E3%81%82" and a space "%20". The
    // unsigned type keeps bytes from 80 up from turning negative and printing more than two
    // digits.
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The result refers into args and lives no longer than they do. A missing argument and one of the
// wrong type give the same error, which counts from 1: index 0 is reported as "argument 1".
const std::string& textArg(const ExtensionArgs& args, std::size_t i, const char* function) {
    if (i >= args.size() || !std::holds_alternative<std::string>(args[i]))
        throw ExtensionError(std::string(function) + ": argument " + std::to_string(i + 1) + " must be a text");
    return std::get<std::string>(args[i]);
}

const std::vector<std::uint8_t>& bytesArg(const ExtensionArgs& args, std::size_t i, const char* function) {
    if (i >= args.size() || !std::holds_alternative<std::vector<std::uint8_t>>(args[i]))
        throw ExtensionError(std::string(function) + ": argument " + std::to_string(i + 1) + " must be bytes");
    return std::get<std::vector<std::uint8_t>>(args[i]);
}

// Nothing is converted: a number passed as text is refused.
double numberArg(const ExtensionArgs& args, std::size_t i, const char* function) {
    if (i >= args.size() || !std::holds_alternative<double>(args[i]))
        throw ExtensionError(std::string(function) + ": argument " + std::to_string(i + 1) + " must be a number");
    return std::get<double>(args[i]);
}

TweetPost postOf(std::string side, std::string text, std::string link = {}) {
    TweetPost post;
    post.side = std::move(side);
    post.text = std::move(text);
    post.link = std::move(link);
    return post;
}

// Notes the picture's byte count and dimensions in the post; the bytes themselves are not kept.
TweetPost pictured(TweetPost post, const std::vector<std::uint8_t>& png) {
    std::optional<std::pair<int, int>> size = pngSize(png);
    if (!size) throw ExtensionError("the picture is not a PNG");
    post.pictureBytes = png.size();
    post.pictureWidth = size->first;
    post.pictureHeight = size->second;
    return post;
}

}  // namespace

// Looks at the first 24 bytes and no further: 8 of signature, 4 of chunk length, 4 of chunk type,
// then 4 each for width and height. A file cut off after them still yields a size.
std::optional<std::pair<int, int>> pngSize(const std::vector<std::uint8_t>& png) {
    static constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || !std::equal(signature.begin(), signature.end(), png.begin())) return std::nullopt;
    // The first chunk is IHDR: width and height, big-endian, right after its type.
    if (png[12] != 'I' || png[13] != 'H' || png[14] != 'D' || png[15] != 'R') return std::nullopt;
    // Bytes 00 00 02 80 give 2 * 256 + 128 = 640.
    auto be32 = [&](std::size_t at) {
        return static_cast<int>((png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]);
    };
    return std::make_pair(be32(16), be32(20));
}

class TweetExtensions::AndroidSide final : public ExtensionContext {
public:
    explicit AndroidSide(TweetExtensions& owner) : owner_(owner) {}

    ExtensionValue call(const std::string& function, const ExtensionArgs& args) override {
        if (function == "adid_func") return adidFunc(textArg(args, 0, "adid_func"));
        if (function == "job") return job(args);
        if (function == "tweet") return tweet(args);
        throw ExtensionError("unknown function " + function);
    }

private:
    ExtensionValue adidFunc(const std::string& what) {
        if (what == "adid_init") return {};
        // The level goes back as text, not as a number.
        if (what == "api_level") return std::to_string(owner_.device_.androidApiLevel);
        if (what == "adid_get") return owner_.ids_.advertisingId();
        throw ExtensionError("adid_func: unknown request " + what);
    }

    ExtensionValue job(const ExtensionArgs& args) {
        const std::string& what = textArg(args, 0, "job");
        if (what == "job_set") {
            // Only the delay is stored, replacing an earlier one; nothing is scheduled here. If
            // the argument is not a number, the throw leaves the old delay in place.
            owner_.jobMs_ = numberArg(args, 1, "job");
        } else if (what == "job_cancel") {
            owner_.jobMs_.reset();
        } else {
            throw ExtensionError("job: unknown request " + what);
        }
        return {};
    }

    ExtensionValue tweet(const ExtensionArgs& args) {
        TweetPost post = postOf("android", textArg(args, 0, "tweet"));
        // The picture is optional, but a second argument that is present must be a PNG, or the
        // whole tweet is refused.
        if (args.size() > 1) post = pictured(std::move(post), bytesArg(args, 1, "tweet"));
        owner_.post(std::move(post));
        return {};
    }

    TweetExtensions& owner_;
};

class TweetExtensions::IosSide final : public ExtensionContext {
public:
    explicit IosSide(TweetExtensions& owner) : owner_(owner) {}

    ExtensionValue call(const std::string& function, const ExtensionArgs& args) override {
        // True without a look at the device, because createExtensionContext makes this side on iOS
        // devices alone.
        if (function == "isSupported" || function == "isSupportedIDFA") return true;
        if (function == "getUUID") return owner_.ids_.advertisingId();
        if (function == "tweetWithText") {
            owner_.post(postOf("ios", textArg(args, 0, "tweetWithText")));
        } else if (function == "tweetWithTextImage") {
            owner_.post(pictured(postOf("ios", textArg(args, 0, "tweetWithTextImage")),
                                 bytesArg(args, 1, "tweetWithTextImage")));
        } else if (function == "tweetWithTextURL") {
            owner_.post(postOf("ios", textArg(args, 0, "tweetWithTextURL"), textArg(args, 1, "tweetWithTextURL")));
        } else {
            throw ExtensionError("unknown function " + function);
        }
        return {};
    }

private:
    TweetExtensions& owner_;
};

TweetExtensions::TweetExtensions(const DeviceInfo& device, const Files& files, SystemBrowser& browser)
    : device_(device), ids_(files), browser_(browser) {}

TweetExtensions::~TweetExtensions() = default;

// Null when the id is unknown or belongs to the other kind of device. The caller owns the context;
// the list keeps a weak reference, so dropping the last shared pointer ends it.
std::shared_ptr<ExtensionContext> TweetExtensions::createExtensionContext(const std::string& extensionId) {
    std::shared_ptr<ExtensionContext> context;
    if (extensionId == kAndroidId && !isIos(device_)) context = std::make_shared<AndroidSide>(*this);
    if (extensionId == kIosId && isIos(device_)) context = std::make_shared<IosSide>(*this);
    if (context) contexts_.emplace_back(extensionId, context);
    return context;
}

void TweetExtensions::deliverReports() {
    std::erase_if(contexts_, [](const auto& c) { return c.second.expired(); });
    // Walks a copy, since a context's reports may lead to a new context being created, and growing
    // contexts_ would invalidate the loop's iterators.
    auto live = contexts_;
    for (auto& [id, weak] : live)
        if (std::shared_ptr<ExtensionContext> c = weak.lock()) c->deliverReports();
}

// Reaches every live context made under this id; false means there was none.
bool TweetExtensions::sendStatus(const std::string& extensionId, const std::string& code, const std::string& level) {
    bool sent = false;
    for (auto& [id, weak] : contexts_) {
        std::shared_ptr<ExtensionContext> c = weak.lock();
        if (id != extensionId || !c) continue;
        c->sendStatus(code, level);
        sent = true;
    }
    return sent;
}

// Text "a b" with link "x" adds "a%20b&url=x" to the posting page; an empty link leaves out the
// url part. The picture is not part of the address and shows up only in the recorded post.
void TweetExtensions::post(TweetPost post) {
    post.address = std::string(kPostingPage) + queryEncode(post.text);
    if (!post.link.empty()) post.address += "&url=" + queryEncode(post.link);
    browser_.open(post.address);
    posts_.push_back(std::move(post));
}

}  // namespace platform
