#include "lumivex/desktop/linux/TesseractRecognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/capi.h>

#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef LUMIVEX_OPENMP
#include <omp.h>
#endif

#include "lumivex/platform/text/Text.h"

namespace lumivex {

namespace {

constexpr int kMaxSide = 16384;
constexpr int kScreenResolution = 96;  // dots per inch of a desktop picture

bool hasLanguage(const std::string& folder, const std::string& language) {
    std::error_code error;
    return std::filesystem::is_regular_file(
        std::filesystem::path(folder) / (language + ".traineddata"), error);
}

// Every parallel region Tesseract opens from this thread runs on this thread alone (it asks for
// several threads by number, which only this setting overrides): a background guard must not
// take the machine's cores, and OpenMP's spinning helpers make recognition many times slower on
// a busy machine. The setting belongs to the calling thread, so each recognizing thread makes it.
void oneThreadForParallelRegions() {
#ifdef LUMIVEX_OPENMP
    omp_set_max_active_levels(0);
#endif
}

// Tesseract's library, loaded at the first start rather than with the program: it brings some
// forty libraries of its own (image formats, network transfer) that every start of the app would
// otherwise wait for, and most starts never read a picture. Its C interface only, so nothing
// else of it is linked.
struct TesseractLibrary {
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit2) init = nullptr;
    decltype(&TessBaseAPIEnd) end = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    decltype(&TessBaseAPIClearPersistentCache) clearPersistentCache = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) lineText = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;

    // The library, loaded once and kept; none when it or one of its functions is missing.
    static const TesseractLibrary* shared() {
        static const std::optional<TesseractLibrary> loaded =
            []() -> std::optional<TesseractLibrary> {
            void* handle = ::dlopen("libtesseract.so.5", RTLD_NOW | RTLD_LOCAL);
            if (!handle) return std::nullopt;
            TesseractLibrary l;
            bool complete = true;
            const auto find = [&](auto& function, const char* name) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                    ::dlsym(handle, name));
                complete = complete && function;
            };
            find(l.create, "TessBaseAPICreate");
            find(l.destroy, "TessBaseAPIDelete");
            find(l.init, "TessBaseAPIInit2");
            find(l.end, "TessBaseAPIEnd");
            find(l.setPageSegMode, "TessBaseAPISetPageSegMode");
            find(l.setVariable, "TessBaseAPISetVariable");
            find(l.setImage, "TessBaseAPISetImage");
            find(l.setSourceResolution, "TessBaseAPISetSourceResolution");
            find(l.recognize, "TessBaseAPIRecognize");
            find(l.iterator, "TessBaseAPIGetIterator");
            find(l.clear, "TessBaseAPIClear");
            find(l.clearPersistentCache, "TessBaseAPIClearPersistentCache");
            find(l.lineText, "TessResultIteratorGetUTF8Text");
            find(l.next, "TessResultIteratorNext");
            find(l.deleteIterator, "TessResultIteratorDelete");
            find(l.deleteText, "TessDeleteText");
            if (!complete) return std::nullopt;
            return l;
        }();
        return loaded ? &*loaded : nullptr;
    }
};

}  // namespace

TesseractRecognizer::TesseractRecognizer(Options options, StartListener started)
    : options_(std::move(options)), startListener_(std::move(started)) {}

TesseractRecognizer::~TesseractRecognizer() {
    std::lock_guard lock(mutex_);
    if (!api_) return;
    const TesseractLibrary* library = TesseractLibrary::shared();
    library->end(api_);
    library->destroy(api_);
}

std::string TesseractRecognizer::systemDataFolder() {
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix) return prefix;
    for (const char* folder :
         {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
          "/usr/share/tessdata", "/usr/local/share/tessdata"}) {
        if (hasLanguage(folder, "eng")) return folder;
    }
    return {};
}

std::optional<std::string> TesseractRecognizer::start() {
    std::lock_guard lock(mutex_);
    return startLocked();
}

std::optional<std::string> TesseractRecognizer::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

std::string TesseractRecognizer::languages() const {
    std::lock_guard lock(mutex_);
    return languages_;
}

bool TesseractRecognizer::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

TesseractRecognizer::Plan TesseractRecognizer::plan() const {
    Plan plan;
    plan.folder = options_.dataFolder.empty() ? systemDataFolder() : options_.dataFolder;
    plan.languages = options_.languages;
    if (plan.languages.empty()) {
        plan.languages.push_back("eng");
        for (const char* extra : {"deu", "fra", "spa"}) {
            if (!plan.folder.empty() && hasLanguage(plan.folder, extra))
                plan.languages.emplace_back(extra);
        }
    }
    for (const auto& language : plan.languages) {
        if (plan.folder.empty() || !hasLanguage(plan.folder, language)) {
            plan.failure = "Text recognition is off: Tesseract's data for \"" + language +
                           "\" is missing" + (plan.folder.empty() ? "" : " from " + plan.folder) +
                           " (install tesseract-ocr-" + language + ").";
            break;
        }
    }
    return plan;
}

std::optional<std::string> TesseractRecognizer::checkData() const {
    return plan().failure;
}

std::optional<std::string> TesseractRecognizer::startLocked() {
    if (started_) return failure_;
    started_ = true;
    const Plan wanted = plan();
    failure_ = wanted.failure;
    if (!failure_) {
        const std::string joined = text::join(wanted.languages, "+");
        const TesseractLibrary* library = TesseractLibrary::shared();
        TessBaseAPI* api = library ? library->create() : nullptr;
        // Tesseract's own remarks ("Empty page!!" for a picture without text) go nowhere
        // instead of to the app's output.
        if (api) library->setVariable(api, "debug_file", "/dev/null");
        if (!library) {
            failure_ =
                "Text recognition is off: Tesseract's library (libtesseract.so.5) could "
                "not be loaded.";
        } else if (!api || library->init(api, wanted.folder.c_str(), joined.c_str(),
                                         tesseract::OEM_LSTM_ONLY) != 0) {
            if (api) library->destroy(api);
            failure_ = "Text recognition is off: Tesseract could not start with \"" + joined +
                       "\" from " + wanted.folder + ".";
        } else {
            library->setPageSegMode(api, tesseract::PSM_AUTO);
            api_ = api;
            languages_ = joined;
            running_ = true;
        }
    }
    if (startListener_) startListener_(failure_);
    return failure_;
}

bool TesseractRecognizer::releaseUnusedSince(std::uint64_t uses) {
    {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock() || uses_.load() != uses) return !running_.load();
        if (!api_) return true;
        const TesseractLibrary* library = TesseractLibrary::shared();
        library->end(api_);
        // The dictionaries outlive the engine in Tesseract's own cache; only those no engine
        // uses go.
        library->clearPersistentCache(api_);
        library->destroy(api_);
        api_ = nullptr;
        running_ = false;
        // The next picture starts the engine again and tells the listener how that went.
        started_ = false;
        languages_.clear();
    }
#if defined(__GLIBC__)
    // The model's pages go back to the system now, not when the heap happens to shrink.
    malloc_trim(0);
#endif
    return true;
}

std::vector<std::string> TesseractRecognizer::recognize(const Image& image) {
    ++uses_;
    if (!image.isValid() || image.width > kMaxSide || image.height > kMaxSide) return {};
    // Tesseract reads grey levels best; luma of each pixel.
    std::vector<unsigned char> grey(static_cast<std::size_t>(image.width) *
                                    static_cast<std::size_t>(image.height));
    for (std::size_t i = 0; i < grey.size(); ++i) {
        const auto* p = &image.rgba[i * 4];
        grey[i] = static_cast<unsigned char>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000);
    }
    std::lock_guard lock(mutex_);
    if (startLocked() || !api_) return {};
    oneThreadForParallelRegions();
    const TesseractLibrary* library = TesseractLibrary::shared();
    library->setImage(api_, grey.data(), image.width, image.height, 1, image.width);
    library->setSourceResolution(api_, kScreenResolution);
    std::vector<std::string> lines;
    if (library->recognize(api_, nullptr) == 0) {
        if (TessResultIterator* it = library->iterator(api_)) {
            do {
                char* line = library->lineText(it, tesseract::RIL_TEXTLINE);
                if (!line) continue;
                std::string text = text::trim(text::sanitizeUtf8(line));
                library->deleteText(line);
                if (!text.empty()) lines.push_back(std::move(text));
            } while (library->next(it, tesseract::RIL_TEXTLINE));
            library->deleteIterator(it);
        }
    }
    library->clear(api_);
    return lines;
}

}  // namespace lumivex
