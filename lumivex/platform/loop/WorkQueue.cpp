#include "lumivex/platform/loop/WorkQueue.h"

#include <algorithm>

namespace lumivex {

ThreadWorkQueue::ThreadWorkQueue(std::string label)
    : label_(std::move(label)),
      line_(std::make_shared<Line>()),
      thread_([line = line_] { serve(line); }) {}

ThreadWorkQueue::~ThreadWorkQueue() {
    {
        std::lock_guard lock(line_->mutex);
        line_->stopping = true;
    }
    line_->wake.notify_all();
    if (std::this_thread::get_id() == thread_.get_id()) {
        thread_.detach();  // met from its own work: the thread holds the line and ends by itself
    } else {
        thread_.join();
    }
}

void ThreadWorkQueue::async(Work work) {
    {
        std::lock_guard lock(line_->mutex);
        line_->work.push_back(std::move(work));
    }
    line_->wake.notify_one();
}

void ThreadWorkQueue::serve(const std::shared_ptr<Line>& line) {
    std::unique_lock lock(line->mutex);
    for (;;) {
        line->wake.wait(lock, [&] { return line->stopping || !line->work.empty(); });
        if (line->work.empty()) return;  // stopping, and everything queued has run
        Work work = std::move(line->work.front());
        line->work.pop_front();
        lock.unlock();
        if (work) work();
        // Let go of what the work held before the lock is taken again: it may be the last hold
        // on this queue.
        work = nullptr;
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
