#include "lumivex/desktop/linux/CanberraSound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <string>

namespace lumivex {

namespace {

// Every sound of this app plays with the same id, so a new one replaces none and the device
// mixes them; the id only names the sounds to libcanberra.
constexpr std::uint32_t kSoundID = 1;

bool isSafeName(std::string_view name) {
    // Theme sound names are short lower-case words joined by dashes.
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// ALSA's library writes its errors ("ALSA lib pcm.c:…") to stderr unless a handler takes them; on
// a machine without a sound card opening the device writes several. libcanberra's ALSA backend
// loads the library on its own, so its handler is set through the library where it is installed,
// before the device is opened: the errors go nowhere, and the one "sound:" line says what failed.
// Where the library is not installed nothing writes them.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);

void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaErrors() {
    static const bool done = [] {
        // Kept loaded for the process's life, so the handler set in it stays.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!alsa) return false;
        using SetHandler = int (*)(AlsaErrorHandler);
        auto* set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (!set) return false;
        set(&dropAlsaError);
        return true;
    }();
    (void)done;
}

}  // namespace

CanberraSound::CanberraSound(SystemLog& log)
    : log_(log), queue_(std::make_unique<ThreadWorkQueue>("lumivex.sound")) {}

CanberraSound::~CanberraSound() {
    queue_.reset();  // finishes what was queued, then joins: the context is ours alone again
    if (context_) ca_context_destroy(context_);
}

void CanberraSound::play(std::string_view name) {
    queue_->async([this, n = std::string(name)] { playNow(n); });
}

void CanberraSound::playNow(const std::string& name) {
    if (!isSafeName(name)) {
        fail(name, CA_ERROR_INVALID);
        return;
    }
    if (!context_) {
        silenceAlsaErrors();
        ca_context* context = nullptr;
        int error = ca_context_create(&context);
        if (error == CA_SUCCESS) {
            error = ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Lumivex",
                                            CA_PROP_APPLICATION_ID, "lumivex", nullptr);
        }
        if (error == CA_SUCCESS) error = ca_context_open(context);
        if (error != CA_SUCCESS) {
            // Tried again at the next sound: an audio device may come (headphones, a session).
            if (context) ca_context_destroy(context);
            fail(name, error);
            return;
        }
        context_ = context;
    }
    const int error = ca_context_play(context_, kSoundID, CA_PROP_EVENT_ID, name.c_str(), nullptr);
    if (error != CA_SUCCESS) fail(name, error);
}

void CanberraSound::fail(const std::string& name, int error) {
    if (failed_) return;
    failed_ = true;
    log_.info("sound: \"" + (isSafeName(name) ? name : std::string("?")) + "\" not played (" +
              ca_strerror(error) +
              "): no audio device or no such sound; sounds that fail stay silent");
}

}  // namespace lumivex
