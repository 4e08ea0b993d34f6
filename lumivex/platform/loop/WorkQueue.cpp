#include "lumivex/platform/loop/WorkQueue.h"

#include <algorithm>

namespace lumivex {

ThreadWorkQueue::ThreadWorkQueue(std::string label)
    : label_(std::move(label)), thread_([this] { serve(); }) {}

ThreadWorkQueue::~ThreadWorkQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ThreadWorkQueue::async(Work work) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void ThreadWorkQueue::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !work_.empty(); });
        if (work_.empty()) return;  // stopping, and everything queued has run
        Work work = std::move(work_.front());
        work_.pop_front();
        lock.unlock();
        if (work) work();
        lock.lock();
    }
}

namespace {
template <class Make>
std::shared_ptr<WorkQueue> findOrMake(std::vector<std::shared_ptr<WorkQueue>>& queues,
                                      const std::string& label, Make make) {
    auto it = std::find_if(queues.begin(), queues.end(),
                           [&](const auto& q) { return q->label() == label; });
    if (it != queues.end()) return *it;
    queues.push_back(make());
    return queues.back();
}
}  // namespace

std::shared_ptr<WorkQueue> ThreadWorkQueues::serial(const std::string& label) {
    std::lock_guard lock(mutex_);
    return findOrMake(queues_, label, [&] { return std::make_shared<ThreadWorkQueue>(label); });
}

std::shared_ptr<WorkQueue> LoopWorkQueues::serial(const std::string& label) {
    return findOrMake(queues_, label,
                      [&] { return std::make_shared<LoopWorkQueue>(loop_, label); });
}

}  // namespace lumivex
