#include "lumivex/classifier/model/ModelStore.h"

#include <openssl/evp.h>

#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "lumivex/classifier/model/ModelResources.h"

namespace lumivex {

namespace {

// The pin of the shipped "embeddinggemma-300M-Q8_0.gguf". Set it to the exact file the app ships
// with; a file that differs in any byte fails the check and the accurate tier stays off.
const ModelStore::FileSpec shippedSpec{
    "0000000000000000000000000000000000000000000000000000000000000000", 0};

std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

struct DigestContext {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    DigestContext() = default;
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;
    ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

// A file whose digest did not match, as it was when it was hashed.
struct FailedFile {
    std::uint64_t size = 0;
    double modified = 0;
};

}  // namespace

struct ModelStore::Shared {
    Shared(FileSystem& f, WorkQueues& queues, MainLoop& l, DiagnosticsLog& d, std::string dir,
           FileSpec s)
        : fs(f),
          loop(l),
          log(d),
          coordination(queues.serial(coordinationQueueLabel)),
          work(queues.serial(workQueueLabel)),
          modelDirectory(std::move(dir)),
          spec(std::move(s)) {}

    FileSystem& fs;
    MainLoop& loop;
    DiagnosticsLog& log;
    std::shared_ptr<WorkQueue> coordination;
    std::shared_ptr<WorkQueue> work;
    const std::string modelDirectory;
    const FileSpec spec;

    // Touched only on the coordination queue.
    std::vector<Done> callbacks;
    bool inFlight = false;

    // The file system, the loop and the log belong to the store's owner: a check still queued or
    // running when the store goes touches none of them. A check stays inside while it runs and
    // stops at its next read once the end has begun, so the end waits at most for one read.
    const std::shared_ptr<WorkLife> life = WorkLife::make();

    std::mutex failedMutex;
    std::map<std::string, FailedFile> failed;

    std::string modelPath() const { return joinPath(modelDirectory, ModelResources::ggufFileName); }
    bool verify(const std::string& path, const FileSpec& pin);
};

const ModelStore::FileSpec& ModelStore::shippedModelSpec() {
    return shippedSpec;
}

std::string ModelStore::bundledGGUFDirectory() {
    return joinPath(ModelResources::directory(), ModelResources::ggufDirectoryName);
}

std::string ModelStore::legacyDownloadsDirectory(const FileSystem& fs) {
    return joinPath(joinPath(fs.dataHome(), "lumivex"), "model");
}

ModelStore::ModelStore(FileSystem& fs, WorkQueues& queues, MainLoop& loop, DiagnosticsLog& log,
                       std::string modelDirectory, FileSpec spec)
    : shared_(std::make_shared<Shared>(fs, queues, loop, log, std::move(modelDirectory),
                                       std::move(spec))) {}

ModelStore::~ModelStore() {
    shared_->life->close();
}

std::string ModelStore::modelPath() const {
    return shared_->modelPath();
}

void ModelStore::verifyGGUFReadyAsync(Done done) {
    auto s = shared_;
    s->coordination->async([s, done = std::move(done)]() mutable {
        s->callbacks.push_back(std::move(done));
        if (s->inFlight) return;  // joins the run in progress
        s->inFlight = true;
        s->work->async([s] {
            const auto inside = s->life->enter();
            if (!inside) return;
            const bool ok = s->verify(s->modelPath(), s->spec);
            s->coordination->async([s, ok] {
                std::vector<Done> taken;
                taken.reserve(s->callbacks.capacity());
                taken.swap(s->callbacks);
                s->inFlight = false;
                const auto stillThere = s->life->enter();
                if (!stillThere) return;
                s->loop.post([taken = std::move(taken), ok] {
                    for (const auto& callback : taken) {
                        if (callback) callback(ok);
                    }
                });
            });
        });
    });
}

bool ModelStore::verify(const std::string& path, const FileSpec& spec) {
    return shared_->verify(path, spec);
}

bool ModelStore::Shared::verify(const std::string& path, const FileSpec& pin) {
    const std::string name = fileName(path);
    const std::string prefix = "verify " + name;

    const auto info = fs.info(path);
    if (!info ||
        info->size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        log.append(prefix + ": unreadable attributes");
        return false;
    }
    const auto size = static_cast<std::int64_t>(info->size);
    if (size != pin.size) {
        log.append(prefix + ": size " + std::to_string(size) + " != " + std::to_string(pin.size));
        return false;
    }
    {
        std::lock_guard lock(failedMutex);
        const auto it = failed.find(path);
        if (it != failed.end() && it->second.size == info->size &&
            it->second.modified == info->modified) {
            log.append(prefix + ": unchanged since its hash mismatch, not hashed again");
            return false;
        }
    }

    auto reader = fs.openRead(path);
    if (!reader) {
        log.append(prefix + ": no stream");
        return false;
    }
    DigestContext digest;
    if (!digest.ctx || EVP_DigestInit_ex(digest.ctx, EVP_sha256(), nullptr) != 1) {
        log.append(prefix + ": no stream");
        return false;
    }
    std::vector<char> buffer(ModelStore::hashBufferSize);
    std::int64_t total = 0;
    for (;;) {
        const auto n = (*reader)->read(buffer);
        if (!n) {
            const std::string& what = n.error().message;
            log.append(prefix + ": read error after " + std::to_string(total) + " bytes \u2014 " +
                       (what.empty() ? std::string("no error object") : what));
            return false;
        }
        if (*n == 0) break;
        if (life->closing()) return false;  // the store is going: its answer is no longer wanted
        total += static_cast<std::int64_t>(*n);
        EVP_DigestUpdate(digest.ctx, buffer.data(), *n);
    }
    reader->reset();
    buffer = {};

    if (total != pin.size) {
        log.append(prefix + ": stream ended at " + std::to_string(total) + "/" +
                   std::to_string(pin.size) + " bytes");
        return false;
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLength = 0;
    EVP_DigestFinal_ex(digest.ctx, md, &mdLength);
    if (hex(md, mdLength) != pin.sha256) {
        log.append(prefix + ": full read, hash mismatch");
        std::lock_guard lock(failedMutex);
        failed.insert_or_assign(path, FailedFile{info->size, info->modified});
        return false;
    }
    std::lock_guard lock(failedMutex);
    failed.erase(path);
    return true;
}

void ModelStore::removeLegacyONNXDownloads() {
    removeModelTreeIfPresent(legacyDownloadsDirectory(shared_->fs));
}

namespace {

// Sums the sizes of the regular files under `folder`; links are neither followed nor counted,
// unreadable items are skipped.
std::uint64_t regularBytes(const FileSystem& fs, const std::string& folder) {
    std::uint64_t sum = 0;
    std::vector<std::string> pending{folder};
    while (!pending.empty()) {
        const std::string dir = std::move(pending.back());
        pending.pop_back();
        const auto names = fs.list(dir);
        if (!names) continue;
        for (const auto& name : *names) {
            const std::string path = joinPath(dir, name);
            const auto info = fs.info(path);
            if (!info || info->isSymlink) continue;
            if (info->isDirectory) {
                pending.push_back(path);
            } else if (info->isRegular) {
                sum += info->size;
            }
        }
    }
    return sum;
}

// Deletes `folder` and its contents, deepest first; a link is removed as a link.
bool removeTree(FileSystem& fs, const std::string& folder) {
    struct Step {
        std::string path;
        bool expanded = false;
    };
    std::vector<Step> stack{{folder, false}};
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.expanded) {
            if (fs.remove(top.path)) return false;
            stack.pop_back();
            continue;
        }
        top.expanded = true;
        const std::string dir = top.path;  // `top` may move as the stack grows
        const auto names = fs.list(dir);
        if (!names) return false;
        for (const auto& name : *names) {
            const std::string path = joinPath(dir, name);
            const auto info = fs.info(path);
            if (info && info->isDirectory && !info->isSymlink) {
                stack.push_back({path, false});
            } else if (fs.remove(path)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

std::optional<std::int64_t> ModelStore::removeModelTreeIfPresent(const std::string& folder) {
    FileSystem& fs = shared_->fs;
    const auto info = fs.info(folder);
    if (!info || !info->isDirectory || info->isSymlink) return std::nullopt;
    const auto names = fs.list(folder);
    if (!names || names->empty()) return std::nullopt;

    const std::uint64_t sum = regularBytes(fs, folder);
    if (sum == 0 || sum > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    if (!removeTree(fs, folder)) return std::nullopt;
    const auto freed = static_cast<std::int64_t>(sum);
    shared_->log.append("removed retired ONNX model downloads (" + std::to_string(freed) +
                        " bytes freed)");
    return freed;
}

}  // namespace lumivex
