#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lumivex/platform/loop/MainLoop.h"

namespace lumivex {

// A serial queue: work runs one item at a time, in order, off the main loop. Results travel back
// through MainLoop::post.
class WorkQueue {
  public:
    using Work = std::function<void()>;
    virtual ~WorkQueue() = default;
    virtual void async(Work work) = 0;
    virtual const std::string& label() const = 0;
};

// A real serial queue on its own thread. Destruction finishes the queued work, then joins; a
// queue whose last holder lets go of it from its own work (which cannot join its own thread)
// ends there instead: its thread finishes what is queued and then ends by itself.
class ThreadWorkQueue final : public WorkQueue {
  public:
    explicit ThreadWorkQueue(std::string label);
    ~ThreadWorkQueue() override;
    void async(Work work) override;
    const std::string& label() const override { return label_; }

  private:
    // Shared with the thread, which may outlive the queue.
    struct Line {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Work> work;
        bool stopping = false;
    };
    static void serve(const std::shared_ptr<Line>& line);

    std::string label_;
    std::shared_ptr<Line> line_;
    std::thread thread_;
};

// The tests' queue: work is posted to the (manual) main loop, so it runs deferred but on the
// same thread, in a deterministic order.
class LoopWorkQueue final : public WorkQueue {
  public:
    LoopWorkQueue(MainLoop& loop, std::string label) : loop_(loop), label_(std::move(label)) {}
    void async(Work work) override { loop_.post(std::move(work)); }
    const std::string& label() const override { return label_; }

  private:
    MainLoop& loop_;
    std::string label_;
};

// Hands out queues by label; the shared pools are the "user-initiated" and "utility" queues.
class WorkQueues {
  public:
    virtual ~WorkQueues() = default;
    // A serial queue of its own for `label` ("lumivex.<area>"); the same label gives the same
    // queue.
    virtual std::shared_ptr<WorkQueue> serial(const std::string& label) = 0;
    virtual std::shared_ptr<WorkQueue> userInitiated() = 0;
    virtual std::shared_ptr<WorkQueue> utility() = 0;
};

class ThreadWorkQueues final : public WorkQueues {
  public:
    std::shared_ptr<WorkQueue> serial(const std::string& label) override;
    std::shared_ptr<WorkQueue> userInitiated() override {
        return serial("lumivex.shared.user-initiated");
    }
    std::shared_ptr<WorkQueue> utility() override { return serial("lumivex.shared.utility"); }

  private:
    std::mutex mutex_;
    std::vector<std::shared_ptr<WorkQueue>> queues_;
};

class LoopWorkQueues final : public WorkQueues {
  public:
    explicit LoopWorkQueues(MainLoop& loop) : loop_(loop) {}
    std::shared_ptr<WorkQueue> serial(const std::string& label) override;
    std::shared_ptr<WorkQueue> userInitiated() override {
        return serial("lumivex.shared.user-initiated");
    }
    std::shared_ptr<WorkQueue> utility() override { return serial("lumivex.shared.utility"); }

  private:
    MainLoop& loop_;
    std::vector<std::shared_ptr<WorkQueue>> queues_;
};

}  // namespace lumivex
