#pragma once

// What the scene controller calls on a scene, at fixed points of its life. Every screen is a
// full-screen display object that also meets this contract (BaseScene gives the common part).
class IFScene {
public:
    virtual ~IFScene() = default;

    // Passed the frame-rate gate with no advert in the way: subscribe the loop, register presses.
    virtual void _start() = 0;
    // The scene's whole per-frame work, from _start until it unsubscribes.
    virtual void play_loop() = 0;
    // Left by a change: stop the loop, banners and press registrations.
    virtual void _remove() = 0;
    // At the swap, after _remove, just before the scene leaves the display.
    virtual void _delete() = 0;
    // Pushed: about to wait off the display.
    virtual void _taiki() = 0;
    // Back from standby, instead of _start.
    virtual void _fukki() = 0;
    // The app was suspended while the scene ran.
    virtual void _chudan() = 0;
    // The app came back while the same scene is current.
    virtual void _active() = 0;
};
