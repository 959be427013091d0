#pragma once

#include "platform/Audio.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Http.h"
#include "platform/NativeExtension.h"
#include "platform/SystemBrowser.h"
#include "platform/Timers.h"
#include "platform/push/RemoteNotifications.h"
#include "platform/video/VideoNetworks.h"
#include "platform/web/WebLayer.h"

namespace rt {
class Stage;
}

namespace platform {

// Everything the game may use of its device, handed to the game's root (`Main(platform::Services&)`).
// The window and the headless bundle fill it in; the game never sees SDL or curl.
// The small local store is opened by name over `files` (see LocalStore.h).
struct Services {
    rt::Stage& stage;
    const DeviceInfo& device;
    const Clock& clock;
    Timers& timers;
    FrameLoop& frameLoop;
    Audio& audio;
    HttpClient& http;
    Files& files;
    SystemBrowser& browser;
    Clipboard& clipboard;
    NativeExtensions& extensions;
    RemoteNotifications& notifications;
    WebLayer& web;
    VideoNetworks& video;
};

}  // namespace platform
