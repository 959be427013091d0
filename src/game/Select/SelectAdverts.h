#pragma once

// What the select screen asks of the ad manager beyond what the shell asks (SceneAds): the
// footer banner, started while the store-review gate is open. The select screen finds this side
// of the ad manager by a cast and does without when the ad manager lacks it.
class SelectAdverts {
public:
    virtual ~SelectAdverts() = default;
    virtual void _start_adFotter() = 0;
};
