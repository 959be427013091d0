#include "platform/SdlAudio.h"

#include <SDL.h>
#include <dlfcn.h>

namespace platform {

namespace {

void ignoreAlsaComplaint(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA writes a screenful of its own complaints to standard error; the game
// says it once, in its own words. SDL loads the same library, so they share the error handler.
void quietenAlsa() {
    // Kept open for the life of the process, so the handler stays set.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&ignoreAlsaComplaint);
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string& why) {
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::fill;
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    // The device starts paused, so the callback waits until the mixer exists.
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio->device_ == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    audio->audio_ = std::make_unique<MixerAudio>(have.freq);
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    // After a failed open the subsystem has already been given back, and a second quit would
    // unbalance SDL's count.
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::fill(void* self, unsigned char* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->audio_->mixer().mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (sizeof(float) * 2));
}

}  // namespace platform
