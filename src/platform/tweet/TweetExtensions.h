#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/DeviceIds.h"
#include "platform/NativeExtension.h"
#include "platform/SystemBrowser.h"

namespace platform {

// A post the tweet extension delivered: what tests and the driver read back.
struct TweetPost {
    std::string side;        // "android" or "ios"
    std::string text;
    std::string link;        // the iOS side's link posts
    std::size_t pictureBytes = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::string address;     // the posting page opened in the browser
};

// The maker's tweet extension, both of its sides. The Android side ("ane.veltrano.tweet.TweetANE")
// answers on every device that is not iOS, the iOS side ("ane.veltrano.tweetiOS.TweetiOSANE") on
// the iOS profiles. A post goes out by opening the posting page in the system browser, with the
// text (and link); the picture stays with the record, as a web page cannot take it.
class TweetExtensions final : public NativeExtensions {
public:
    static constexpr const char* kAndroidId = "ane.veltrano.tweet.TweetANE";
    static constexpr const char* kIosId = "ane.veltrano.tweetiOS.TweetiOSANE";
    static constexpr const char* kPostingPage = "https://twitter.com/intent/tweet?text=";

    TweetExtensions(const DeviceInfo& device, const Files& files, SystemBrowser& browser);
    ~TweetExtensions() override;

    std::shared_ptr<ExtensionContext> createExtensionContext(const std::string& extensionId) override;
    void deliverReports() override;

    const std::vector<TweetPost>& posts() const { return posts_; }
    // The delay of the job last set on the Android side, while one is set.
    std::optional<double> pendingJobMs() const { return jobMs_; }
    // Queues a status report on every context made of the extension id, as the device would send
    // one; false when no such context exists.
    bool sendStatus(const std::string& extensionId, const std::string& code, const std::string& level);

private:
    class AndroidSide;
    class IosSide;
    void post(TweetPost post);

    const DeviceInfo& device_;
    DeviceIds ids_;
    SystemBrowser& browser_;
    std::vector<TweetPost> posts_;
    std::optional<double> jobMs_;
    std::vector<std::pair<std::string, std::weak_ptr<ExtensionContext>>> contexts_;
};

// Width and height from a PNG's header; nothing when the bytes are no PNG.
std::optional<std::pair<int, int>> pngSize(const std::vector<std::uint8_t>& png);

}  // namespace platform
